/*
 * Checks on real files that ReplaceWholeFile either puts the complete new content in place or
 * changes nothing. The tests work in a ScratchFolder of their own, call the function, then read
 * the bytes back and list the folder. The listing matters as much as the content: a leftover
 * temporary file would show up as an extra name.
 */
#include "markertool/win/whole_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win/scratch_folder.h"

namespace {

using Names = std::vector<std::wstring>;

TEST(ReplaceWholeFile, CreatesAndReplacesBeyondMaxPath) {
  ScratchFolder scratch;
  const std::wstring part(100, L'd');
  // Three names of 100 and two separators make 302 characters, so the path passes 300 wherever the
  // scratch folder lies.
  const std::wstring folder = scratch.MakeFolder(part + L"\\" + part + L"\\" + part);
  const std::wstring path = folder + L"\\KvelaLocalUpdateRequire.txt";
  ASSERT_GT(path.size(), 300u);

  ASSERT_TRUE(ReplaceWholeFile(path, "first line, longer than the next\r\n"));
  EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("first line, longer than the next\r\n"));
  // Shorter than the first content on purpose: overwriting without truncating would leave the old
  // tail behind.
  ASSERT_TRUE(ReplaceWholeFile(path, "2\r\n"));
  EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("2\r\n"));
  EXPECT_EQ(FolderEntryNames(folder), Names{L"KvelaLocalUpdateRequire.txt"});
}

TEST(ReplaceWholeFile, FailureChangesNothing) {
  ScratchFolder scratch;
  const std::wstring marker = scratch.Join(L"marker.txt");
  ASSERT_TRUE(WriteFileBytes(marker, "old\r\n"));

  {
    // Locked by a reader that shares nothing: a real sharing violation.
    const UniqueHandle lock = OpenWithoutSharing(marker);
    // Without the lock the replacement below could succeed, and the test would prove nothing about
    // sharing.
    ASSERT_TRUE(lock);
    EXPECT_FALSE(ReplaceWholeFile(marker, "new\r\n"));
  }
  // Read after the block has closed the handle, since the lock would keep this reader out too.
  EXPECT_EQ(ReadFileBytes(marker), std::optional<std::string>("old\r\n"));

  // A folder where the file should be stays a folder.
  const std::wstring folder = scratch.MakeFolder(L"taken");
  EXPECT_FALSE(ReplaceWholeFile(folder, "new\r\n"));
  EXPECT_NE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

  // The parent folder does not exist and must not be created: the listing below would show
  // "missing".
  EXPECT_FALSE(ReplaceWholeFile(scratch.Join(L"missing\\marker.txt"), "new\r\n"));

  // No temporary file is left behind by any of the failures.
  EXPECT_EQ(FolderEntryNames(scratch.Path()), (Names{L"marker.txt", L"taken"}));
  EXPECT_EQ(FolderEntryNames(folder), Names{});
}

}  // namespace
