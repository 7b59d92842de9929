// The current folders come from the platform, and ExpandPath and FullPathName resolve against them.
#include "paths/win/current_folders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/win/scratch_folder.h"
#include "text/win/ansi.h"

namespace {

// Changes the process's current folder for one test and puts the old one back.
class CurrentFolderTest : public testing::Test {
protected:
  void SetUp() override {
    wchar_t old[MAX_PATH * 4] = {};
    GetCurrentDirectoryW(MAX_PATH * 4, old);
    old_ = old;
    folder_ = scratch_.MakeFolder(L"Účetní klient");
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
    ansiFolder_ = WideToAnsi(folder_);
  }
  void TearDown() override { SetCurrentDirectoryW(old_.c_str()); }

  ScratchFolder scratch_{L"kvela-folders"};
  std::wstring old_, folder_;
  std::string ansiFolder_;
};

TEST_F(CurrentFolderTest, CurrentFolderAndItsDrive) {
  TWinCurrentFolders folders;
  EXPECT_EQ(folders.CurrentFolder(), ansiFolder_);
  // The current drive's folder is the current folder.
  ASSERT_EQ(ansiFolder_[1], ':');
  EXPECT_EQ(folders.DriveCurrentFolder(ansiFolder_[0]), ansiFolder_);
}

TEST_F(CurrentFolderTest, DriveWithoutAFolderOfItsOwnGivesItsRoot) {
  // A drive the process has not been on: its root. The letter is the first one not in use.
  const DWORD drives = GetLogicalDrives();
  char unused = 0;
  for (char letter = 'Y'; letter > 'D'; --letter)
    if ((drives & (1u << (letter - 'A'))) == 0) unused = letter;
  ASSERT_NE(unused, 0);
  TWinCurrentFolders folders;
  EXPECT_EQ(folders.DriveCurrentFolder(unused), std::string(1, unused) + ":\\");
}

TEST_F(CurrentFolderTest, ExpandPathUsesThem) {
  EXPECT_EQ(ExpandPath(""), ansiFolder_);
  EXPECT_EQ(ExpandPath("BIN\\KvelaGen.exe"), ansiFolder_ + "\\BIN\\KvelaGen.exe");
  EXPECT_EQ(ExpandPath("\\Kvela\\x.exe"), ansiFolder_.substr(0, 2) + "\\Kvela\\x.exe");
  EXPECT_EQ(ExpandPath(ansiFolder_.substr(0, 2) + "BIN"), ansiFolder_ + "\\BIN");
  EXPECT_EQ(ExpandPath("\\\\srv\\share\\x"), "\\\\srv\\share\\x");
}

TEST_F(CurrentFolderTest, FullPathNameNormalises) {
  const std::string drive = ansiFolder_.substr(0, 2);
  EXPECT_EQ(FullPathName("BIN/sub\\..\\x\\"), ansiFolder_ + "\\BIN\\x\\");
  EXPECT_EQ(FullPathName(drive + "\\"), drive + "\\");
  // The drive alone is its current folder (with or without a trailing backslash).
  EXPECT_EQ(RemoveBackslash(FullPathName(drive)), ansiFolder_);
  EXPECT_EQ(FullPathName(""), "");
}

}  // namespace
