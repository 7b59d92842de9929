/*
 * Covers the text steps around starting a program: telling a package from an ordinary program,
 * tidying backslashes, refusing unusable paths and building the command line. These are plain
 * functions of their arguments, tested separately with no process started. Paths are 8-bit
 * strings, so the code page 1250 letters are given as bytes.
 */
#include "process/process_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The extension decides, not the text "msi" somewhere in the path: "client.msi.exe" ends in "exe",
// and a bare "msi" has no dot and so no extension.
TEST(IsPackagePath, ExtensionMsiInAnyCaseOnly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"C:\\Setup\\client.msi", true},   {"C:\\Setup\\CLIENT.MSI", true}, {"\\\\srv\\k\\x.mSi", true},
      {"x.msi ", true},                  // the extension is trimmed
      {"C:\\Setup\\client.msi.exe", false}, {"C:\\msi\\client.exe", false},
      {"C:\\x.msi\\client", false},      // a folder's extension is not the program's
      {"C:\\x.msix", false},             {"msi", false}, {"", false},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(IsPackagePath(path), expected) << path;
}

// Two leading backslashes mark a UNC path and must survive; reduced to one, "\\srv\share" would
// become a folder on the current drive. Later runs of any length shrink to one.
TEST(ReduceBackslashes, RunsBecomeOneExceptALeadingUncPair) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\Kvela\\\\BIN\\x.exe", "C:\\Kvela\\BIN\\x.exe"},
      {"C:\\\\\\Kvela\\BIN\\\\\\\\x.exe", "C:\\Kvela\\BIN\\x.exe"},
      {"\\\\srv\\\\share\\\\x.exe", "\\\\srv\\share\\x.exe"},
      {"\\\\\\srv\\share\\x.exe", "\\\\srv\\share\\x.exe"},  // a longer leading run keeps two
      {"\\\\?\\C:\\Kvela\\\\x.exe", "\\\\?\\C:\\Kvela\\x.exe"},
      {"\\Kvela\\\\x.exe", "\\Kvela\\x.exe"},                // one leading backslash is no UNC pair
      {"C:/Kvela//x.exe", "C:/Kvela//x.exe"},                // slashes are left alone
      {"x.exe", "x.exe"}, {"", ""}, {"\\\\", "\\\\"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(ReduceBackslashes(path), expected) << path;
}

// Blanks, "&" and "%" are allowed, as file names may hold them. Quotes, control characters, an
// empty path and more than 255 characters are refused.
TEST(IsStartablePath, RefusesWhatCannotNameAFile) {
  EXPECT_TRUE(IsStartablePath("C:\\Program Files\\Kvela & spol\\%x%\\KvelaGen.exe"));
  EXPECT_TRUE(IsStartablePath("C:\\\xDA\x9A" "etn\xED\\x.exe"));  // code page 1250 letters
  EXPECT_TRUE(IsStartablePath(std::string(255, 'a')));
  EXPECT_FALSE(IsStartablePath(std::string(256, 'a')));  // never cut to another, shorter path
  EXPECT_FALSE(IsStartablePath(""));
  EXPECT_FALSE(IsStartablePath("C:\\a\" b.exe"));
  EXPECT_FALSE(IsStartablePath("C:\\a\r\nb.exe"));
  // Length 10 covers the text past the NUL, so the NUL lies inside the path and does not end it.
  EXPECT_FALSE(IsStartablePath(std::string("C:\\a\0b.exe", 10)));
  EXPECT_FALSE(IsStartablePath("C:\\a\tb.exe"));
}

// Unquoted, "C:\Program Files\..." could be split at its blank and another program tried first.
// Parameters follow after one blank with their own quotes untouched; when there are none, the
// blank is left out too.
TEST(ProcessCommandLine, ProgramAlwaysQuotedParametersVerbatim) {
  EXPECT_EQ(ProcessCommandLine("C:\\Kvela\\BIN\\KvelaGen.exe", ""), "\"C:\\Kvela\\BIN\\KvelaGen.exe\"");
  EXPECT_EQ(ProcessCommandLine("C:\\Program Files\\Kvela\\KvelaGen.exe", ""),
            "\"C:\\Program Files\\Kvela\\KvelaGen.exe\"");
  EXPECT_EQ(ProcessCommandLine("C:\\Kvela\\KvelaGen.exe", "/db=\"C:\\Data x\" -q"),
            "\"C:\\Kvela\\KvelaGen.exe\" /db=\"C:\\Data x\" -q");
}

}  // namespace
