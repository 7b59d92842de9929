/*
 * Checks what the look-ups report about files and folders (presence, size, date, attributes,
 * links, identity) against real entries in a scratch folder. The tests create entries by their
 * wide paths, because some names do not fit the 8-bit code page, and then ask mostly through the
 * 8-bit form of the same path. Expected dates have even seconds, since DOS date-times count in
 * steps of two. Missing entries are asked about as well, because each look-up has its own value
 * for "not there".
 */
#include "fs/win/file_facts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/dos_date_time.h"
#include "fs/win/find64.h"
#include "host_file_tools.h"
#include "long_path_tree.h"
#include "support/win/host_alias.h"
#include "support/win/scratch_folder.h"
#include "paths/long_path.h"
#include "text/win/ansi.h"

namespace {

// Makes the last level only, so the parent must exist. The long form of the path lets this work
// beyond the usual Windows length limit. A folder that is already there also gives false.
bool MakeFolder(const std::wstring& path) { return CreateDirectoryW(LongPathForm(path).c_str(), nullptr) != FALSE; }

// Without a backslash rfind gives npos, and adding 1 wraps it to 0, so the whole text is returned.
// For "C:\a\b.txt" the last backslash is at 4 and the name starts at 5.
std::string ExtractNameOf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

std::wstring CurrentFolder() {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 2, buffer);
  // The length does not count the closing zero. It is 0 when the call fails, which gives an empty
  // string.
  return std::wstring(buffer, length);
}

// The test framework builds a new fixture for each test, so entries made by one test are not in
// the way of another.
class FileFactsTest : public ::testing::Test {
protected:
  // Letters the code page lacks come out as "?", so the result may no longer spell the entry's
  // real name.
  std::string Ansi(const std::wstring& name) const { return WideToAnsi(Scratch.Join(name)); }

  ScratchFolder Scratch;
};

// A listing call would take "*.exe" as a pattern and find KvelaGen.exe, so the look-up has to
// refuse wildcards itself.
TEST_F(FileFactsTest, FileExistsForFilesAndFolders) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"KvelaGen.exe"), "MZ"));
  ASSERT_TRUE(MakeFolder(Scratch.Join(L"BIN")));
  struct Case {
    std::wstring Name;
    bool Expected;
  };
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
    // The 8-bit and the wide form must give the same answer for each name.
    EXPECT_EQ(FileExists64(Ansi(c.Name)), c.Expected) << WideToAnsi(c.Name);
    EXPECT_EQ(FileExists64(Scratch.Join(c.Name)), c.Expected) << WideToAnsi(c.Name);
  }
  // An empty path names nothing; it must not be taken for the current folder.
  EXPECT_FALSE(FileExists64(std::string()));
  EXPECT_FALSE(FileExists64(std::wstring()));
}

TEST_F(FileFactsTest, NamesOutsideTheCodePage) {
  // The 8-bit path holds "?" for the lost letter. It reaches the file through the entry's wide name;
  // as a pattern "?" would match the decoys too, whichever the listing returns first.
  const std::wstring lossy = Scratch.Join(L"m\u0101ja.txt");
  ASSERT_TRUE(WriteFileBytes(lossy, "1234567"));
  ASSERT_TRUE(SetWriteTimeUtc(lossy, 2020, 5, 6, 7, 8, 10));
  // The decoys hold 5 bytes and the wanted file 7, so a size of 7 further down proves that the
  // right entry was reached.
  for (const wchar_t* decoy : {L"m_ja.txt", L"mAja.txt", L"m1ja.txt", L"m\u4E2Dja.txt"}) {
    ASSERT_TRUE(WriteFileBytes(Scratch.Join(decoy), "decoy"));
  }
  const std::string ansi = Ansi(L"m\u0101ja.txt");
  ASSERT_EQ(ExtractNameOf(ansi), "m?ja.txt");

  EXPECT_TRUE(FileExists64(lossy));
  EXPECT_FALSE(FileExists64(ansi));
  EXPECT_EQ(GetEntrySize64(ansi).Size, -1);  // the directory look-up takes names, not patterns

  // FindWideEntry64 fills both: the record of the entry it found and the full wide path, with the
  // real letter back in place of "?". NameLossy tells that the 8-bit name cannot be turned back
  // into the wide one.
  TSearchRec64 rec;
  std::wstring wide;
  ASSERT_TRUE(FindWideEntry64(ansi, rec, wide));
  EXPECT_EQ(wide, lossy);
  EXPECT_EQ(rec.WideName, L"m\u0101ja.txt");
  EXPECT_TRUE(rec.NameLossy);

  // These look-ups go through the wide name and so succeed where FileExists64 and GetEntrySize64
  // did not with the same 8-bit path.
  EXPECT_EQ(GetFileSize64(ansi), 7);
  EXPECT_EQ(DateTimeText(GetFileDate64(ansi)), "2020-05-06 07:08:10");
  const TFileFacts facts = GetFileFacts64(ansi, false);
  EXPECT_TRUE(facts.Found);
  EXPECT_EQ(facts.Size, 7);
  EXPECT_EQ(facts.DosTime, PackDosDateTime(2020, 5, 6, 7, 8, 10));

  // After a failed search the wide path is still set, to the plain conversion of the 8-bit path. A
  // caller therefore has to go by the return value and not by whether the path is empty.
  const std::string missing = Ansi(L"m\u0101jb.txt");
  EXPECT_FALSE(FindWideEntry64(missing, rec, wide));
  EXPECT_EQ(wide, AnsiToWide(missing));
  EXPECT_EQ(GetFileSize64(missing), -1);
  EXPECT_EQ(GetFileDate64(missing), 0);
}

TEST_F(FileFactsTest, LostNameWithAFreeStandingAccentIsMatchedByItsExtension) {
  // U+00B4 is in the code page (0xB4); a pattern holding it may not match what it stood for, so the
  // entries of the same extension are compared instead.
  const std::wstring lossy = Scratch.Join(L"\u0101\u00B4.dat");
  ASSERT_TRUE(WriteFileBytes(lossy, "12"));
  // The decoy has the same extension, but its 8-bit name starts with \xB4 where the wanted one has
  // "?". Matching the extension alone could pick it, and the size would then be 5 and not 2.
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"\u00B4\u00B4.dat"), "decoy"));
  const std::string ansi = Ansi(L"\u0101\u00B4.dat");
  ASSERT_EQ(ExtractNameOf(ansi), "?\xB4.dat");
  TSearchRec64 rec;
  std::wstring wide;
  ASSERT_TRUE(FindWideEntry64(ansi, rec, wide));
  EXPECT_EQ(wide, lossy);
  EXPECT_EQ(GetFileSize64(ansi), 2);
  EXPECT_FALSE(FindWideEntry64(Ansi(L"\u0101\u00B4.txt"), rec, wide));  // another extension
}

TEST_F(FileFactsTest, FactsOfTheDirectoryEntry) {
  const std::wstring path = Scratch.Join(L"facts.bin");
  ASSERT_TRUE(WriteFileBytes(path, "123456789"));
  ASSERT_TRUE(SetWriteTimeUtc(path, 2019, 12, 31, 23, 59, 59));
  // Set after the contents, because a read-only file can no longer be opened for writing.
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  const std::wstring plain = Scratch.Join(L"plain.bin");
  ASSERT_TRUE(WriteFileBytes(plain, ""));
  ASSERT_TRUE(SetFileAttributesW(plain.c_str(), FILE_ATTRIBUTE_NORMAL));

  const TFileFacts facts = GetFileFacts64(WideToAnsi(path), true);
  EXPECT_TRUE(facts.Found);
  EXPECT_EQ(facts.Size, 9);
  // 59 seconds cannot be stored in steps of two, so the value goes down to 58.
  EXPECT_EQ(facts.DosTime, PackDosDateTime(2019, 12, 31, 23, 59, 58));
  // Masked because the system may set other bits on a new file, such as the archive bit.
  EXPECT_EQ(facts.Attr & (faReadOnly | faHidden | faDirectory), faReadOnly | faHidden);
  const TFileFacts plainFacts = GetFileFacts64(WideToAnsi(plain), true);
  EXPECT_TRUE(plainFacts.Found);
  EXPECT_EQ(plainFacts.Size, 0);
  // FILE_ATTRIBUTE_NORMAL only says that no other attribute is set, and the facts do not pass that
  // bit on.
  EXPECT_EQ(plainFacts.Attr & faNormal, 0u);

  const TEntrySize entry = GetEntrySize64(WideToAnsi(path));
  EXPECT_EQ(entry.Size, 9);
  EXPECT_EQ(DateTimeText(entry.Date), "2019-12-31 23:59:58");
  EXPECT_EQ(entry.Attr & (faReadOnly | faHidden), faReadOnly | faHidden);
  EXPECT_EQ(GetEntrySize64(WideToAnsi(plain)).Size, 0);

  // A missing file has size -1, because 0 is a real size, as plain.bin shows. Found is the field
  // that tells the two apart for the time and the attributes.
  const TFileFacts missing = GetFileFacts64(Ansi(L"missing.bin"), true);
  EXPECT_FALSE(missing.Found);
  EXPECT_EQ(missing.Size, -1);
  EXPECT_EQ(missing.DosTime, 0u);
  EXPECT_EQ(missing.Attr, 0u);
  const TEntrySize missingEntry = GetEntrySize64(Ansi(L"missing.bin"));
  EXPECT_EQ(missingEntry.Size, -1);
  EXPECT_EQ(missingEntry.Date, 0);
  EXPECT_EQ(missingEntry.Attr, 0u);
  // Windows does not delete read-only files, so the attribute is taken off once the facts have
  // been read.
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FileFactsTest, CanEnterFolderPutsTheCurrentFolderBack) {
  ASSERT_TRUE(MakeFolder(Scratch.Join(L"BIN")));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"file.txt"), "x"));
  const std::wstring before = CurrentFolder();
  struct Case {
    std::string Path;
    bool Expected;
  };
  const std::vector<Case> cases = {
      {Ansi(L"BIN"), true}, {Ansi(L"BIN\\"), true}, {Ansi(L"file.txt"), false}, {Ansi(L"missing"), false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanEnterFolder(c.Path), c.Expected) << c.Path;
    // Checked after failures too. The current folder belongs to the whole process: left changed,
    // it would alter what relative paths mean and keep Windows from deleting the folder.
    EXPECT_EQ(CurrentFolder(), before) << c.Path;
  }
}

TEST_F(FileFactsTest, IsLinkFolderOnlyForLinks) {
  const std::wstring target = Scratch.MakeFolder(L"target");
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"file.txt"), "x"));
  // A plain folder, a file and a missing name all give false, so the result alone does not tell
  // whether the entry exists.
  EXPECT_FALSE(IsLinkFolder(WideToAnsi(target)));
  EXPECT_FALSE(IsLinkFolder(Ansi(L"file.txt")));
  EXPECT_FALSE(IsLinkFolder(Ansi(L"missing")));
  const host_file_tools::TFolderLink link(Scratch.Join(L"link"), target);
  ASSERT_TRUE(link.IsMade()) << "this test needs a folder link (a junction, or a host symbolic link under Wine)";
  EXPECT_TRUE(IsLinkFolder(Ansi(L"link")));
  // A link to a folder still counts as a folder, so code that must not follow links has to ask
  // IsLinkFolder as well.
  EXPECT_TRUE(DirExists64(Ansi(L"link")));
}

TEST_F(FileFactsTest, IsLinkEntryForLinksByAnyFormOfTheirPath) {
  const std::wstring target = Scratch.MakeFolder(L"target");
  ASSERT_TRUE(WriteFileBytes(target + L"\\inside.txt", "x"));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"file.txt"), "x"));
  Scratch.MakeFolder(L"hidden");
  // Hidden and system are attributes a plain folder can have; they must not be mistaken for the
  // mark of a link.
  ASSERT_TRUE(SetFileAttributesW(Scratch.Join(L"hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  const host_file_tools::TFolderLink link(Scratch.Join(L"link"), target);
  ASSERT_TRUE(link.IsMade()) << "this test needs a folder link (a junction, or a host symbolic link under Wine)";
  // The link below this folder has a path of 305 characters, beyond the usual Windows limit of
  // 260.
  const std::wstring deep = FolderOfLength(Scratch, 300, L'd');
  const host_file_tools::TFolderLink deepLink(deep + L"\\link", target);
  ASSERT_TRUE(deepLink.IsMade()) << "this test needs a folder link on a long path";
  struct Case {
    std::wstring Path;
    bool Link;
  };
  // A trailing backslash or a "\\?\" prefix still asks about the link itself, while a further name
  // behind it asks about the entry inside the target. The first three characters of the scratch
  // path are taken as the root of its drive, which is no link either.
  const std::vector<Case> cases = {
      {Scratch.Join(L"link"), true},
      {Scratch.Join(L"link\\"), true},
      {L"\\\\?\\" + Scratch.Join(L"link"), true},
      {deep + L"\\link", true},
      {Scratch.Join(L"link\\inside.txt"), false},  // a file behind a link is a file
      {target, false},
      {Scratch.Join(L"hidden"), false},
      {Scratch.Join(L"file.txt"), false},
      {Scratch.Join(L"missing"), false},
      {Scratch.Path().substr(0, 3), false},
      {std::wstring(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLinkEntry(c.Path), c.Link) << WideToAnsi(c.Path);
}

// One file by its names: another letter case, a link to its folder, the drive that maps the host's
// root. A copy of the same bytes is another file.
TEST_F(FileFactsTest, SameFileByAnyOfItsNames) {
  // The accented capital matters: one case below spells it in lower case, so the match cannot rest
  // on ASCII letters alone.
  const std::wstring folder = Scratch.MakeFolder(L"Účetní");
  const std::wstring file = folder + L"\\KvelaClient.ini";
  ASSERT_TRUE(WriteFileBytes(file, "[dirs]\r\n"));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"copy.ini"), "[dirs]\r\n"));
  const host_file_tools::TFolderLink link(Scratch.Join(L"link"), folder);
  ASSERT_TRUE(link.IsMade()) << "this test needs a folder link (a junction, or a host symbolic link under Wine)";
  const std::wstring alias = HostAliasOf(folder);
  ASSERT_FALSE(alias.empty()) << HostAliasRequirement;
  struct Case {
    std::wstring Other;
    bool Same;
  };
  const std::vector<Case> cases = {
      {file, true},
      {Scratch.Join(L"účetní\\kvelaclient.INI"), true},
      {Scratch.Join(L"link\\KvelaClient.ini"), true},
      {alias + L"\\KvelaClient.ini", true},
      {Scratch.Join(L"copy.ini"), false},
      {folder, false},
      {folder + L"\\missing.ini", false},
  };
  const std::string path = WideToAnsi(file);
  for (const Case& c : cases) {
    // Asked in both orders, because the answer must not depend on which path comes first.
    EXPECT_EQ(SameFile64(path, WideToAnsi(c.Other)), c.Same) << WideToUtf8(c.Other);
    EXPECT_EQ(SameFile64(WideToAnsi(c.Other), path), c.Same) << WideToUtf8(c.Other);
  }
  // Two equal paths are not enough: without an entry behind them there is no file to be the same.
  EXPECT_FALSE(SameFile64(WideToAnsi(folder + L"\\missing.ini"), WideToAnsi(folder + L"\\missing.ini")));
}

TEST_F(FileFactsTest, DirExistsForFoldersOnly) {
  ASSERT_TRUE(MakeFolder(Scratch.Join(L"BIN")));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"file.txt"), "x"));
  EXPECT_TRUE(DirExists64(Ansi(L"BIN")));
  // A trailing backslash changes nothing for a folder, and it does not turn file.txt into one
  // either.
  EXPECT_TRUE(DirExists64(Ansi(L"BIN\\")));
  EXPECT_TRUE(DirExists64(WideToAnsi(Scratch.Path())));
  EXPECT_FALSE(DirExists64(Ansi(L"file.txt")));
  EXPECT_FALSE(DirExists64(Ansi(L"file.txt\\")));
  EXPECT_FALSE(DirExists64(Ansi(L"missing")));
  EXPECT_FALSE(DirExists64(Ansi(L"missing\\")));
  EXPECT_FALSE(DirExists64(""));
}

TEST_F(FileFactsTest, DirExistsOfHiddenFoldersAtTheLongPathBoundary) {
  // Up to the long-path limit the folder test sees hidden folders; above, the listing passes them over.
  // The limit counts the path as given, a trailing backslash included.
  constexpr size_t limit = kLongPathLimit;
  struct Case {
    size_t Length;
    bool Hidden;
    bool Expected;
    bool ExpectedWithBackslash;
  };
  // A hidden folder one below the limit is still seen with a backslash, which brings the path
  // exactly to the limit. At the limit itself the backslash makes it one too long, so the answer
  // turns to false. Folders that are not hidden are found at each of these lengths.
  const std::vector<Case> cases = {
      {limit, false, true, true},    {limit + 1, false, true, true},  {300, false, true, true},
      {limit - 1, true, true, true}, {limit, true, true, false},      {limit + 1, true, false, false},
      {300, true, false, false},
  };
  // One letter for each of the seven cases gives each its own folder, so one that was hidden for
  // an earlier case is not met again. A new case needs a new letter.
  const wchar_t* letters = L"abcdefg";
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.Length) + (c.Hidden ? " hidden" : ""));
    const std::wstring folder = FolderOfLength(Scratch, c.Length, letters[i]);
    // One character more or less would put the case on the other side of the limit.
    ASSERT_EQ(folder.size(), c.Length);
    if (c.Hidden) {
      // Hides the last folder only. The long form is needed because some of these paths are too
      // long for the plain call.
      ASSERT_TRUE(SetFileAttributesW(LongPathForm(folder).c_str(), FILE_ATTRIBUTE_HIDDEN));
    }
    EXPECT_EQ(DirExists64(WideToAnsi(folder)), c.Expected);
    EXPECT_EQ(DirExists64(WideToAnsi(folder + L"\\")), c.ExpectedWithBackslash);
  }
}

TEST_F(FileFactsTest, FileSize) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"empty.txt"), ""));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"five.txt"), "12345"));
  // An empty file gives 0 and a missing one -1; a missing parent folder gives -1 as well.
  EXPECT_EQ(GetFileSize64(Ansi(L"empty.txt")), 0);
  EXPECT_EQ(GetFileSize64(Ansi(L"five.txt")), 5);
  EXPECT_EQ(GetFileSize64(Ansi(L"missing.txt")), -1);
  EXPECT_EQ(GetFileSize64(Ansi(L"missing\\five.txt")), -1);
}

TEST_F(FileFactsTest, FileSizeBeyondFourGibibytes) {
  // A sparse file: the size counts, not the disk space.
  const std::wstring path = Scratch.Join(L"big.bin");
  // This is 5368709127. Cut to its lower 32 bits it would read 1073741831, so a look-up that drops
  // the upper half is caught. The 5 has to be 64 bits wide before the shift, or the product would
  // not fit an int.
  const int64_t size = (int64_t{5} << 30) + 7;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER end{};
  end.QuadPart = size;
  // Moving the pointer past the end does not change the file; SetEndOfFile then makes that
  // position its new size.
  const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  // Closed before the check, so a failed step leaves no open handle and the directory entry can
  // show the final size.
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

  // 31 seconds go down to 30, while 58 is even and stays. The file from 1975 gets the first DOS
  // date, which keeps it apart from a missing file with its date of 0.
  EXPECT_EQ(DateTimeText(GetFileDate64(Ansi(L"odd.txt"))), "2021-06-15 10:20:30");
  EXPECT_EQ(DateTimeText(GetFileDate64(Ansi(L"even.txt"))), "2024-02-29 23:59:58");
  EXPECT_EQ(DateTimeText(GetFileDate64(Ansi(L"old.txt"))), "1980-01-01 00:00:00");
  EXPECT_EQ(GetFileDate64(Ansi(L"missing.txt")), 0);
  EXPECT_EQ(GetFileDate64(Ansi(L"missing\\odd.txt")), 0);
}

TEST_F(FileFactsTest, FactsOfAFileHeldOpenByAnotherProgram) {
  // The facts come from the directory entry; a file in use without sharing must not hide them.
  const std::wstring path = Scratch.Join(L"KvelaGen.exe");
  ASSERT_TRUE(WriteFileBytes(path, "1234567"));
  ASSERT_TRUE(SetWriteTimeUtc(path, 2023, 11, 5, 8, 9, 10));
  // A share mode of 0 makes other attempts to open the file for reading fail while this handle
  // lives, so a look-up that opened the file would find nothing.
  HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(FileExists64(WideToAnsi(path)));
  EXPECT_EQ(GetFileSize64(WideToAnsi(path)), 7);
  EXPECT_EQ(DateTimeText(GetFileDate64(WideToAnsi(path))), "2023-11-05 08:09:10");
  // Until this handle is closed, the file cannot be deleted.
  CloseHandle(holder);
}

TEST_F(FileFactsTest, LongPaths) {
  // 250 lies below the usual Windows limit of 260 characters, 300 and 400 above it. The answers
  // must be the same on both sides.
  for (const size_t length : {size_t{250}, size_t{300}, size_t{400}}) {
    SCOPED_TRACE(length);
    const std::wstring path = FileOfLength(Scratch, length, "123");
    ASSERT_EQ(path.size(), length);
    ASSERT_TRUE(SetWriteTimeUtc(path, 2022, 1, 2, 3, 4, 6));
    const std::string ansi = WideToAnsi(path);
    // Cut before the last backslash, so this is the folder that holds the file, without a trailing
    // backslash.
    const std::string folder = ansi.substr(0, ansi.rfind('\\'));
    EXPECT_TRUE(FileExists64(ansi));
    EXPECT_TRUE(FileExists64(path));
    // One letter more gives a name that no entry has, which shows that a long path is compared to
    // its very end and not cut short.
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
