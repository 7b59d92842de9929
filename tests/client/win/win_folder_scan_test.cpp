// The snapshot scan on real files: a network folder and its local mirror in a scratch folder, with
// Czech names in other letter cases, names outside the code page, two-second times, hidden files,
// long paths, and folders that cannot be listed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/mirror/folder_scan.h"
#include "client/literal_folder_scan.h"
#include "client/mirror/win/win_folder_lister.h"
#include "forwarding_lister.h"
#include "support/win/scratch_folder.h"
#include "text/win/ansi.h"

namespace {

class CountedProgress : public IScanProgress {
public:
  void ShowPath(const std::string&) override { ++Shown; }
  int Shown = 0;
};

// Everything a scan leaves, as sorted lines (the platform's listing order is its own).
std::vector<std::string> Describe(const TFolderScan& scan) {
  std::vector<std::string> lines;
  for (const TDirContent& content : scan.DirContents) {
    lines.push_back("folder " + WideToUtf8(content.NetworkDir()) + " -> " + WideToUtf8(content.LocalDir()));
    for (int32_t i = 0; i < content.Count(); ++i) {
      const TSearchRec64& rec = content.Item(i).Rec;
      lines.push_back("item " + WideToUtf8(content.NetworkDir()) + "\\" + WideToUtf8(rec.WideName) + " " +
                      std::to_string(rec.Size64) + " " + std::to_string(rec.Time) + " state " +
                      std::to_string(static_cast<int>(content.GetState(i))));
    }
  }
  for (const std::wstring& path : scan.DeleteList) lines.push_back("delete " + WideToUtf8(path));
  for (const TListingFailure& f : scan.FailedListings) {
    lines.push_back("failed " + WideToUtf8(f.Folder) + " " + std::to_string(f.Error));
  }
  lines.push_back("copy " + std::to_string(scan.FilesToCopy) + " " + std::to_string(scan.BytesToCopy));
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Forwards to the real file system, and removes a folder right after another one was listed.
class VanishingLister final : public ForwardingLister {
public:
  VanishingLister(std::wstring listed, std::wstring removed) : listed_(std::move(listed)), removed_(std::move(removed)) {}
  uint32_t ListFolder(const std::wstring& folder, std::vector<TSearchRec64>& entries) override {
    const uint32_t code = ForwardingLister::ListFolder(folder, entries);
    if (folder == listed_) {
      EXPECT_TRUE(DeleteTree(removed_));
    }
    return code;
  }

private:
  std::wstring listed_, removed_;
};

// A tree on both sides: names that differ only in case (in letters beyond ASCII), names outside code
// page 1250, times a DOS time cannot tell apart, attributes, files on one side only and a folder chain
// beyond MAX_PATH.
const std::wstring kDeep = std::wstring(100, L'd') + L"\\" + std::wstring(100, L'e') + L"\\" + std::wstring(100, L'f');
const std::wstring kLossyFolder = L"\u65E5\u672C";  // outside code page 1250

struct TreePair {
  std::wstring NetworkName, LocalName;  // empty: not on that side
  std::string_view Bytes;
  int LocalSeconds;
  DWORD Attributes;
};

const std::vector<TreePair> kRealTree = {
    {L"P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD.txt", L"P\u0158\u00CDLI\u0160 \u017DLU\u0164OU\u010CK\u00DD.TXT",
     "Czech", 0, 0},
    {L"\u0141\u00F3d\u017A.txt", L"\u0142\u00F3d\u017A.txt", "Polish", 0, 0},
    {L"\u0394elta.txt", L"\u03B4elta.txt", "Greek", 0, 0},
    {kLossyFolder + L".txt", kLossyFolder + L".txt", "lossy", 0, 0},
    {L"odd-second.bin", L"odd-second.bin", "0123456789", 1, 0},  // same DOS time
    {L"newer.bin", L"newer.bin", "0123456789", 2, 0},
    {L"hidden.dat", L"hidden.dat", "h", 0, FILE_ATTRIBUTE_HIDDEN},
    {L"app.log", L"app.log", "log", 0, 0},
    {L"KvelaLocalUpdateRequire.txt", L"", "marker", 0, 0},
    {L"new.txt", L"", "new", 0, 0},
    {L"", L"surplus.txt", "surplus", 0, 0},
    {L"", L"Old\\keep.txt", "kept", 0, 0},
    {kLossyFolder + L"\\f.txt", kLossyFolder + L"\\f.txt", "f", 0, 0},
    {L"", L"Empty\\stale.txt", "stale", 0, 0},
    {L"Nov\u00E9\\n.txt", L"", "nn", 0, 0},
    {kDeep + L"\\deep.txt", kDeep + L"\\deep.txt", "deep", 0, 0},
};

// What the scan is to find of each network file of the tree, by its path below the network root.
std::map<std::wstring, ItemState> RealTreeStates() {
  return {
      {L"\\" + kRealTree[0].NetworkName, ItemState::Same},
      {L"\\" + kRealTree[1].NetworkName, ItemState::Same},
      {L"\\" + kRealTree[2].NetworkName, ItemState::Same},
      {L"\\" + kRealTree[3].NetworkName, ItemState::Same},
      {L"\\odd-second.bin", ItemState::Same},
      {L"\\newer.bin", ItemState::Differs},
      {L"\\hidden.dat", ItemState::Same},
      {L"\\new.txt", ItemState::Missing},
      {L"\\" + kLossyFolder + L"\\f.txt", ItemState::Same},
      {L"\\Nov\u00E9\\n.txt", ItemState::Missing},
      {L"\\" + kDeep + L"\\deep.txt", ItemState::Same},
  };
}

// What the scan found of each network file, by its path below the network root.
std::map<std::wstring, ItemState> StatesBelow(const TFolderScan& scan, const std::wstring& networkRoot) {
  std::map<std::wstring, ItemState> states;
  for (const TDirContent& content : scan.DirContents) {
    for (int32_t i = 0; i < content.Count(); ++i) {
      states[content.NetworkDir().substr(networkRoot.size()) + L"\\" + content.GetItem(i).WideName] = content.GetState(i);
    }
  }
  return states;
}

class FolderScanWinTest : public ::testing::Test {
protected:
  void SetUp() override {
    Net = Scratch.MakeFolder(L"net");
    Loc = Scratch.MakeFolder(L"loc");
  }

  // A file with its last write at 2024-05-06 12:00:00 UTC plus the seconds given.
  void PutFile(const std::wstring& path, std::string_view bytes, int seconds = 0, DWORD attributes = 0) {
    const std::size_t cut = path.rfind(L'\\');
    ASSERT_TRUE(CreateFolders(path.substr(0, cut)));
    ASSERT_TRUE(WriteFileBytes(path, bytes)) << WideToUtf8(path);
    SYSTEMTIME noon{2024, 5, 1, 6, 12, 0, 0, 0};
    FILETIME time;
    ASSERT_TRUE(SystemTimeToFileTime(&noon, &time));
    ULARGE_INTEGER ticks{{time.dwLowDateTime, time.dwHighDateTime}};
    ticks.QuadPart += static_cast<ULONGLONG>(seconds) * 10'000'000u;
    time = FILETIME{ticks.LowPart, ticks.HighPart};
    const TKernelHandle file(CreateFileW(LongPathForm(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &time));
    if (attributes != 0) {
      ASSERT_TRUE(SetFileAttributesW(LongPathForm(path).c_str(), attributes));
    }
  }

  bool CreateFolders(const std::wstring& path) {
    if (GetFileAttributesW(LongPathForm(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const std::size_t cut = path.rfind(L'\\');
    if (cut != std::wstring::npos && !CreateFolders(path.substr(0, cut))) return false;
    return CreateDirectoryW(LongPathForm(path).c_str(), nullptr) != FALSE;
  }

  // Lays out the tree of kRealTree on both sides, with an empty network folder beside it.
  void PutRealTree() {
    for (const TreePair& p : kRealTree) {
      if (!p.NetworkName.empty()) PutFile(Net + L"\\" + p.NetworkName, p.Bytes, 0, p.Attributes);
      if (!p.LocalName.empty()) PutFile(Loc + L"\\" + p.LocalName, p.Bytes, p.LocalSeconds, p.Attributes);
    }
    ASSERT_TRUE(CreateFolders(Net + L"\\Empty"));
  }

  // Where the file system keeps the hidden attribute, the scan's listing carries it.
  void ExpectHiddenAttributeListed(const TFolderScan& scan) const {
    if ((GetFileAttributesW((Net + L"\\hidden.dat").c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0) return;
    const TDirContent& root = scan.DirContents.front();
    for (int32_t i = 0; i < root.Count(); ++i) {
      if (root.GetItem(i).WideName == L"hidden.dat") {
        EXPECT_NE(root.GetItem(i).Attr & faHidden, 0u);
      }
    }
  }

  std::string Ansi(const std::wstring& path) const { return WideToAnsi(path); }

  ScratchFolder Scratch{L"kvela-scan"};
  std::wstring Net, Loc;
};

TEST_F(FolderScanWinTest, RealTreeSnapshot) {
  PutRealTree();
  ASSERT_GT((Net + L"\\" + kDeep).size(), 300u);

  TWinFolderLister files;
  CountedProgress progress;
  TFolderScan scan(files, progress);
  scan.NetworkRoot = Ansi(Net);
  scan.ScanFolder(Loc, Net);

  EXPECT_EQ(StatesBelow(scan, Net), RealTreeStates());
  EXPECT_EQ(scan.DirContents.size(), 1u + 1u + 1u + 1u + 3u);  // root, lossy folder, Empty, Nové, deep chain
  EXPECT_EQ(scan.FilesToCopy, 3);
  EXPECT_EQ(scan.BytesToCopy, 10 + 3 + 2);
  EXPECT_EQ(progress.Shown, 11);
  EXPECT_TRUE(scan.FailedListings.empty());
  std::vector<std::wstring> deleted = scan.DeleteList;
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (std::vector<std::wstring>{Loc + L"\\Empty\\stale.txt", Loc + L"\\app.log", Loc + L"\\surplus.txt"}));
  ExpectHiddenAttributeListed(scan);

  // The look-up per file finds what the map finds: the name key is the file system's own match.
  TLiteralFolderScan literal(files, progress);
  literal.NetworkRoot = scan.NetworkRoot;
  literal.ScanFolder(Loc, Net);
  EXPECT_EQ(Describe(scan), Describe(literal));
}

TEST_F(FolderScanWinTest, UnreachableNetworkFolderDeletesNothing) {
  PutFile(Loc + L"\\KvelaGen.exe", "MZ");
  PutFile(Loc + L"\\Sub\\a.dll", "a");
  const std::wstring absent = Scratch.Join(L"share-down");

  for (const TScanMethod method : {TScanMethod::ListingAndMap, TScanMethod::LookUpPerFile}) {
    TWinFolderLister files;
    CountedProgress progress;
    const std::unique_ptr<TFolderScan> owned = MakeFolderScan(method, files, progress);
    TFolderScan& scan = *owned;
    scan.NetworkRoot = Ansi(absent);
    scan.ScanFolder(Loc, absent);
    ASSERT_EQ(scan.FailedListings.size(), 1u);
    EXPECT_EQ(scan.FailedListings[0].Folder, absent);
    EXPECT_EQ(scan.FailedListings[0].Error, static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(scan.DeleteList.empty());
    ASSERT_EQ(scan.DirContents.size(), 1u);
    EXPECT_EQ(scan.DirContents[0].Count(), 0);
  }
}

TEST_F(FolderScanWinTest, FolderVanishedAfterItsParentsListingDeletesNothing) {
  PutFile(Net + L"\\a.txt", "a");
  PutFile(Net + L"\\Sub\\s.txt", "s");
  PutFile(Loc + L"\\a.txt", "a");
  PutFile(Loc + L"\\surplus.txt", "x");
  PutFile(Loc + L"\\Sub\\s.txt", "s");

  VanishingLister files(Net, Net + L"\\Sub");
  CountedProgress progress;
  TFolderScan scan(files, progress);
  scan.NetworkRoot = Ansi(Net);
  scan.ScanFolder(Loc, Net);
  ASSERT_EQ(scan.FailedListings.size(), 1u);
  EXPECT_EQ(scan.FailedListings[0].Folder, Net + L"\\Sub");
  EXPECT_EQ(scan.FailedListings[0].Error, static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(scan.DeleteList.empty()) << "surplus.txt must wait for a scan that sees everything";
  ASSERT_EQ(scan.DirContents.size(), 2u);
  EXPECT_EQ(scan.DirContents[0].GetState(0), ItemState::Same);
}

TEST_F(FolderScanWinTest, ListerTellsEmptyFromMissingAndMatchesNamesAsTheFileSystem) {
  TWinFolderLister files;
  std::vector<TSearchRec64> entries;
  ASSERT_TRUE(CreateFolders(Net + L"\\Empty"));
  EXPECT_EQ(files.ListFolder(Net + L"\\Empty", entries), static_cast<uint32_t>(ERROR_NO_MORE_FILES));
  ASSERT_EQ(entries.size(), 2u);  // "." and ".."
  EXPECT_EQ(files.ListFolder(Net + L"\\Missing\\", entries), static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(entries.empty());
  PutFile(Net + L"\\file.txt", "f");
  const uint32_t fileAsFolder = files.ListFolder(Net + L"\\file.txt", entries);
  EXPECT_NE(fileAsFolder, static_cast<uint32_t>(ERROR_NO_MORE_FILES));
  EXPECT_FALSE(files.DirExists(Net + L"\\file.txt"));

  const std::wstring lossy = Net + L"\\\u65E5\u672C";
  ASSERT_TRUE(CreateFolders(lossy));
  EXPECT_TRUE(files.DirExists(lossy));
  EXPECT_TRUE(files.DirExists(lossy + L"\\"));
  EXPECT_FALSE(files.DirExists(Net + L"\\\u65E5\u65E5"));

  EXPECT_EQ(files.NameKey(L"\u0142\u00F3d\u017A.txt"), files.NameKey(L"\u0141\u00D3D\u0179.TXT"));
  EXPECT_EQ(files.NameKey(L"p\u0159\u00EDli\u0161"), files.NameKey(L"P\u0158\u00CDLI\u0160"));
  EXPECT_NE(files.NameKey(L"a\u65E5.txt"), files.NameKey(L"a\u672C.txt"));
  EXPECT_EQ(files.AnsiPath(L"C:\\P\u0159\u00EDli\u0161\\\u65E5"), "C:\\P\xF8\xEDli\x9A\\?");
}

}  // namespace
