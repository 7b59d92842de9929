// The snapshot scan over a share behind a slow link, with folders listed side by side: it leaves
// the snapshot of a scan that lists one folder after another, on a real tree, and folders that
// vanish from the share while it runs fail their listing and delete nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/mirror/folder_scan.h"
#include "client/mirror/win/win_folder_lister.h"
#include "client/slow/slow_share.h"
#include "support/win/file_times.h"
#include "support/win/scratch_folder.h"
#include "support/win/test_text.h"
#include "text/win/ansi.h"

namespace {

class CountedProgress : public IScanProgress {
public:
  void ShowPath(const std::string& path) override {
    Shown.push_back(path);
    if (Shown.size() == AtPath && AtPathDo) AtPathDo();
  }
  std::vector<std::string> Shown;
  std::size_t AtPath = 0;
  std::function<void()> AtPathDo;
};

// A snapshot as lines, so that two compare as a whole and a difference reads plainly.
struct Snapshot {
  std::vector<std::string> Folders;  // each folder with its items and their states, in scan order
  std::vector<std::string> Deletions;
  std::vector<std::string> Failures;
  std::vector<std::string> Shown;
};

Snapshot Scan(const std::wstring& local, const std::wstring& network, std::size_t inFlight,
              CountedProgress progress = {}) {
  TWinFolderLister lister;
  TFolderScan scan(lister, progress);
  scan.NetworkRoot = WideToAnsi(network);
  scan.ListingsInFlight = inFlight;
  scan.ScanFolder(local, network);
  Snapshot snapshot;
  for (const TDirContent& content : scan.DirContents) {
    std::string line = Utf8(content.NetworkDir()) + ":";
    for (int32_t i = 0; i < content.Count(); ++i) {
      const TSearchRec64& rec = content.Item(i).Rec;
      line.append(" ").append(Utf8(rec.WideName)).append("=");
      line.append(std::to_string(static_cast<int>(content.GetState(i)))).append("/").append(std::to_string(rec.Size64));
    }
    snapshot.Folders.push_back(line);
  }
  for (const std::wstring& path : scan.DeleteList) snapshot.Deletions.push_back(Utf8(path));
  for (const TListingFailure& failure : scan.FailedListings)
    snapshot.Failures.push_back(Utf8(failure.Folder) + "=" + std::to_string(failure.Error));
  snapshot.Shown = progress.Shown;
  return snapshot;
}

// The file with these bytes and one last-write time for all, so that sizes alone tell the states.
void PutFile(const std::wstring& path, const std::string& bytes) {
  ASSERT_TRUE(WriteFileBytes(path, bytes)) << Utf8(path);
  ASSERT_TRUE(SetWriteTime(path, 2024, 5, 6, 12, 0, 0)) << Utf8(path);
}

// 6 folders of 4 subfolders, 5 files in each, Czech folder names; the mirror lacks some files,
// holds others with other sizes, and has surplus files.
void BuildTree(const std::wstring& network, const std::wstring& local) {
  for (const std::wstring& root : {network, local}) ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr)) << Utf8(root);
  for (int a = 0; a < 6; ++a) {
    const std::wstring top = L"\\Modul" + std::to_wstring(a);
    for (const std::wstring& root : {network, local}) ASSERT_TRUE(CreateDirectoryW((root + top).c_str(), nullptr));
    for (int b = 0; b < 4; ++b) {
      const std::wstring folder = top + L"\\\u010c\u00e1st" + std::to_wstring(b);
      for (const std::wstring& root : {network, local})
        ASSERT_TRUE(CreateDirectoryW((root + folder).c_str(), nullptr));
      for (int i = 0; i < 5; ++i) {
        const std::wstring file = folder + L"\\soubor" + std::to_wstring(i) + L".dat";
        PutFile(network + file, std::string(10 + i, 'n'));
        const int kind = (a * 4 + b + i) % 5;
        if (kind == 0) continue;
        PutFile(local + file, std::string(kind == 1 ? 3 : 10 + i, 'l'));
        if (kind == 2) PutFile(local + folder + L"\\nav\u00edc" + std::to_wstring(i), "x");
      }
    }
  }
}

// The tree on the share (without paying the link) and its mirror in a scratch folder.
class SlowShareScan : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(share_.Problem().empty()) << share_.Problem();
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::wstring name(test.begin(), test.end());  // an ASCII name
    network_ = share_.Unc(name);
    served_ = share_.Served(name);
    BuildTree(served_, local_);
  }

  SlowShare share_;
  ScratchFolder scratch_{L"kvela-slow-scan"};
  std::wstring local_ = scratch_.Join(L"BIN");
  std::wstring network_, served_;
};

TEST_F(SlowShareScan, ListingsSideBySideLeaveTheSnapshotOfASerialScan) {
  const Snapshot serial = Scan(local_, network_, 1);
  ASSERT_EQ(serial.Folders.size(), 1u + 6u + 24u);
  ASSERT_TRUE(serial.Failures.empty()) << testing::PrintToString(serial.Failures);
  ASSERT_FALSE(serial.Deletions.empty());
  for (const std::size_t inFlight : {std::size_t{8}, std::size_t{32}}) {
    SCOPED_TRACE(inFlight);
    const Snapshot parallel = Scan(local_, network_, inFlight);
    EXPECT_EQ(parallel.Folders, serial.Folders);
    EXPECT_EQ(parallel.Deletions, serial.Deletions);
    EXPECT_EQ(parallel.Failures, serial.Failures);
    EXPECT_EQ(parallel.Shown, serial.Shown);
  }
}

TEST_F(SlowShareScan, FoldersThatVanishDuringTheScanFailAndDeleteNothing) {
  const Snapshot steady = Scan(local_, network_, 1);

  // Once the scan has shown the first folder's files, two folders further on go from the share.
  const std::vector<std::wstring> gone = {L"Modul5", L"Modul3\\\u010c\u00e1st2"};
  CountedProgress progress;
  progress.AtPath = 5;
  progress.AtPathDo = [&] {
    for (const std::wstring& folder : gone) EXPECT_TRUE(DeleteTree(served_ + L"\\" + folder));
  };
  const Snapshot view = Scan(local_, network_, 8, progress);
  ASSERT_FALSE(view.Failures.empty()) << "no folder was seen to vanish";
  EXPECT_TRUE(view.Deletions.empty()) << testing::PrintToString(view.Deletions);
  for (const std::string& failure : view.Failures) {
    const bool known = std::any_of(gone.begin(), gone.end(), [&](const std::wstring& folder) {
      return failure.starts_with(Utf8(network_ + L"\\" + folder));
    });
    EXPECT_TRUE(known) << failure;
  }
  // What stayed on the share compares as it did.
  for (const std::string& folder : view.Folders) {
    const bool vanished = std::any_of(view.Failures.begin(), view.Failures.end(), [&](const std::string& failure) {
      return folder.starts_with(failure.substr(0, failure.rfind('=')) + ":");
    });
    if (!vanished) {
      EXPECT_NE(std::find(steady.Folders.begin(), steady.Folders.end(), folder), steady.Folders.end()) << folder;
    }
  }
}

}  // namespace
