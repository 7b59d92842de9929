// The setup dialog's checks over a file system held in sets: which check fails first, which folders
// they create, and that the folders made for an overlapping mirror go again.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/install/setup_checks.h"

namespace {

// Paths are compared as exact text, so letter case counts and a level is stored without a trailing
// backslash, "C:" rather than "C:\".
class FakeFolders final : public ISetupFolders {
public:
  std::set<std::string> Folders{"C:", "N:\\Kvela"};
  std::set<std::string> Files{"N:\\Kvela\\KvelaGen.exe"};
  std::set<std::string> Uncreatable;  // folders that CreateFolders cannot make
  // Left empty, it matches no real path, so nothing overlaps.
  std::string OverlapsWith;           // a BIN folder that overlaps the network folder
  std::vector<std::string> Removed;

  bool FolderExists(const std::string& path) override { return Folders.contains(path); }
  bool FileExists(const std::string& path) override { return Files.contains(path); }
  // Nothing is returned on failure; a caller learns of it only by asking FolderExists afterwards.
  // One uncreatable level anywhere on the path means that no level is made, not even those above
  // it.
  void CreateFolders(const std::string& path) override {
    // Walks up from the full path, for "C:\K\BIN" through "C:\K" to "C:". The break at a level
    // without a backslash is needed: substr with npos would return the same text and the loop
    // would never end.
    for (std::string level = path; !level.empty(); level = level.substr(0, level.find_last_of('\\'))) {
      if (Uncreatable.contains(level)) return;
      if (level.find('\\') == std::string::npos) break;
    }
    // Walks down and adds "C:", "C:\K", then "C:\K\BIN". The last pass has end at npos, where
    // substr gives the whole path, so the insert must come before the break.
    for (std::size_t end = path.find('\\'); ; end = path.find('\\', end + 1)) {
      Folders.insert(path.substr(0, end));
      if (end == std::string::npos) break;
    }
  }
  // Does not look whether the folder is empty; the order of the calls is kept in Removed for the
  // tests to compare.
  void RemoveEmptyFolder(const std::string& path) override {
    Removed.push_back(path);
    Folders.erase(path);
  }
  bool FoldersOverlap(const std::string& first, const std::string&) override { return first == OverlapsWith; }
};

TEST(SetupChecks, FirstFailedCheckInTheDialogsOrder) {
  struct Case {
    const char* Name;
    TKvelaDirs Entries;
    std::optional<TSetupProblem> Expected;
    std::string Uncreatable, OverlapsWith;
  };
  const auto fail = [](TSetupFailure failure, std::string path = {}) {
    return std::optional<TSetupProblem>(TSetupProblem{failure, std::move(path)});
  };
  // Some entries break more than one rule, which shows the order: the first has neither a command
  // nor an existing network folder, and the missing command is reported. In the program case the
  // expected path ends before " /p", so parameters are not part of the file looked for.
  const Case cases[] = {
      {"command first", {"C:\\K", "N:\\Chybí", ""}, fail(TSetupFailure::NoAppCommand), "", ""},
      {"network folder missing", {"C:\\K", "N:\\Chybí", "KvelaGen.exe"}, fail(TSetupFailure::NetworkMissing), "", ""},
      {"missing network path with a blank", {"", "\\\\s\\a b", "KvelaGen.exe"}, fail(TSetupFailure::NetworkMissing),
       "", ""},
      {"program with parameters missing", {"C:\\K", "N:\\Kvela", "Jiná.exe /p"},
       fail(TSetupFailure::ProgramMissing, "N:\\Kvela\\Jiná.exe"), "", ""},
      {"local folder cannot be made", {"C:\\K", "N:\\Kvela", "KvelaGen.exe /p x"},
       fail(TSetupFailure::LocalNotCreated), "C:\\K", ""},
      {"BIN folder cannot be made", {"C:\\K", "N:\\Kvela", "KvelaGen.exe"}, fail(TSetupFailure::BinNotCreated),
       "C:\\K\\BIN", ""},
      {"mirror overlaps the network", {"C:\\K", "N:\\Kvela", "KvelaGen.exe"},
       fail(TSetupFailure::MirrorOverlapsNetwork), "", "C:\\K\\BIN"},
      {"all pass", {"C:\\K", "N:\\Kvela", "KvelaGen.exe"}, std::nullopt, "", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    FakeFolders folders;
    // This is the path of the blank case with its blank taken out. NetworkMissing is still
    // expected there, so the folder must be looked up with the blank kept.
    folders.Folders.insert("\\\\s\\ab");
    if (!test.Uncreatable.empty()) folders.Uncreatable.insert(test.Uncreatable);
    folders.OverlapsWith = test.OverlapsWith;
    EXPECT_EQ(CheckSetupEntries(test.Entries, folders), test.Expected);
  }
}

TEST(SetupChecks, BlankInANetworkPathFailsOnlyWithoutADriveLetter) {
  FakeFolders folders;
  // The folder exists but has no program in it, so the expected answer also shows that the blank
  // is reported ahead of a missing program.
  folders.Folders.insert("\\\\s\\a b");
  folders.Folders.insert("N:\\a b");
  folders.Files.insert("N:\\a b\\KvelaGen.exe");
  EXPECT_EQ(CheckSetupEntries({"C:\\K", "\\\\s\\a b", "KvelaGen.exe"}, folders),
            (TSetupProblem{TSetupFailure::BlankInNetworkPath, ""}));
  EXPECT_EQ(CheckSetupEntries({"C:\\K", "N:\\a b", "KvelaGen.exe"}, folders), std::nullopt);
}

TEST(SetupChecks, FoldersAreMadeOnlyAfterTheNetworkSideAndRemovedAgainOnOverlap) {
  FakeFolders folders;
  EXPECT_NE(CheckSetupEntries({"C:\\A\\B", "N:\\Kvela", "Chybí.exe"}, folders), std::nullopt);
  EXPECT_FALSE(folders.FolderExists("C:\\A")) << "nothing is made before the network side passed";

  // The same folders serve all three calls. The first made nothing, so this one has to create
  // C:\A, C:\A\B and BIN before the overlap is found.
  folders.OverlapsWith = "C:\\A\\B\\BIN";
  EXPECT_EQ(CheckSetupEntries({"C:\\A\\B", "N:\\Kvela", "KvelaGen.exe"}, folders),
            (TSetupProblem{TSetupFailure::MirrorOverlapsNetwork, ""}));
  // Deepest first, and only the levels that were missing: C: stays.
  EXPECT_EQ(folders.Removed, (std::vector<std::string>{"C:\\A\\B\\BIN", "C:\\A\\B", "C:\\A"}));

  folders.OverlapsWith.clear();
  // Without this, the removals of the call before would still be listed and the last check would
  // fail.
  folders.Removed.clear();
  EXPECT_EQ(CheckSetupEntries({"C:\\A\\B", "N:\\Kvela", "KvelaGen.exe"}, folders), std::nullopt);
  EXPECT_TRUE(folders.FolderExists("C:\\A\\B\\BIN"));
  EXPECT_TRUE(folders.Removed.empty());
}

}  // namespace
