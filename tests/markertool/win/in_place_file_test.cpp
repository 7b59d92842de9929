#include "fs/win/in_place_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win/closed_folder.h"
#include "support/win/scratch_folder.h"

namespace {

using Names = std::vector<std::wstring>;

TEST(WriteFileInPlace, CreatesAndReplacesBeyondMaxPath) {
  ScratchFolder scratch;
  const std::wstring part(100, L'd');
  const std::wstring folder = scratch.MakeFolder(part + L"\\" + part + L"\\" + part);
  const std::wstring path = folder + L"\\KvelaLocalUpdateRequire.txt";
  ASSERT_GT(path.size(), 300u);

  ASSERT_TRUE(WriteFileInPlace(path, "first line, longer than the next\r\n", TInPlaceReaders::Allowed));
  EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("first line, longer than the next\r\n"));
  ASSERT_TRUE(WriteFileInPlace(path, "2\r\n", TInPlaceReaders::Allowed));
  EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("2\r\n"));
  EXPECT_EQ(FolderEntryNames(folder), Names{L"KvelaLocalUpdateRequire.txt"});
}

TEST(WriteFileInPlace, FileThatCannotBeOpenedStaysAsItWas) {
  ScratchFolder scratch;
  const std::wstring marker = scratch.Join(L"marker.txt");
  ASSERT_TRUE(WriteFileBytes(marker, "old\r\n"));

  {
    // Locked by a reader that shares nothing: a real sharing violation.
    const TKernelHandle lock = OpenWithoutSharing(marker);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(WriteFileInPlace(marker, "new\r\n", TInPlaceReaders::Allowed));
  }
  EXPECT_EQ(ReadFileBytes(marker), std::optional<std::string>("old\r\n"));

  // A folder where the file should be stays a folder.
  const std::wstring folder = scratch.MakeFolder(L"taken");
  EXPECT_FALSE(WriteFileInPlace(folder, "new\r\n", TInPlaceReaders::Allowed));
  EXPECT_NE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

  EXPECT_FALSE(WriteFileInPlace(scratch.Join(L"missing\\marker.txt"), "new\r\n", TInPlaceReaders::Allowed));

  EXPECT_EQ(FolderEntryNames(scratch.Path()), (Names{L"marker.txt", L"taken"}));
  EXPECT_EQ(FolderEntryNames(folder), Names{});
}

// The network folder where the administrator may change the marker but not create files: the
// marker is written all the same, because no other file is made beside it.
TEST(WriteFileInPlace, NeedsNoNewFileBesideTheMarker) {
  ScratchFolder scratch;
  const std::wstring share = scratch.MakeFolder(L"share");
  const std::wstring marker = share + L"\\KvelaLocalUpdateRequire.txt";
  ASSERT_TRUE(WriteFileBytes(marker, "1.1.2020 10:00:00 and more of an older, longer line\r\n"));
  const ClosedFolder closed(share);
  ASSERT_TRUE(closed.RefusesNewFiles()) << ClosedFolder::Requirement();

  ASSERT_TRUE(WriteFileInPlace(marker, "15.12.2026 9:30:00\r\n", TInPlaceReaders::Allowed));
  EXPECT_EQ(ReadFileBytes(marker), std::optional<std::string>("15.12.2026 9:30:00\r\n"));
  EXPECT_EQ(FolderEntryNames(share), Names{L"KvelaLocalUpdateRequire.txt"});
}

// A reader that lets others write holds the file open: the marker's write lets it read on, the
// configuration's write (readers shut out) is refused and leaves the file as it was.
TEST(WriteFileInPlace, ReadersAreLetInOnlyWhenAllowed) {
  struct Case {
    TInPlaceReaders Readers;
    bool Written;
  };
  for (const Case& c : {Case{TInPlaceReaders::Allowed, true}, Case{TInPlaceReaders::Shut, false}}) {
    ScratchFolder scratch;
    const std::wstring file = scratch.Join(L"shared.txt");
    ASSERT_TRUE(WriteFileBytes(file, "old\r\n"));
    {
      const TKernelHandle reader(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(reader);
      EXPECT_EQ(WriteFileInPlace(file, "new\r\n", c.Readers), c.Written) << c.Written;
    }
    EXPECT_EQ(ReadFileBytes(file), std::optional<std::string>(c.Written ? "new\r\n" : "old\r\n")) << c.Written;
  }
}

}  // namespace
