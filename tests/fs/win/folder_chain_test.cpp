// The one folder-chain routine, on the cases its callers bring: names meant literally, chains beyond
// the long-path limit, roots, and a level that is a file.
#include "fs/win/folder_chain.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win/scratch_folder.h"
#include "paths/long_path.h"
#include "fs/win/is_folder.h"

namespace {

class FolderChainTest : public ::testing::Test {
protected:
  ScratchFolder Scratch;
};

TEST_F(FolderChainTest, PrefixedPathKeepsNamesLiterally) {
  // Without the prefix the platform makes "report" of "report." and "blank" of "blank ".
  const std::wstring folder = PrefixedPathW(Scratch.Join(L"report.\\blank \\x"));
  ASSERT_TRUE(ForceFolderChainW(folder));
  const std::vector<std::wstring> top = FolderEntryNames(Scratch.Path());
  EXPECT_EQ(top, std::vector<std::wstring>{L"report."});
  EXPECT_EQ(FolderEntryNames(PrefixedPathW(Scratch.Join(L"report."))), std::vector<std::wstring>{L"blank "});
  EXPECT_TRUE(ForceFolderChainW(folder)) << "an existing chain is true again";
}

TEST_F(FolderChainTest, ChainsBeyondTheLongPathLimit) {
  std::wstring plain = Scratch.Path();
  while (plain.size() <= kLongPathLimit + 60) plain += L"\\level-" + std::to_wstring(plain.size());
  for (const std::wstring& path : {plain, plain + L"\\", PrefixedPathW(plain + L"\\deeper")}) {
    SCOPED_TRACE(std::to_string(path.size()));
    EXPECT_TRUE(ForceFolderChainW(path));
    EXPECT_TRUE(IsFolderAt(PrefixedPathW(UnprefixedPathW(path))));
  }
}

TEST_F(FolderChainTest, RootsAndFailures) {
  EXPECT_TRUE(ForceFolderChainW(L"C:\\"));
  EXPECT_TRUE(ForceFolderChainW(L"\\\\?\\C:"));  // a drive root, though it names no folder without "\"
  EXPECT_TRUE(ForceFolderChainW(L"\\\\?\\C:\\"));
  EXPECT_FALSE(ForceFolderChainW(L""));
  EXPECT_FALSE(ForceFolderChainW(L"no-folder-part"));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"file"), "x"));
  EXPECT_FALSE(ForceFolderChainW(Scratch.Join(L"file\\sub")));
  EXPECT_FALSE(ForceFolderChainW(Scratch.Join(L"file")));
}

}  // namespace
