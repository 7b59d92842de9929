/*
 * Pins down how paths are cut, joined and expanded as plain text. Most tests run a table of inputs
 * and expected results through one function and print the input when a row fails. The functions
 * treat "\", "/" and in places ":" as separators, and the tables show where they differ.
 * ExpandPath also needs the current folders, which it gets from the ICurrentFolders passed in, so
 * FakeFolders makes its results independent of the machine.
 */
#include "paths/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PathCase {
  std::string path;
  std::string expected;
};

// An empty path stays empty, as a lone backslash would name a root instead. Either separator at
// the end counts as present, so "C:/" is unchanged, but the one added is a backslash.
TEST(AddBackslash, Rules) {
  const std::vector<PathCase> cases = {
      {"", ""}, {"C:", "C:\\"}, {"C:\\", "C:\\"}, {"C:/", "C:/"}, {"C:\\a", "C:\\a\\"},
      {"a/b", "a/b\\"}, {"\\\\srv\\share", "\\\\srv\\share\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddBackslash(c.path), c.expected) << c.path;
}

// Unlike AddBackslash, a trailing "/" does not count here: "C:/a/" gets a backslash after it.
TEST(AddBackslashW, TestsOnlyBackslash) {
  EXPECT_EQ(AddBackslashW(L""), L"");
  EXPECT_EQ(AddBackslashW(L"C:\\a"), L"C:\\a\\");
  EXPECT_EQ(AddBackslashW(L"C:\\a\\"), L"C:\\a\\");
  EXPECT_EQ(AddBackslashW(L"C:/a/"), L"C:/a/\\");
}

// Takes off one separator, not the whole run, and makes no exception for a root: "C:\" becomes
// "C:", which Windows reads as the drive's current folder.
TEST(RemoveBackslash, RemovesOneTrailingSeparator) {
  const std::vector<PathCase> cases = {
      {"", ""}, {"C:\\a\\", "C:\\a"}, {"C:\\a/", "C:\\a"}, {"C:\\a\\\\", "C:\\a\\"},
      {"C:\\a", "C:\\a"}, {"\\", ""}, {"C:\\", "C:"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveBackslash(c.path), c.expected) << c.path;
}

// The cut is at the last "\", "/", ":" or NUL. The separator is dropped, "C:\a\b.txt" giving
// "C:\a", unless it is the first character or follows another separator: in "C:\a" the backslash
// comes right after ":", so the result is "C:\".
TEST(ExtractDir, Rules) {
  const std::vector<PathCase> cases = {
      {"", ""},
      {"file.txt", ""},
      {"C:\\", "C:\\"},                    // a drive root keeps its backslash
      {"C:\\a", "C:\\"},
      {"C:/a", "C:/"},
      {"C:a", "C:"},                       // after a ":" everything up to and including it
      {"C:", "C:"},
      {"C:\\a\\b.txt", "C:\\a"},
      {"C:\\a\\b\\", "C:\\a\\b"},
      {"C:\\a/b", "C:\\a"},
      {"\\\\srv\\share\\f", "\\\\srv\\share"},  // a UNC path keeps its leading pair
      {"\\\\srv\\share", "\\\\srv"},
      {"\\a", "\\"},                        // a name directly after a leading separator
      {"/a", "/"},
      {"\\", "\\"},
      {":a", ":"},
      {"a\\b", "a"},
      {"a/b/c", "a/b"},
      {std::string("a\0b", 3), "a"},
      {std::string("\0b", 2), std::string("\0", 1)},
      {"\\\\?\\C:\\a\\b", "\\\\?\\C:\\a"},
      {"\\\\?\\C:\\a", "\\\\?\\C:\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractDir(c.path), c.expected) << c.path;
}

// The text after the last separator, with ":" and NUL counted as in ExtractDir. The explicit
// length 3 keeps the NUL and the "b" in the string.
TEST(ExtractName, Rules) {
  const std::vector<PathCase> cases = {
      {"", ""}, {"file.txt", "file.txt"}, {"C:\\a\\b.txt", "b.txt"}, {"C:b.txt", "b.txt"},
      {"C:\\a\\", ""}, {"a/b", "b"}, {"\\\\srv\\share", "share"}, {std::string("a\0b", 3), "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractName(c.path), c.expected) << c.path;
}

// The dot is looked for in the name alone, so "C:\a.d\b" gives "b". For ".ini" nothing stands
// before the dot and the result is empty.
TEST(ExtractBareName, CutsBeforeTheLastDotOfTheName) {
  const std::vector<PathCase> cases = {
      {"", ""}, {"C:\\a\\b.txt", "b"}, {"C:\\a\\b.tar.gz", "b.tar"}, {"C:\\a.d\\b", "b"},
      {"C:\\a\\.ini", ""}, {"KvelaClient.exe", "KvelaClient"}, {"name.", "name"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractBareName(c.path), c.expected) << c.path;
}

// An empty result does not tell "noext" from "a.": both give "". The case of the letters is kept.
TEST(ExtractExt, TextAfterTheLastDotWithoutSeparator) {
  const std::vector<PathCase> cases = {
      {"", ""}, {"a.txt", "txt"}, {"C:\\a\\b.tar.gz", "gz"}, {"C:\\a.d\\b", ""}, {"C:\\a.d/b", ""},
      {"noext", ""}, {"a.", ""}, {"C:\\x\\.ini", "ini"}, {"A.EXE", "EXE"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractExt(c.path), c.expected) << c.path;
}

struct ChangeExtCase {
  std::string path, extension, expected;
};

// The extension is passed without its dot, which the function adds itself; so an empty extension
// turns "a.txt" into "a.", not "a". A dot in a folder name is not taken for the start of an
// extension, and an empty path stays empty.
TEST(ChangeExt, Rules) {
  const std::vector<ChangeExtCase> cases = {
      {"", "log", ""},
      {"C:\\k\\KvelaClient.exe", "log", "C:\\k\\KvelaClient.log"},
      {"C:\\k\\KvelaClient", "lnk", "C:\\k\\KvelaClient.lnk"},
      {"C:\\k.d\\KvelaClient", "lnk", "C:\\k.d\\KvelaClient.lnk"},
      {"C:\\k.d/KvelaClient", "lnk", "C:\\k.d/KvelaClient.lnk"},
      {"a.b.c", "x", "a.b.x"},
      {"a.", "x", "a.x"},
      {"a.txt", "", "a."},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeExt(c.path, c.extension), c.expected) << c.path;
}

// Fixed folders in place of the platform's; a test may change `current` between calls.
class FakeFolders : public ICurrentFolders {
public:
  std::string current = "C:\\Work";
  std::string CurrentFolder() override { return current; }
  std::string DriveCurrentFolder(char driveLetter) override {
    lastDrive = driveLetter;
    // Matches the capital letter only, so the "d:file.txt" row passes only if ExpandPath turns the
    // letter to upper case before asking. Other drives answer with their root.
    if (driveLetter == 'D') return "D:\\Data";
    return std::string(1, driveLetter) + ":\\";
  }
  char lastDrive = 0;
};

// The start of the path picks the base: "D:file.txt" takes drive D's folder, "D:\Data", and
// becomes "D:\Data\file.txt"; "\x\y" takes only the root of the current folder; "rel\f.txt" takes
// all of it.
TEST(ExpandPath, Rules) {
  FakeFolders folders;
  const std::vector<PathCase> cases = {
      {"\\\\?\\C:\\x\\y", "\\\\?\\C:\\x\\y"},
      {"\\\\srv\\share\\f", "\\\\srv\\share\\f"},
      {"C:\\x", "C:\\x"},
      {"E:\\", "E:\\"},
      {"D:file.txt", "D:\\Data\\file.txt"},
      {"d:file.txt", "D:\\Data\\file.txt"},
      {"D:sub\\file.txt", "D:\\Data\\sub\\file.txt"},
      {"E:file", "E:\\file"},  // a drive without its own current folder
      {"D:", "D:\\Data"},
      {"", "C:\\Work"},
      {"\\x\\y", "C:\\x\\y"},
      {"\\", "C:\\"},
      {"rel\\f.txt", "C:\\Work\\rel\\f.txt"},
      {"..\\f.txt", "C:\\Work\\..\\f.txt"},  // "." and ".." are not resolved
      {".", "C:\\Work\\."},
      {"abc:\\x", "abc:\\x"},  // first ":" followed by "\"
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPath(c.path, folders), c.expected) << c.path;

  // A root already ends in a backslash, and joining must not add a second.
  folders.current = "E:\\";
  EXPECT_EQ(ExpandPath("f.txt", folders), "E:\\f.txt");
  EXPECT_EQ(ExpandPath("\\x", folders), "E:\\x");
  // On a share the root is "\\srv\share", so "\x" drops "dir" while "f" is placed inside it.
  folders.current = "\\\\srv\\share\\dir";
  EXPECT_EQ(ExpandPath("\\x", folders), "\\\\srv\\share\\x");
  EXPECT_EQ(ExpandPath("f", folders), "\\\\srv\\share\\dir\\f");
}

}  // namespace
