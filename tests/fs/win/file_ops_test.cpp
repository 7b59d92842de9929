/*
 * Runs the copy, folder and deletion functions against real files and then inspects the disk,
 * because a return value alone does not show what was lost or left behind. Each test builds its
 * entries in its own scratch folder, calls the function and compares content, attributes or folder
 * listings. MakeHardTree supplies the awkward trees for the deletion tests. Handles, links and
 * write blocks are held by local objects, so their scope decides how long the obstacle lasts.
 * Several functions take names in the ANSI code page, while CopyFile64 and DeleteExactFile64 take
 * wide ones.
 */
#include "fs/win/file_ops.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/win/file_facts.h"
#include "host_file_tools.h"
#include "long_path_tree.h"
#include "support/win/scratch_folder.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "text/win/ansi.h"

namespace {

using host_file_tools::TFolderLink;
using host_file_tools::TUnwritableFile;

class FileOpsTest : public ::testing::Test {
protected:
  // Only for names that the code page can hold: other characters are lost in the conversion.
  std::string Ansi(const std::wstring& name) const { return WideToAnsi(Scratch.Join(name)); }
  ScratchFolder Scratch;
};

// ---- copy ----

TEST_F(FileOpsTest, CopyReplacesTheTargetAndKeepsTimeAndAttributes) {
  const std::wstring source = Scratch.Join(L"source.bin");
  ASSERT_TRUE(WriteFileBytes(source, "new content"));
  // The odd second matters: the file date counts in steps of two seconds, so 9 is expected back as
  // 8 below.
  ASSERT_TRUE(SetWriteTimeUtc(source, 2022, 3, 4, 5, 6, 9));
  ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  for (const std::wstring& target : {Scratch.Join(L"existing.bin"), Scratch.Join(L"new.bin")}) {
    SCOPED_TRACE(WideToAnsi(target));
    if (target.ends_with(L"existing.bin")) {
      // 27 bytes against the 11 of the source: a copy that did not cut the old file short would
      // leave a tail and fail both the content and the size check.
      ASSERT_TRUE(WriteFileBytes(target, "an older and longer content"));
    }
    ASSERT_TRUE(CopyFile64(source, target));
    EXPECT_EQ(ReadFileBytes(target), "new content");
    EXPECT_EQ(GetFileSize64(WideToAnsi(target)), 11);
    EXPECT_EQ(GetFileDate64(WideToAnsi(target)), GetFileDate64(WideToAnsi(source)));
    EXPECT_EQ(DateTimeText(GetFileDate64(WideToAnsi(target))), "2022-03-04 05:06:08");
  }
  // Wine keeps the attributes only on a new target (Windows on a replaced one as well).
  EXPECT_EQ(AttributesOf(Scratch.Join(L"new.bin")) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
            DWORD{FILE_ATTRIBUTE_HIDDEN});
  // A copy of a read-only source is read-only.
  ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CopyFile64(source, Scratch.Join(L"readonly.bin")));
  EXPECT_EQ(AttributesOf(Scratch.Join(L"readonly.bin")) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
}

TEST_F(FileOpsTest, CopyFailsOntoAReadOnlyTargetAndLeavesIt) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"source.bin"), "new"));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"target.bin"), "kept"));
  const TUnwritableFile readOnly(Scratch.Join(L"target.bin"));
  // Confirms first that the obstacle works. Without this, a copy that succeeds could not be told
  // from a target that was never protected.
  ASSERT_TRUE(readOnly.Refuses()) << "this test needs a file that refuses writes (the read-only bit, or under Wine "
                                     "an immutable file: chattr +i on the host)";
  EXPECT_FALSE(CopyFile64(Scratch.Join(L"source.bin"), Scratch.Join(L"target.bin")));
  EXPECT_EQ(ReadFileBytes(Scratch.Join(L"target.bin")), "kept");
}

TEST_F(FileOpsTest, CopyFailsOntoATargetInUseAndFromAMissingSource) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"source.bin"), "new"));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"busy.bin"), "kept"));
  {
    // The holder lives only in this block. It has to be closed before the content is read back,
    // since it shares the file with nobody.
    const TKernelHandle holder = OpenWithoutSharing(Scratch.Join(L"busy.bin"));
    ASSERT_TRUE(holder);
    EXPECT_FALSE(CopyFile64(Scratch.Join(L"source.bin"), Scratch.Join(L"busy.bin")));
  }
  EXPECT_EQ(ReadFileBytes(Scratch.Join(L"busy.bin")), "kept");
  // The target is free by now, so this shows that a missing source is noticed before the target is
  // emptied.
  EXPECT_FALSE(CopyFile64(Scratch.Join(L"missing.bin"), Scratch.Join(L"busy.bin")));
  EXPECT_EQ(ReadFileBytes(Scratch.Join(L"busy.bin")), "kept");
  EXPECT_FALSE(CopyFile64(Scratch.Join(L"source.bin"), Scratch.Join(L"missing\\target.bin")));
}

TEST_F(FileOpsTest, CopyByWideNamesOutsideTheCodePage) {
  const std::wstring source = Scratch.Join(L"\u4E2D\u6587.txt");
  ASSERT_TRUE(WriteFileBytes(source, "wide"));
  const std::wstring target = Scratch.MakeFolder(L"m\u0101ja") + L"\\\u4E2D\u6587.txt";
  ASSERT_TRUE(CopyFile64(source, target));
  EXPECT_EQ(ReadFileBytes(target), "wide");
}

TEST_F(FileOpsTest, CopyOnLongPathsWithThePrefixTheCallerAdds) {
  for (const size_t length : {size_t{250}, size_t{300}, size_t{400}}) {
    SCOPED_TRACE(length);
    ScratchFolder scratch;
    const std::wstring source = FileOfLength(scratch, length, "long");
    // The folder, a backslash and 20 letters add up to the wanted length: for 300 that is 279 + 1
    // + 20.
    const std::wstring target = FolderOfLength(scratch, length - 21, L't') + L"\\" + std::wstring(20, L'c');
    ASSERT_EQ(target.size(), length);
    // CopyFile64 is given paths already passed through LongPathW, whereas GetFileSize64 below gets
    // the plain path even at 400 characters.
    ASSERT_TRUE(CopyFile64(LongPathW(source), LongPathW(target)));
    EXPECT_EQ(ReadFileBytes(target), "long");
    EXPECT_EQ(GetFileSize64(WideToAnsi(target)), 4);
  }
}

// ---- single steps ----

TEST_F(FileOpsTest, SingleStepsReportThePlatformsAnswer) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"file.txt"), "x"));
  ASSERT_TRUE(SetFileAttributesW(Scratch.Join(L"file.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(ClearReadOnly64(Ansi(L"file.txt")));
  EXPECT_EQ(AttributesOf(Scratch.Join(L"file.txt")) & FILE_ATTRIBUTE_READONLY, 0u);
  // Clearing a bit that is already clear counts as success; only the missing file fails.
  EXPECT_TRUE(ClearReadOnly64(Ansi(L"file.txt")));
  EXPECT_FALSE(ClearReadOnly64(Ansi(L"missing.txt")));

  EXPECT_TRUE(CreateDir64(Ansi(L"one")));
  // An existing folder is a failure here, unlike with ForceDirs64. The next call fails because its
  // parent "two" is missing: one call makes one level.
  EXPECT_FALSE(CreateDir64(Ansi(L"one")));
  EXPECT_FALSE(CreateDir64(Ansi(L"two\\three")));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"one\\inside.txt"), "x"));
  // A folder with content is refused, so the file has to go before the folder can.
  EXPECT_FALSE(RemoveDir64(Ansi(L"one")));
  EXPECT_TRUE(DeleteFile64(Ansi(L"one\\inside.txt")));
  EXPECT_FALSE(DeleteFile64(Ansi(L"one\\inside.txt")));
  EXPECT_TRUE(RemoveDir64(Ansi(L"one")));
  EXPECT_FALSE(Exists(Scratch.Join(L"one")));

  // Long paths get the prefix.
  const std::string longFolder = WideToAnsi(FolderOfLength(Scratch, 280, L'l'));
  // 280 characters plus "\sub" make 284, beyond MAX_PATH (260), and the caller passes no prefix.
  EXPECT_TRUE(CreateDir64(longFolder + "\\sub"));
  EXPECT_TRUE(DirExists64(longFolder + "\\sub"));
  EXPECT_TRUE(RemoveDir64(longFolder + "\\sub"));
  EXPECT_FALSE(DirExists64(longFolder + "\\sub"));
}

// ---- folders ----

TEST_F(FileOpsTest, ForceDirs) {
  const std::wstring existing = Scratch.MakeFolder(L"existing");
  ASSERT_TRUE(WriteFileBytes(existing + L"\\keep.txt", "x"));
  // A folder that already exists is a success, with or without a trailing backslash, and its
  // content stays untouched.
  EXPECT_TRUE(ForceDirs64(WideToAnsi(existing)));
  EXPECT_TRUE(ForceDirs64(WideToAnsi(existing) + "\\"));
  EXPECT_EQ(FolderEntryNames(existing), std::vector<std::wstring>{L"keep.txt"});
  EXPECT_TRUE(ForceDirs64("C:\\"));
  // An empty path asks for nothing and is reported as success.
  EXPECT_TRUE(ForceDirs64(""));

  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"file.txt"), "x"));
  // A file stands where a folder is needed, so no level can be made below it. The second call
  // repeats this with a path beyond MAX_PATH.
  EXPECT_FALSE(ForceDirs64(Ansi(L"file.txt\\sub")));
  EXPECT_FALSE(ForceDirs64(Ansi(L"file.txt") + "\\" + std::string(250, 'x')));

  // Chains of levels of 20 letters below the scratch folder, made in one call.
  for (const size_t length : {size_t{150}, size_t{300}, size_t{400}}) {
    for (const bool prefixed : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (prefixed ? " prefixed" : ""));
      std::vector<std::string> levels;
      // The letter and the number give each of the six chains its own top folder, so no run finds
      // levels made by an earlier one.
      std::string path = Ansi(std::wstring(1, prefixed ? L'p' : L'q') + std::to_wstring(length));
      // Adds levels of 21 characters, backslash included, until at most 41 remain for the last
      // one. From a start of 60 and a length of 150 the path grows to 81, 102 and 123; then 27
      // remain, a backslash and 26 letters. The start must be shorter than the length, as the
      // subtraction is unsigned.
      while (length - path.size() > 41) {
        levels.push_back(path);
        path.append(1, '\\').append(20, static_cast<char>('a' + levels.size() % 26));
      }
      levels.push_back(path);
      const size_t rest = length - path.size() - 1;
      path.append(1, '\\').append(rest, 'z');
      levels.push_back(path);
      ASSERT_EQ(path.size(), length);
      // Only the call gets the prefixed form; the levels are checked by their plain paths, so both
      // forms must lead to the same folders.
      const std::string given = prefixed ? std::string("\\\\?\\").append(path) : path;
      EXPECT_TRUE(ForceDirs64(given));
      for (const std::string& level : levels) EXPECT_TRUE(DirExists64(level)) << level.size();
      // Repeats the call on the finished chain, now with a trailing backslash.
      EXPECT_TRUE(ForceDirs64(path + "\\"));
      ASSERT_TRUE(WriteFileBytes(AnsiToWide(path) + L"\\end.txt", "x"));
      EXPECT_TRUE(FileExists64(path + "\\end.txt"));
    }
  }
}

// ---- deletion ----

// A tree with what makes deletion hard: read-only files and folders, hidden and system entries,
// names outside the code page, and paths up to 400 characters.
void MakeHardTree(const std::wstring& root) {
  // A failed ASSERT in these lambdas leaves only the lambda, not MakeHardTree. Callers therefore
  // wrap the whole call in ASSERT_NO_FATAL_FAILURE, which stops the test if the tree is
  // incomplete.
  const auto write = [](const std::wstring& path, DWORD attributes) {
    ASSERT_TRUE(WriteFileBytes(path, "x"));
    if (attributes != 0) {
      ASSERT_TRUE(SetFileAttributesW(LongPathForm(path).c_str(), attributes));
    }
  };
  const auto folder = [](const std::wstring& path, DWORD attributes) {
    ASSERT_TRUE(CreateDirectoryW(LongPathForm(path).c_str(), nullptr));
    if (attributes != 0) {
      ASSERT_TRUE(SetFileAttributesW(LongPathForm(path).c_str(), attributes));
    }
  };
  write(root + L"\\readonly.txt", FILE_ATTRIBUTE_READONLY);
  write(root + L"\\system.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
  write(root + L"\\\u4E2D.txt", FILE_ATTRIBUTE_READONLY);
  write(root + L"\\m\u0101ja", 0);  // no extension
  folder(root + L"\\\u0101", 0);
  write(root + L"\\\u0101\\\u4E2D\u6587.txt", 0);
  folder(root + L"\\ReadOnlyFolder", 0);
  write(root + L"\\ReadOnlyFolder\\inner.txt", FILE_ATTRIBUTE_READONLY);
  // Set only after the inner file is written, so that making the file does not depend on what the
  // bit means for a folder.
  ASSERT_TRUE(SetFileAttributesW(LongPathForm(root + L"\\ReadOnlyFolder").c_str(), FILE_ATTRIBUTE_READONLY));
  std::wstring deep = root;
  // Each pass adds 41 characters. A root of 100 takes eight passes and ends at 428, with hidden
  // folders from 264 on; a root of 300 takes three, 341, 382 and 423, all hidden. The loop tests
  // the length before adding, so the last folder may pass 400.
  for (wchar_t letter = L'a'; deep.size() < 400; ++letter) {
    deep += L"\\" + std::wstring(40, letter);
    // Hidden folders on long paths: the listing-based folder test would pass them over.
    folder(deep, deep.size() > 250 ? FILE_ATTRIBUTE_HIDDEN : 0);
    // A read-only file on every level, with a name outside the code page: no folder of the chain
    // can be removed until its file is found by its wide name and made writable.
    write(deep + L"\\\u4E2D" + std::wstring(1, letter) + L".txt", FILE_ATTRIBUTE_READONLY);
  }
  ASSERT_GE(deep.size(), 400u);
}

TEST_F(FileOpsTest, DeleteTreeEmptiesTheFolderAndKeepsIt) {
  const std::wstring root = Scratch.MakeFolder(L"tree");
  ASSERT_NO_FATAL_FAILURE(MakeHardTree(root));
  EXPECT_TRUE(DeleteTree64(WideToAnsi(root)));
  // DeleteTree64 removes the content but not the folder it is given; DeletePath64 removes both.
  EXPECT_TRUE(Exists(root));
  EXPECT_EQ(FolderEntryNames(root), std::vector<std::wstring>{});
}

TEST_F(FileOpsTest, DeleteTreeOfALongFolder) {
  // The root is already beyond MAX_PATH, so every path in the tree is too.
  const std::wstring root = FolderOfLength(Scratch, 300, L'r');
  ASSERT_NO_FATAL_FAILURE(MakeHardTree(root));
  EXPECT_TRUE(DeleteTree64(WideToAnsi(root)));
  EXPECT_TRUE(Exists(root));
  EXPECT_EQ(FolderEntryNames(root), std::vector<std::wstring>{});
}

TEST_F(FileOpsTest, DeleteTreeKeepsWhatIsInUseAndSaysSo) {
  const std::wstring root = Scratch.MakeFolder(L"tree");
  Scratch.MakeFolder(L"tree\\busy\\deeper");
  ASSERT_TRUE(WriteFileBytes(root + L"\\busy\\deeper\\open.txt", "x"));
  ASSERT_TRUE(WriteFileBytes(root + L"\\busy\\other.txt", "x"));
  ASSERT_TRUE(WriteFileBytes(root + L"\\free.txt", "x"));
  const TKernelHandle holder = OpenWithoutSharing(root + L"\\busy\\deeper\\open.txt");
  ASSERT_TRUE(holder);
  // One file in use makes the result false but must not end the work: free.txt and other.txt still
  // go. Only the open file and the two folders above it stay, since those are not empty.
  EXPECT_FALSE(DeleteTree64(WideToAnsi(root)));
  EXPECT_EQ(FolderEntryNames(root), std::vector<std::wstring>{L"busy"});
  EXPECT_EQ(FolderEntryNames(root + L"\\busy"), std::vector<std::wstring>{L"deeper"});
  EXPECT_TRUE(Exists(root + L"\\busy\\deeper\\open.txt"));
}

TEST_F(FileOpsTest, DeleteTreeNeverFollowsALinkedFolder) {
  const std::wstring target = Scratch.MakeFolder(L"target");
  ASSERT_TRUE(WriteFileBytes(target + L"\\precious.txt", "x"));
  const std::wstring root = Scratch.MakeFolder(L"tree");
  ASSERT_TRUE(WriteFileBytes(root + L"\\file.txt", "x"));
  const TFolderLink link(root + L"\\link", target);
  ASSERT_TRUE(link.IsMade()) << "this test needs a folder link (a junction, or a host symbolic link under Wine)";
  // The result is kept rather than checked at once, because the right answer depends on whether
  // the link itself could be removed.
  const bool emptied = DeleteTree64(WideToAnsi(root));
  EXPECT_EQ(FolderEntryNames(target), std::vector<std::wstring>{L"precious.txt"});
  EXPECT_FALSE(Exists(root + L"\\file.txt"));
  // Where the platform cannot remove the link itself (Wine), the result says that something stayed.
  EXPECT_EQ(emptied, !Exists(root + L"\\link"));
}

TEST_F(FileOpsTest, DeletePathOfAFileOrAFolder) {
  const std::wstring readOnly = Scratch.Join(L"readonly.txt");
  ASSERT_TRUE(WriteFileBytes(readOnly, "x"));
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  // Nothing is checked but the outcome on disk. Windows refuses to delete a read-only file, so the
  // attribute has to be dealt with first.
  DeletePath64(WideToAnsi(readOnly));
  EXPECT_FALSE(Exists(readOnly));

  for (const size_t length : {size_t{120}, size_t{250}, size_t{300}}) {
    SCOPED_TRACE(length);
    // The remainder picks the letter: 120 and 250 both give 16, a 'q', and 300 gives 14, an 'o'.
    const std::wstring root = FolderOfLength(Scratch, length, L'a' + static_cast<wchar_t>(length % 26));
    ASSERT_NO_FATAL_FAILURE(MakeHardTree(root));
    // The root carries the attributes too, as here it must vanish with its content.
    ASSERT_TRUE(SetFileAttributesW(LongPathForm(root).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    // Only the 250 run ends in a backslash, to cover that spelling as well.
    DeletePath64(WideToAnsi(root) + (length == 250 ? "\\" : ""));
    EXPECT_FALSE(Exists(root));
  }

  const std::wstring longFile = FileOfLength(Scratch, 400, "x");
  ASSERT_TRUE(SetFileAttributesW(LongPathForm(longFile).c_str(), FILE_ATTRIBUTE_READONLY));
  DeletePath64(WideToAnsi(longFile));
  EXPECT_FALSE(Exists(longFile));
}

TEST_F(FileOpsTest, DeletePathOfALinkLeavesTheTarget) {
  const std::wstring target = Scratch.MakeFolder(L"target");
  ASSERT_TRUE(WriteFileBytes(target + L"\\precious.txt", "x"));
  const TFolderLink link(Scratch.Join(L"link"), target);
  ASSERT_TRUE(link.IsMade()) << "this test needs a folder link (a junction, or a host symbolic link under Wine)";
  DeletePath64(Ansi(L"link"));
  // Only the target's content is checked, not whether the link is gone.
  EXPECT_EQ(FolderEntryNames(target), std::vector<std::wstring>{L"precious.txt"});
}

TEST_F(FileOpsTest, DeleteExactFileTakesTheNameLiterallyAndOnlyFiles) {
  // "report." and "report " beside a folder and a file that the platform's plain form takes them for.
  const std::wstring folder = Scratch.MakeFolder(L"report");
  ASSERT_TRUE(WriteFileBytes(folder + L"\\inside.txt", "x"));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"data"), "x"));
  // In a plain path Windows drops trailing dots and spaces, so "data." would mean data and "report
  // " the folder report. The writes must keep the names literal as well, or they would hit those
  // neighbours.
  for (const wchar_t* name : {L"report.", L"report ", L"data.", L"data "}) {
    ASSERT_TRUE(WriteFileBytes(Scratch.Join(name), "surplus"));
  }
  const std::wstring readOnly = Scratch.Join(L"readonly.");
  ASSERT_TRUE(WriteFileBytes(readOnly, "x"));
  ASSERT_TRUE(SetFileAttributesW(LongPathForm(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::wstring target = Scratch.MakeFolder(L"target");
  ASSERT_TRUE(WriteFileBytes(target + L"\\precious.txt", "x"));
  const TFolderLink link(Scratch.Join(L"link"), target);
  ASSERT_TRUE(link.IsMade()) << "this test needs a folder link (a junction, or a host symbolic link under Wine)";

  for (const wchar_t* name : {L"report.", L"report ", L"data.", L"data ", L"readonly."}) {
    // The names are passed without a prefix, so DeleteExactFile64 itself has to take them
    // literally. It must also cope with the read-only file.
    EXPECT_TRUE(DeleteExactFile64(Scratch.Join(name))) << WideToUtf8(name);
  }
  // A folder, a link and a missing name are left alone.
  EXPECT_FALSE(DeleteExactFile64(folder));
  EXPECT_FALSE(DeleteExactFile64(Scratch.Join(L"link")));
  EXPECT_FALSE(DeleteExactFile64(Scratch.Join(L"missing")));
  // The neighbours data and report are still there while all five surplus names are gone, which
  // shows that each deletion hit the exact name.
  EXPECT_EQ(FolderEntryNames(Scratch.Path()),
            (std::vector<std::wstring>{L"data", L"link", L"report", L"target"}));
  EXPECT_EQ(FolderEntryNames(folder), std::vector<std::wstring>{L"inside.txt"});
  EXPECT_EQ(FolderEntryNames(target), std::vector<std::wstring>{L"precious.txt"});
}

TEST_F(FileOpsTest, DeleteOfBlanksDoesNothing) {
  // Run inside a folder of our own: a blank path must not come to mean the current folder.
  const std::wstring work = Scratch.MakeFolder(L"work");
  ASSERT_TRUE(WriteFileBytes(work + L"\\keep.txt", "x"));
  wchar_t previous[MAX_PATH * 2];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 2, previous);
  ASSERT_GT(length, 0u);
  // The current folder belongs to the whole process, so it must be set back before the test ends.
  // The loop uses only EXPECT, which does not return early, so a failed check still reaches the
  // restoring call.
  ASSERT_TRUE(SetCurrentDirectoryW(work.c_str()));
  for (const std::string blank : {"", " ", "   ", "\t", " \r\n "}) {
    DeletePath64(blank);
    // Having nothing to delete counts as success; the listing at the end proves that the current
    // folder was not emptied.
    EXPECT_TRUE(DeleteTree64(blank));
  }
  SetCurrentDirectoryW(previous);
  EXPECT_EQ(FolderEntryNames(work), std::vector<std::wstring>{L"keep.txt"});
}

}  // namespace
