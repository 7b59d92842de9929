/*
 * Checks calls that work on one FileHandle64 record: the tests open real files from a scratch
 * folder with OpenFile64, then seek, ask for the size and close. Open and close return an error
 * code, 0 for success. Seek and size return -1 on failure, and a failed seek leaves its reason in
 * IoError. A failed open must leave the record Closed.
 */
#include "fs/win/file_handle64.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "long_path_tree.h"
#include "support/win/scratch_folder.h"
#include "text/win/ansi.h"

namespace {

class FileHandle64Test : public ::testing::Test {
protected:
  std::string Ansi(const std::wstring& name) const { return WideToAnsi(Scratch.Join(name)); }
  ScratchFolder Scratch;
};

TEST_F(FileHandle64Test, SeekAndSizeKeepThePosition) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"ten.bin"), "0123456789"));
  FileHandle64 file;
  ASSERT_EQ(OpenFile64(file, Ansi(L"ten.bin"), GENERIC_READ, FILE_SHARE_READ, false), 0u);
  EXPECT_EQ(file.Mode, TFileMode::InOut);
  EXPECT_EQ(file.UnitSize, 1u);
  EXPECT_EQ(SeekFile64(file, TSeekOrigin::Begin, 3), 3);
  EXPECT_EQ(FileSizeByHandle64(file), 10);
  // A step of zero only reads the position: still 3, so the size query did not move it.
  EXPECT_EQ(SeekFile64(file, TSeekOrigin::Current, 0), 3);
  // Counted from the current position, 3 + 4 = 7; from the end, 10 - 2 = 8.
  EXPECT_EQ(SeekFile64(file, TSeekOrigin::Current, 4), 7);
  EXPECT_EQ(SeekFile64(file, TSeekOrigin::End, -2), 8);
  EXPECT_EQ(SeekFile64(file, TSeekOrigin::Begin, -1), -1);
  EXPECT_EQ(file.IoError, uint32_t{ERROR_NEGATIVE_SEEK});
  EXPECT_EQ(CloseFile64(file), 0u);
  EXPECT_EQ(file.Mode, TFileMode::Closed);

  // A closed record: I/O error 103, file not open.
  EXPECT_EQ(CloseFile64(file), kIoFileNotOpen);
  // Cleared so that the code checked below must come from the seek itself.
  file.IoError = 0;
  EXPECT_EQ(SeekFile64(file, TSeekOrigin::Begin, 0), -1);
  EXPECT_EQ(file.IoError, kIoFileNotOpen);
  EXPECT_EQ(FileSizeByHandle64(file), -1);
}

TEST_F(FileHandle64Test, OpenFailuresAreErrorCodes) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"busy.bin"), "x"));
  const TKernelHandle holder = OpenWithoutSharing(Scratch.Join(L"busy.bin"));
  ASSERT_TRUE(holder);
  struct Case {
    std::string Path;
    uint32_t Expected;
  };
  const std::vector<Case> cases = {
      {Ansi(L"missing.bin"), ERROR_FILE_NOT_FOUND},
      {Ansi(L"missing\\file.bin"), ERROR_PATH_NOT_FOUND},
      {Ansi(L"busy.bin"), ERROR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) {
    // The retry must neither change the error code nor leave a handle behind.
    for (const bool retry : {false, true}) {
      FileHandle64 file;
      EXPECT_EQ(OpenFile64(file, c.Path, GENERIC_READ, FILE_SHARE_READ, retry), c.Expected) << c.Path;
      EXPECT_EQ(file.Mode, TFileMode::Closed);
      EXPECT_FALSE(file.Handle.valid());
    }
  }
}

TEST_F(FileHandle64Test, RetryByWideNameOpensALostName) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"\u4E2D\u6587.txt"), "wide"));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"ab.txt"), "decoy!"));
  const std::string ansi = Ansi(L"\u4E2D\u6587.txt");  // "??.txt"
  FileHandle64 file;
  EXPECT_NE(OpenFile64(file, ansi, GENERIC_READ, FILE_SHARE_READ, false), 0u);
  ASSERT_EQ(OpenFile64(file, ansi, GENERIC_READ, FILE_SHARE_READ, true), 0u);
  EXPECT_EQ(FileSizeByHandle64(file), 4);
  EXPECT_EQ(CloseFile64(file), 0u);
}

TEST_F(FileHandle64Test, LongPaths) {
  // One length below MAX_PATH (260), one above it.
  for (const size_t length : {size_t{250}, size_t{400}}) {
    ScratchFolder scratch;
    const std::wstring path = FileOfLength(scratch, length, "12345");
    FileHandle64 file;
    ASSERT_EQ(OpenFile64(file, WideToAnsi(path), GENERIC_READ, FILE_SHARE_READ, false), 0u) << length;
    EXPECT_EQ(FileSizeByHandle64(file), 5) << length;
  }
}

}  // namespace
