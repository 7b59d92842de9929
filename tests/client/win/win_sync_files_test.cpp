// The run's copy on real files: a file that replaces another is staged beside the target and renamed
// over it, so that the target holds either its old bytes or the whole new file, never a part; a file
// new to its folder takes its own name only while nothing has it. Complete only when the copy has the
// size the scan saw and the source has not changed since. (A share that goes away in the middle of a
// file makes Wine's copy report success over a part; the SMB fault tests show that case itself.)
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/mirror/sync_files.h"
#include "client/mirror/win/win_sync_files.h"
#include "fs/win/find64.h"
#include "fs/win/host_file_tools.h"
#include "support/win/scratch_folder.h"
#include "base/win/handles.h"

namespace {

// The entries of the folder whose names have the staged shape.
std::vector<std::wstring> StagedLeftovers(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW((folder + L"\\~kvela-copy-*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(data.cFileName);
  while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

// A case of the replacing copy: what is changed before it, and what it leaves.
struct ReplaceCase {
  const char* name;
  std::function<void(TSearchRec64&)> arrange;
  uint32_t result;
  std::string bytes;
  DWORD attributesAfter;  // of the target; 0: not looked at
};

// A source of twelve bytes as the scan saw it, and the target folder BIN.
class WinSyncFilesReplace : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(source_, "twelve bytes"));
    ASSERT_TRUE(FindEntry64(source_, scanned_));
  }

  std::vector<ReplaceCase> Cases() {
    return {
        {"the file the scan saw", [](TSearchRec64&) {}, CopyDone, "twelve bytes", 0},
        // The copy was cut short, or the file grew: not the file the scan compared.
        {"more than was copied", [](TSearchRec64& seen) { seen.Size64 = 4096; }, CopyIncomplete, "old", 0},
        {"less than was copied", [](TSearchRec64& seen) { seen.Size64 = 5; }, CopyIncomplete, "old", 0},
        // Rewritten on the network while it was copied: a mix of both versions may have been read.
        {"a source changed since the scan", [](TSearchRec64& seen) { seen.Time += 1; }, CopySourceChanged, "old", 0},
        // Read-only, hidden and system bits would make the platform refuse the replace.
        {"a read-only, hidden system target",
         [this](TSearchRec64&) {
           ASSERT_TRUE(SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                               FILE_ATTRIBUTE_SYSTEM));
         },
         CopyDone, "twelve bytes", 0},
        // A target in use keeps its old bytes and, when the replace fails, its bits.
        {"a target in use",
         [this](TSearchRec64&) {
           ASSERT_TRUE(SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_READONLY));
           holder_.reset(CreateFileW(target_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
           ASSERT_TRUE(holder_.valid());
         },
         ERROR_SHARING_VIOLATION, "old", FILE_ATTRIBUTE_READONLY},
    };
  }

  // Copies over an old target after the case's change and checks what the copy left.
  void Check(const ReplaceCase& c, bool replaces) {
    (void)SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(WriteFileBytes(target_, "old"));
    TSearchRec64 seen = scanned_;
    c.arrange(seen);
    const uint32_t result = files_.Copy(source_, target_, seen, replaces);
    EXPECT_TRUE(result == c.result || (c.result == ERROR_SHARING_VIOLATION && result == ERROR_ACCESS_DENIED))
        << result;
    holder_.reset();
    EXPECT_EQ(ReadFileBytes(target_).value_or("<missing>"), c.bytes);
    if (c.attributesAfter != 0) {
      EXPECT_EQ(GetFileAttributesW(target_.c_str()) & 0x7u, c.attributesAfter);
    }
    EXPECT_EQ(StagedLeftovers(folder_), std::vector<std::wstring>{});
    if (result == CopyDone) {
      // A copy keeps the source's last-write time, so that the next scan finds the file the same.
      TSearchRec64 copied;
      ASSERT_TRUE(FindEntry64(target_, copied));
      EXPECT_EQ(copied.Time, scanned_.Time);
    }
  }

  ScratchFolder scratch_{L"kvela-copy"};
  const std::wstring folder_ = scratch_.Join(L"BIN");
  const std::wstring source_ = scratch_.Join(L"zdroj.dat");
  const std::wstring target_ = folder_ + L"\\cíl.dat";
  TSearchRec64 scanned_;
  TKernelHandle holder_;  // a process that has the target open without sharing
  TWinSyncFiles files_;
};

TEST_F(WinSyncFilesReplace, CopyReplacesTheTargetWholeOrLeavesItAsItWas) {
  // A target that the scan did not find but that has come since is replaced all the same.
  for (const bool replaces : {true, false}) {
    for (const ReplaceCase& c : Cases()) {
      SCOPED_TRACE(std::string(c.name) + (replaces ? ", found by the scan" : ", come since the scan"));
      Check(c, replaces);
    }

    EXPECT_EQ(files_.Copy(scratch_.Join(L"nic.dat"), target_, scanned_, replaces),
              static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ReadFileBytes(target_).value_or("<missing>"), "old");
    EXPECT_EQ(StagedLeftovers(folder_), std::vector<std::wstring>{});
  }

  // A link that has come to stand in the target's place since the scan is neither replaced nor
  // written through.
  const std::wstring elsewhere = scratch_.MakeFolder(L"jinde");
  const host_file_tools::TFolderLink link(folder_ + L"\\odkaz.dat", elsewhere);
  ASSERT_TRUE(link.IsMade()) << "this test needs a folder link (a junction, or a host symbolic link under Wine)";
  for (const bool replaces : {true, false}) {
    EXPECT_EQ(files_.Copy(source_, folder_ + L"\\odkaz.dat", scanned_, replaces), CopyLinkInTheWay);
    EXPECT_TRUE(host_file_tools::IsLink(folder_ + L"\\odkaz.dat"));
    EXPECT_EQ(FolderEntryNames(elsewhere), std::vector<std::wstring>{});
    EXPECT_EQ(StagedLeftovers(folder_), std::vector<std::wstring>{});
  }
}

// A file new to its folder is copied under its own name: there is nothing old to keep whole. One that
// fails its check is removed, so that no file the scan would take for the network's stays behind.
TEST(WinSyncFiles, NewFileIsCopiedUnderItsNameOrNotAtAll) {
  ScratchFolder scratch(L"kvela-new");
  const std::wstring folder = scratch.MakeFolder(L"BIN");
  const std::wstring source = scratch.Join(L"zdroj.dat");
  const std::wstring target = folder + L"\\nový.dat";
  ASSERT_TRUE(WriteFileBytes(source, "twelve bytes"));
  ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY));  // and so is its copy
  TSearchRec64 scanned;
  ASSERT_TRUE(FindEntry64(source, scanned));
  const struct {
    const char* name;
    std::function<void(TSearchRec64&)> arrange;
    uint32_t result;
  } cases[] = {
      {"the file the scan saw", [](TSearchRec64&) {}, CopyDone},
      {"more than was copied", [](TSearchRec64& seen) { seen.Size64 = 4096; }, CopyIncomplete},
      {"a source changed since the scan", [](TSearchRec64& seen) { seen.Time += 1; }, CopySourceChanged},
  };
  TWinSyncFiles files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSearchRec64 seen = scanned;
    c.arrange(seen);
    EXPECT_EQ(files.Copy(source, target, seen, false), c.result);
    EXPECT_EQ(ReadFileBytes(target).value_or("<missing>"), c.result == CopyDone ? "twelve bytes" : "<missing>");
    EXPECT_EQ(StagedLeftovers(folder), std::vector<std::wstring>{});
    if (c.result == CopyDone) {
      TSearchRec64 copied;
      ASSERT_TRUE(FindEntry64(target, copied));
      EXPECT_EQ(copied.Time, scanned.Time);
      ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL));
      ASSERT_TRUE(DeleteFileW(target.c_str()));
    }
  }
}

// The copy enters a local folder through ForceDirs: a folder that is (or became) a link is not
// usable, and nothing is made behind it.
TEST(WinSyncFiles, ForceDirsRefusesAFolderThatIsALink) {
  ScratchFolder scratch(L"kvela-dirs");
  const std::wstring elsewhere = scratch.MakeFolder(L"jinde");
  scratch.MakeFolder(L"BIN\\Plain");
  const host_file_tools::TFolderLink link(scratch.Join(L"BIN\\Linked"), elsewhere);
  ASSERT_TRUE(link.IsMade()) << "this test needs a folder link (a junction, or a host symbolic link under Wine)";
  TWinSyncFiles files;
  const struct {
    const char* name;
    std::wstring folder;
    bool usable;
  } cases[] = {
      {"an existing folder", scratch.Join(L"BIN\\Plain"), true},
      {"a new folder and its parent", scratch.Join(L"BIN\\Nový\\Hlubší"), true},
      {"a new folder by its exact name", L"\\\\?\\" + scratch.Join(L"BIN\\tečka."), true},
      {"a link", scratch.Join(L"BIN\\Linked"), false},
      {"a link by its exact name", L"\\\\?\\" + scratch.Join(L"BIN\\Linked"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files.ForceDirs(c.folder), c.usable);
    const DWORD attributes = GetFileAttributesW(c.folder.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  }
  EXPECT_EQ(FolderEntryNames(elsewhere), std::vector<std::wstring>{});
}

}  // namespace
