/*
 * Checks the file store on real files: reading, replacing, appending, sizes and making folder
 * chains. Each test prepares files through wide-path helpers, calls the store with an 8-bit path,
 * and looks at the disk through wide paths again, so a wrong conversion of the path shows up.
 * Failures are provoked with missing folders, files held open by another handle and a folder that
 * takes no new files. After a replacement the folder is listed too, because a temporary file left
 * behind would show there.
 */
#include "fs/win/win_file_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/win/closed_folder.h"
#include "support/win/scratch_folder.h"
#include "text/win/ansi.h"

namespace {

using namespace std::string_literals;

// A failed read yields a text that no test expects, so it shows as a plain mismatch.
std::string ReadBytes(const std::wstring& path) { return ReadFileBytes(path).value_or("<unreadable>"); }

// Names of the folder's entries other than "." and "..", joined by "|" in listing order.
std::wstring ListNames(const std::wstring& folder) {
  std::wstring names;
  WIN32_FIND_DATAW data;
  // The long form is needed because one test lists a folder whose path is over 300 characters.
  HANDLE find = FindFirstFileW(LongPathForm(folder + L"\\*").c_str(), &data);
  // A folder that cannot be listed gives the same empty string as one without entries. FindClose
  // must not be reached with this value.
  if (find == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already filled in the first entry, so it is handled before FindNextFileW is
  // asked for another.
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names += (names.empty() ? L"" : L"|") + name;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

// Makes one level only, and returns false when the parent is missing or the name is taken.
bool MakeFolder(const std::wstring& path) { return CreateDirectoryW(LongPathForm(path).c_str(), nullptr) != FALSE; }

class WinFileStoreTest : public ::testing::Test {
protected:
  // The 8-bit path of a name inside the scratch folder.
  std::string Ansi(const std::wstring& name) const { return WideToAnsi(Scratch.Join(name)); }

  bool IsFolder(const std::wstring& path) const {
    const DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    // The error value has all bits set, the folder bit included, so without the first test a
    // missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  ScratchFolder Scratch;
  WinFileStore Store;
};

TEST_F(WinFileStoreTest, ReadAllTellsMissingFromUnreadable) {
  // The s suffix keeps the bytes after the zero, six in all. They show that reading neither stops
  // at a zero byte nor translates line ends.
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"data.ini"), "a\0b\r\n\xFF"s));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"empty.ini"), ""));
  ASSERT_TRUE(MakeFolder(Scratch.Join(L"folder")));

  std::string bytes = "stale";
  EXPECT_EQ(Store.ReadAll(Ansi(L"data.ini"), bytes), TReadResult::Ok);
  EXPECT_EQ(bytes, "a\0b\r\n\xFF"s);
  // The bytes of the previous read are still in the string, so an empty file has to clear it and
  // not merely add nothing.
  EXPECT_EQ(Store.ReadAll(Ansi(L"empty.ini"), bytes), TReadResult::Ok);
  EXPECT_EQ(bytes, "");

  EXPECT_EQ(Store.ReadAll(Ansi(L"none.ini"), bytes), TReadResult::Missing);
  EXPECT_EQ(Store.ReadAll(Ansi(L"no folder\\none.ini"), bytes), TReadResult::Missing);
  // A folder exists under the name but cannot be read as a file.
  EXPECT_EQ(Store.ReadAll(Ansi(L"folder"), bytes), TReadResult::Failed);
  {
    // The handle closes at the end of this block. The same read must then succeed, which shows
    // that the failure came from the lock alone.
    const TKernelHandle holder = OpenWithoutSharing(Scratch.Join(L"data.ini"));
    ASSERT_TRUE(holder);
    EXPECT_EQ(Store.ReadAll(Ansi(L"data.ini"), bytes), TReadResult::Failed);
  }
  EXPECT_EQ(Store.ReadAll(Ansi(L"data.ini"), bytes), TReadResult::Ok);
}

TEST_F(WinFileStoreTest, ReadAllDeniesOthersWriteAccessWhileReading) {
  // The share mode of ReadAll is visible only while it holds the file, so read a file that a
  // writer keeps open with shared writing: ReadAll must refuse to share with that writer.
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"log.txt"), "line\r\n"));
  // The writer shares both reading and writing, so it does not stand in the way itself. Windows
  // also checks a new open's share mode against access already granted, and that is where ReadAll
  // has to fail.
  HANDLE writer = CreateFileW((Scratch.Join(L"log.txt")).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  std::string bytes;
  // EXPECT and not ASSERT, so that a failure still reaches CloseHandle below.
  EXPECT_EQ(Store.ReadAll(Ansi(L"log.txt"), bytes), TReadResult::Failed);
  CloseHandle(writer);
}

TEST_F(WinFileStoreTest, ReplaceAllReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  const std::wstring path = Scratch.Join(L"KvelaClient.ini");
  // The old text is longer than the new one, so a tail left over from it would be seen.
  ASSERT_TRUE(WriteFileBytes(path, "[dirs]\r\nlocal=C:\\a very long old value\r\n"));
  EXPECT_TRUE(Store.ReplaceAll(Ansi(L"KvelaClient.ini"), "[dirs]\r\n"));
  EXPECT_EQ(ReadBytes(path), "[dirs]\r\n");
  EXPECT_TRUE(Store.ReplaceAll(Ansi(L"KvelaClient.ini"), ""));
  EXPECT_EQ(ReadBytes(path), "");
  // A file that did not exist is created.
  EXPECT_TRUE(Store.ReplaceAll(Ansi(L"new.ini"), "x"));
  EXPECT_EQ(ReadBytes(Scratch.Join(L"new.ini")), "x");
  EXPECT_EQ(ListNames(Scratch.Path()), L"KvelaClient.ini|new.ini");
}

TEST_F(WinFileStoreTest, ReplaceAllOfAFileInUseKeepsTheOldContent) {
  const std::wstring path = Scratch.Join(L"KvelaClient.ini");
  ASSERT_TRUE(WriteFileBytes(path, "old content\r\n"));
  {
    const TKernelHandle holder = OpenWithoutSharing(path);
    ASSERT_TRUE(holder);
    EXPECT_FALSE(Store.ReplaceAll(Ansi(L"KvelaClient.ini"), "new content\r\n"));
  }
  EXPECT_EQ(ReadBytes(path), "old content\r\n");
  // The failed attempt must also clear away whatever it made beside the file.
  EXPECT_EQ(ListNames(Scratch.Path()), L"KvelaClient.ini");
  // In a folder that does not exist nothing can be written.
  EXPECT_FALSE(Store.ReplaceAll(Ansi(L"no folder\\KvelaClient.ini"), "x"));
}

TEST_F(WinFileStoreTest, ReplaceAllWritesInPlaceWhereNoNewFileCanBeMade) {
  const std::wstring folder = Scratch.MakeFolder(L"closed");
  const std::wstring path = folder + L"\\KvelaClient.ini";
  ASSERT_TRUE(WriteFileBytes(path, "[dirs]\r\nlocal=C:\\a very long old value\r\n"));
  const ClosedFolder closed(folder);
  // Without this condition a temporary file could be made after all, and the test would pass
  // without touching the in-place path.
  ASSERT_TRUE(closed.RefusesNewFiles()) << ClosedFolder::Requirement();
  // Writing in place has to shorten the file as well: the old text has 40 bytes and the new one
  // 20, so without a cut the second half of the old text would remain.
  EXPECT_TRUE(Store.ReplaceAll(Ansi(L"closed\\KvelaClient.ini"), "[dirs]\r\nlocal=C:\\K\r\n"));
  EXPECT_EQ(ReadBytes(path), "[dirs]\r\nlocal=C:\\K\r\n");
  EXPECT_EQ(ListNames(folder), L"KvelaClient.ini");
  // A file that is not there cannot be made there either.
  EXPECT_FALSE(Store.ReplaceAll(Ansi(L"closed\\new.ini"), "x"));
  EXPECT_EQ(ListNames(folder), L"KvelaClient.ini");
}

TEST_F(WinFileStoreTest, AppendCreatesThenAppends) {
  const std::wstring path = Scratch.Join(L"KvelaClient.log");
  EXPECT_TRUE(Store.Append(Ansi(L"KvelaClient.log"), "first\r\n"));
  EXPECT_TRUE(Store.Append(Ansi(L"KvelaClient.log"), "second\r\n"));
  // Appending nothing counts as success and leaves the content as it is.
  EXPECT_TRUE(Store.Append(Ansi(L"KvelaClient.log"), ""));
  EXPECT_EQ(ReadBytes(path), "first\r\nsecond\r\n");
  // Append makes a missing file but not a missing folder.
  EXPECT_FALSE(Store.Append(Ansi(L"no folder\\KvelaClient.log"), "x"));
}

TEST_F(WinFileStoreTest, SizeOfFilesMissingFilesAndFolders) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"five.txt"), "12345"));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"empty.txt"), ""));
  ASSERT_TRUE(MakeFolder(Scratch.Join(L"folder")));
  EXPECT_EQ(Store.Size(Ansi(L"five.txt")), 5);
  EXPECT_EQ(Store.Size(Ansi(L"empty.txt")), 0);
  // Missing files and folders both give -1, which keeps 0 for a file that exists and is empty.
  EXPECT_EQ(Store.Size(Ansi(L"none.txt")), -1);
  EXPECT_EQ(Store.Size(Ansi(L"folder")), -1);
}

TEST_F(WinFileStoreTest, ForceDirsCreatesEveryMissingLevel) {
  EXPECT_TRUE(Store.ForceDirs(Ansi(L"a\\b\\c")));
  EXPECT_TRUE(IsFolder(Scratch.Join(L"a\\b\\c")));
  EXPECT_TRUE(Store.ForceDirs(Ansi(L"a\\b\\c")));  // existing: nothing to do
  EXPECT_TRUE(Store.ForceDirs(Ansi(L"a\\d\\")));   // trailing separator
  EXPECT_TRUE(IsFolder(Scratch.Join(L"a\\d")));
  EXPECT_TRUE(Store.ForceDirs("C:\\"));
  EXPECT_TRUE(Store.ForceDirs(WideToAnsi(Scratch.Path() + L"\\")));
}

TEST_F(WinFileStoreTest, ForceDirsFailures) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"file"), "x"));
  EXPECT_FALSE(Store.ForceDirs(Ansi(L"file\\sub")));  // a level is a file
  // Something already exists under the name, but success must mean a folder, so a file there is a
  // failure.
  EXPECT_FALSE(Store.ForceDirs(Ansi(L"file")));
  EXPECT_FALSE(Store.ForceDirs(""));
  EXPECT_FALSE(Store.ForceDirs("KvelaNoSuchFolder"));  // no folder part
  EXPECT_FALSE(Store.ForceDirs("Q:\\KvelaNoSuchDrive\\x"));  // a drive root cannot be made
}

TEST_F(WinFileStoreTest, ForceDirsBeyondTheClassicPathLimit) {
  std::wstring relative;
  // Each level has 60 letters, well within the limit for a single name, so only the whole path is
  // long. With a scratch path of 40 characters the length goes 41, 101, 162, 223, 284, 345 and the
  // loop stops after five levels.
  while ((Scratch.Path() + L"\\" + relative).size() < 300)
    relative += std::wstring(relative.empty() ? L"" : L"\\") + std::wstring(60, L'x');
  const std::wstring full = Scratch.Join(relative);
  ASSERT_GT(full.size(), 300u);
  EXPECT_TRUE(Store.ForceDirs(WideToAnsi(full)));
  EXPECT_TRUE(IsFolder(full));
  // Files there are reached as well.
  const std::string file = WideToAnsi(full + L"\\KvelaClient.ini");
  // Replace, append, read and size all work on this one file in turn, so each must reach the long
  // path by itself.
  EXPECT_TRUE(Store.ReplaceAll(file, "[dirs]\r\n"));
  EXPECT_TRUE(Store.Append(file, "local=C:\\\r\n"));
  const std::string expected = "[dirs]\r\nlocal=C:\\\r\n";
  std::string bytes;
  EXPECT_EQ(Store.ReadAll(file, bytes), TReadResult::Ok);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(Store.Size(file), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(ListNames(full), L"KvelaClient.ini");
}

TEST_F(WinFileStoreTest, CzechNamesRoundTrip) {
  // "Žluťoučký kůň\Příliš.ini" in code page 1250.
  const std::string folder = WideToAnsi(Scratch.Path()) + "\\\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2";
  const std::string file = folder + "\\P\xF8\xEDli\x9A.ini";
  ASSERT_TRUE(Store.ForceDirs(folder));
  // The "e" is written as \x65 because a hex escape takes in every hex digit that follows: \xC8
  // with a plain "e" after it would be read as one larger number.
  EXPECT_TRUE(Store.ReplaceAll(file, "\xC8\x65sk\xFD text\r\n"));
  EXPECT_TRUE(Store.Append(file, "+\r\n"));
  // Only the path is converted, never the content: the 12 bytes written and the 3 appended come
  // back unchanged, and the size is 15.
  const std::string expected = "\xC8\x65sk\xFD text\r\n+\r\n";
  std::string bytes;
  EXPECT_EQ(Store.ReadAll(file, bytes), TReadResult::Ok);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(Store.Size(file), static_cast<int64_t>(expected.size()));
  // The platform sees the Czech letters, not the code page's bytes.
  EXPECT_EQ(ListNames(Scratch.Path()), L"\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148");
  // The bytes F8, ED and 9A of the 8-bit name must have become U+0159, U+00ED and U+0161 on disk.
  EXPECT_EQ(ListNames(Scratch.Join(L"\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148")), L"P\u0159\u00EDli\u0161.ini");
}

}  // namespace
