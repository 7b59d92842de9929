/*
 * Creates files and folders in a scratch folder and checks what the existence, size and date
 * queries report for them. Entries are made by their wide names and mostly queried by 8-bit ones,
 * so the conversion between the two is exercised as well. Since behaviour depends on path length,
 * fixture helpers build paths of an exact length, and callers assert that length before querying.
 * A missing entry must read as false, size -1 or date 0.
 */
#include "files/win/file_facts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win/scratch_folder.h"
#include "system/win/ansi.h"

namespace {

// CreateDirectoryW limits an ordinary path to 248 characters, hence LongPathForm. An existing
// folder also gives false, with ERROR_ALREADY_EXISTS left for the caller to inspect.
bool MakeFolder(const std::wstring& path) { return CreateDirectoryW(LongPathForm(path).c_str(), nullptr) != FALSE; }

bool SetWriteTimeUtc(const std::wstring& path, WORD year, WORD month, WORD day, WORD hour, WORD minute,
                     WORD second) {
  SYSTEMTIME st{};
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  st.wHour = hour;
  st.wMinute = minute;
  st.wSecond = second;
  // The extra 0.7 seconds show that times are cut and not rounded: 10:20:31.7 must read as
  // 10:20:30, while the nearest even second would be 32.
  st.wMilliseconds = 700;
  FILETIME ft{};
  if (!SystemTimeToFileTime(&st, &ft)) return false;
  HANDLE file = CreateFileW(LongPathForm(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = SetFileTime(file, nullptr, nullptr, &ft) != FALSE;
  // CloseHandle stands first so that the handle is closed even when setting the time failed; with
  // the operands swapped, && would skip it.
  return CloseHandle(file) && ok;
}

class FileFactsTest : public ::testing::Test {
protected:
  std::string Ansi(const std::wstring& name) const { return WideToAnsi(Scratch.Join(name)); }

  // A chain of folders below the scratch folder whose full path has exactly `length` characters.
  std::wstring MakeFolderOfLength(size_t length, const std::wstring& letter) {
    // `length` must exceed the scratch path by at least two characters, for a backslash and one
    // letter, because the subtraction is unsigned. With a scratch path of 60 and a length of 300,
    // the loop adds 101 twice to reach 262, and the last folder takes a backslash and 37 letters.
    // No name gets longer than 120 characters.
    std::wstring path = Scratch.Path();
    while (length - path.size() > 121) {
      path += L"\\" + std::wstring(100, letter[0]);
      // Chains built with the same letter share their upper folders, so an existing one is
      // accepted here. The last folder must be new, or the result is empty.
      if (!MakeFolder(path) && GetLastError() != ERROR_ALREADY_EXISTS) return std::wstring();
    }
    path += L"\\" + std::wstring(length - path.size() - 1, letter[0]);
    return MakeFolder(path) ? path : std::wstring();
  }

  // A file of the given content whose full path has exactly `length` characters.
  std::wstring MakeFileOfLength(size_t length, std::string_view bytes) {
    // Leaves 60 characters for a backslash and a 59-letter file name: a path of 300 gets a folder
    // of 240. Failure gives an empty path, which the caller's length check catches.
    const std::wstring folder = MakeFolderOfLength(length - 60, L"d");
    if (folder.empty()) return folder;
    const std::wstring path = folder + L"\\" + std::wstring(length - folder.size() - 1, L'f');
    return WriteFileBytes(path, bytes) ? path : std::wstring();
  }

  ScratchFolder Scratch;
};

TEST_F(FileFactsTest, FileExistsForFilesAndFolders) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"KvelaGen.exe"), "MZ"));
  ASSERT_TRUE(MakeFolder(Scratch.Join(L"BIN")));
  struct Case {
    std::wstring Name;
    bool Expected;
  };
  // Both wildcard names would match KvelaGen.exe in a directory search, so they check that a
  // pattern is not passed on as one.
  const std::vector<Case> cases = {
      {L"KvelaGen.exe", true},
      {L"kvelagen.EXE", true},  // names compare without letter case
      {L"BIN", true},           // a folder is a directory entry too
      {L"KvelaGen.ex", false},
      {L"BIN\\KvelaGen.exe", false},
      {L"missing\\KvelaGen.exe", false},
      {L"*.exe", false},  // a wildcard names no entry
      {L"KvelaGen.ex?", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists64(Ansi(c.Name)), c.Expected) << WideToAnsi(c.Name);
    EXPECT_EQ(FileExists64(Scratch.Join(c.Name)), c.Expected) << WideToAnsi(c.Name);
  }
  EXPECT_FALSE(FileExists64(std::string()));
  EXPECT_FALSE(FileExists64(std::wstring()));
}

TEST_F(FileFactsTest, NameOutsideTheCodePageIsFoundByItsWideName) {
  const std::wstring name = L"\u4E2D\u6587.txt";
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(name), "x"));
  EXPECT_TRUE(FileExists64(Scratch.Join(name)));
  // The 8-bit form holds default characters in place of the letters and names nothing.
  EXPECT_NE(AnsiToWide(Ansi(name)), Scratch.Join(name));
  EXPECT_FALSE(FileExists64(Ansi(name)));
}

TEST_F(FileFactsTest, DirExistsForFoldersOnly) {
  ASSERT_TRUE(MakeFolder(Scratch.Join(L"BIN")));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"file.txt"), "x"));
  EXPECT_TRUE(DirExists64(Ansi(L"BIN")));
  EXPECT_TRUE(DirExists64(Ansi(L"BIN\\")));
  EXPECT_TRUE(DirExists64(WideToAnsi(Scratch.Path())));
  EXPECT_FALSE(DirExists64(Ansi(L"file.txt")));
  // A trailing backslash is accepted after a folder but must not make a file pass for one.
  EXPECT_FALSE(DirExists64(Ansi(L"file.txt\\")));
  EXPECT_FALSE(DirExists64(Ansi(L"missing")));
  EXPECT_FALSE(DirExists64(Ansi(L"missing\\")));
  EXPECT_FALSE(DirExists64(""));
}

TEST_F(FileFactsTest, DirExistsOfHiddenFoldersAtTheLongPathBoundary) {
  // Up to 200 characters the folder test sees hidden folders; above, the listing passes them over.
  // The limit counts the path as given, a trailing backslash included.
  struct Case {
    size_t Length;
    bool Hidden;
    bool Expected;
    bool ExpectedWithBackslash;
  };
  // The hidden folder of 200 characters shows the switch: as given it is within the limit and
  // found, but with a backslash it counts 201 and is not. At 199 the backslash only brings it to
  // 200, so both forms are found. Visible folders are found at every length.
  const std::vector<Case> cases = {
      {200, false, true, true}, {201, false, true, true},  {300, false, true, true},
      {199, true, true, true},  {200, true, true, false},  {201, true, false, false},
      {300, true, false, false},
  };
  // One letter for each case, so the table may not outgrow this string. The two folders of 200
  // characters would otherwise be the same one, and creating it again would fail.
  const wchar_t* letters = L"abcdefg";
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.Length) + (c.Hidden ? " hidden" : ""));
    const std::wstring folder = MakeFolderOfLength(c.Length, std::wstring(1, letters[i]));
    ASSERT_EQ(folder.size(), c.Length);
    if (c.Hidden) {
      // Only the deepest folder is hidden; the ones above it stay visible.
      ASSERT_TRUE(SetFileAttributesW(LongPathForm(folder).c_str(), FILE_ATTRIBUTE_HIDDEN));
    }
    EXPECT_EQ(DirExists64(WideToAnsi(folder)), c.Expected);
    EXPECT_EQ(DirExists64(WideToAnsi(folder + L"\\")), c.ExpectedWithBackslash);
  }
}

TEST_F(FileFactsTest, FileSize) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"empty.txt"), ""));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"five.txt"), "12345"));
  EXPECT_EQ(GetFileSize64(Ansi(L"empty.txt")), 0);
  EXPECT_EQ(GetFileSize64(Ansi(L"five.txt")), 5);
  // -1 keeps a missing file apart from an empty one, whose size is 0.
  EXPECT_EQ(GetFileSize64(Ansi(L"missing.txt")), -1);
  EXPECT_EQ(GetFileSize64(Ansi(L"missing\\five.txt")), -1);
}

TEST_F(FileFactsTest, FileSizeBeyondFourGibibytes) {
  // A sparse file: the size counts, not the disk space.
  const std::wstring path = Scratch.Join(L"big.bin");
  // 5368709127 bytes. If the upper 32 bits were lost, the size would read as 1073741831. The
  // int64_t matters, as 5 << 30 does not fit in an int.
  const int64_t size = (int64_t{5} << 30) + 7;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER end{};
  end.QuadPart = size;
  const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  // Closed before the assertion, which would leave the test at once and keep the file open without
  // sharing.
  CloseHandle(file);
  ASSERT_TRUE(sized);
  EXPECT_EQ(GetFileSize64(WideToAnsi(path)), size);
}

TEST_F(FileFactsTest, FileDateIsTheLocalWriteTimeAtTwoSeconds) {
  // The tests run with TZ=UTC, so local time is UTC.
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"odd.txt"), "x"));
  ASSERT_TRUE(SetWriteTimeUtc(Scratch.Join(L"odd.txt"), 2021, 6, 15, 10, 20, 31));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"even.txt"), "x"));
  ASSERT_TRUE(SetWriteTimeUtc(Scratch.Join(L"even.txt"), 2024, 2, 29, 23, 59, 58));
  // Before 1980 there is no DOS date-time; the value read is the earliest one.
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"old.txt"), "x"));
  ASSERT_TRUE(SetWriteTimeUtc(Scratch.Join(L"old.txt"), 1975, 3, 1, 12, 0, 0));

  EXPECT_EQ(DateTimeText(GetFileDate64(Ansi(L"odd.txt"))), "2021-06-15 10:20:30");
  EXPECT_EQ(DateTimeText(GetFileDate64(Ansi(L"even.txt"))), "2024-02-29 23:59:58");
  EXPECT_EQ(DateTimeText(GetFileDate64(Ansi(L"old.txt"))), "1980-01-01 00:00:00");
  // 0 means no file, and differs from the 1980 date given for a file that is too old.
  EXPECT_EQ(GetFileDate64(Ansi(L"missing.txt")), 0);
  EXPECT_EQ(GetFileDate64(Ansi(L"missing\\odd.txt")), 0);
}

TEST_F(FileFactsTest, FactsOfAFileHeldOpenByAnotherProgram) {
  // The facts come from the directory entry; a file in use without sharing must not hide them.
  const std::wstring path = Scratch.Join(L"KvelaGen.exe");
  ASSERT_TRUE(WriteFileBytes(path, "1234567"));
  ASSERT_TRUE(SetWriteTimeUtc(path, 2023, 11, 5, 8, 9, 10));
  // Share mode 0 refuses any other open for reading or writing, so a size or date obtained by
  // opening the file for reading would fail here.
  HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(FileExists64(WideToAnsi(path)));
  EXPECT_EQ(GetFileSize64(WideToAnsi(path)), 7);
  EXPECT_EQ(DateTimeText(GetFileDate64(WideToAnsi(path))), "2023-11-05 08:09:10");
  CloseHandle(holder);
}

TEST_F(FileFactsTest, LongPaths) {
  // The two lengths lie on either side of the classic 260-character path limit. Their folders, of
  // 190 and 240 characters, also lie on either side of the 200-character limit in the folder test.
  for (const size_t length : {size_t{250}, size_t{300}}) {
    SCOPED_TRACE(length);
    const std::wstring path = MakeFileOfLength(length, "123");
    ASSERT_EQ(path.size(), length);
    ASSERT_TRUE(SetWriteTimeUtc(path, 2022, 1, 2, 3, 4, 6));
    const std::string ansi = WideToAnsi(path);
    const std::string folder = ansi.substr(0, ansi.rfind('\\'));
    EXPECT_TRUE(FileExists64(ansi));
    EXPECT_TRUE(FileExists64(path));
    EXPECT_FALSE(FileExists64(ansi + "x"));
    EXPECT_TRUE(DirExists64(folder));
    EXPECT_TRUE(DirExists64(folder + "\\"));
    EXPECT_FALSE(DirExists64(ansi));
    EXPECT_EQ(GetFileSize64(ansi), 3);
    EXPECT_EQ(GetFileSize64(ansi + "x"), -1);
    EXPECT_EQ(DateTimeText(GetFileDate64(ansi)), "2022-01-02 03:04:06");
    EXPECT_EQ(GetFileDate64(ansi + "x"), 0);
  }
}

}  // namespace
