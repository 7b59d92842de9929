// The long-path rule: which paths get the "\\?\" form, and what that form looks like.
#include "paths/long_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A path of exactly `length` characters starting with `head`, in names of nine letters.
std::wstring PathOf(const std::wstring& head, size_t length) {
  std::wstring p = head;
  while (p.size() < length) p += (p.size() % 10 == 0) ? L'\\' : L'x';
  return p;
}

struct PathCase {
  const char* name;
  std::wstring path;
  std::wstring expected;
};

TEST(LongPath, OneLimitForDrivesAndShares) {
  const std::wstring pre = L"\\\\?\\";
  const std::wstring atLimit = PathOf(L"C:\\", kLongPathLimit), above = PathOf(L"C:\\", kLongPathLimit + 1);
  const std::wstring uncAt = PathOf(L"\\\\srv\\share\\", kLongPathLimit);
  const std::wstring uncAbove = PathOf(L"\\\\srv\\share\\", kLongPathLimit + 1);
  const std::wstring relative = PathOf(L"Kvela\\", 300);
  const std::vector<PathCase> cases = {
      {"empty", L"", L""},
      {"short", L"C:\\a", L"C:\\a"},
      {"at the limit", atLimit, atLimit},
      {"above the limit", above, pre + above},
      {"UNC at the limit", uncAt, uncAt},
      {"UNC above the limit", uncAbove, L"\\\\?\\UNC\\" + uncAbove.substr(2)},
      {"prefixed and short: plain again", pre + L"C:\\a", L"C:\\a"},
      {"prefixed at the limit", pre + atLimit, atLimit},
      {"prefixed above the limit stays", pre + above, pre + above},
      {"prefixed UNC and short: plain again", L"\\\\?\\UNC\\srv\\share\\a", L"\\\\srv\\share\\a"},
      {"prefixed UNC above the limit stays", L"\\\\?\\UNC\\" + uncAbove.substr(2),
       L"\\\\?\\UNC\\" + uncAbove.substr(2)},
      // Only a drive or UNC path can be made plain: a volume name keeps its prefix.
      {"volume", L"\\\\?\\Volume{0}\\a", L"\\\\?\\Volume{0}\\a"},
      // Not full: the prefix would make the platform take them literally, as nonsense.
      {"long relative", relative, relative},
      {"long rooted without a drive", L"\\" + relative, L"\\" + relative},
      {"long drive-relative", L"C:" + relative, L"C:" + relative},
      {"long device path", L"\\\\.\\" + relative, L"\\\\.\\" + relative},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LongPathW(c.path), c.expected) << c.name;
    // The 8-bit form follows the same rule (these paths are ASCII).
    const std::string narrow(c.path.begin(), c.path.end());
    const std::string narrowExpected(c.expected.begin(), c.expected.end());
    EXPECT_EQ(LongPath(narrow), narrowExpected) << c.name;
  }
  ASSERT_EQ(atLimit.size(), kLongPathLimit);
  ASSERT_EQ(uncAt.size(), kLongPathLimit);
}

// The platform does not normalize a prefixed path, so the rule does it before adding the prefix.
TEST(LongPath, PrefixedFormIsNormalized) {
  std::wstring names = L"abcdefghi";
  while (names.size() < 250) names += L"\\abcdefghi";
  const std::vector<PathCase> cases = {
      {"forward slashes", L"C:/Kvela/" + names, L"\\\\?\\C:\\Kvela\\" + names},
      {"dot", L"C:\\Kvela\\.\\" + names, L"\\\\?\\C:\\Kvela\\" + names},
      {"dot dot", L"C:\\Kvela\\BIN\\..\\" + names, L"\\\\?\\C:\\Kvela\\" + names},
      {"dot dot above the root", L"C:\\..\\..\\" + names, L"\\\\?\\C:\\" + names},
      {"doubled separators", L"C:\\Kvela\\\\" + names, L"\\\\?\\C:\\Kvela\\" + names},
      {"trailing separator kept", L"C:\\" + names + L"\\", L"\\\\?\\C:\\" + names + L"\\"},
      {"UNC dot dot stops at the share", L"\\\\srv\\share\\..\\..\\" + names,
       L"\\\\?\\UNC\\srv\\share\\" + names},
      {"UNC with forward slashes", L"//srv/share/" + names, L"\\\\?\\UNC\\srv\\share\\" + names},
      // A name ending in a dot or a blank is a name: only the prefixed form keeps it.
      {"trailing dot of a name", L"C:\\" + names + L"\\report.", L"\\\\?\\C:\\" + names + L"\\report."},
  };
  for (const auto& c : cases) EXPECT_EQ(LongPathW(c.path), c.expected) << c.name;
}

TEST(LongPath, PrefixedFormOfFullPathsWhateverTheirLengthAndBack) {
  const std::vector<PathCase> cases = {
      // Short paths too: the prefix is what keeps a trailing dot or blank in a name.
      {"drive", L"C:\\Kvela\\BIN\\report.", L"\\\\?\\C:\\Kvela\\BIN\\report."},
      {"blank at the end", L"C:\\Kvela\\BIN\\report ", L"\\\\?\\C:\\Kvela\\BIN\\report "},
      {"drive root", L"d:\\", L"\\\\?\\d:\\"},
      {"UNC", L"\\\\srv\\share\\BIN", L"\\\\?\\UNC\\srv\\share\\BIN"},
      {"forward slashes", L"C:/Kvela/BIN", L"\\\\?\\C:\\Kvela\\BIN"},
      {"dot dot", L"C:\\Kvela\\x\\..\\BIN", L"\\\\?\\C:\\Kvela\\BIN"},
      {"already prefixed", L"\\\\?\\C:\\x.", L"\\\\?\\C:\\x."},
      {"already prefixed UNC", L"\\\\?\\UNC\\srv\\share", L"\\\\?\\UNC\\srv\\share"},
      // Not full: only the platform can tell what they name.
      {"relative", L"Kvela\\BIN", L"Kvela\\BIN"},
      {"drive-relative", L"C:Kvela", L"C:Kvela"},
      {"rooted without a drive", L"\\Kvela", L"\\Kvela"},
      {"device", L"\\\\.\\C:", L"\\\\.\\C:"},
      {"empty", L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(PrefixedPathW(c.path), c.expected) << c.name;
  EXPECT_EQ(UnprefixedPathW(L"\\\\?\\C:\\Kvela\\report."), L"C:\\Kvela\\report.");
  EXPECT_EQ(UnprefixedPathW(L"\\\\?\\UNC\\srv\\share\\x"), L"\\\\srv\\share\\x");
  EXPECT_EQ(UnprefixedPathW(L"C:\\Kvela"), L"C:\\Kvela");
}

TEST(LongPath, ExactFormKeepsAPrefixWhateverTheLength) {
  const std::wstring above = PathOf(L"C:\\", kLongPathLimit + 1);
  EXPECT_EQ(ExactLongPathW(L"\\\\?\\C:\\Kvela\\report."), L"\\\\?\\C:\\Kvela\\report.");
  EXPECT_EQ(ExactLongPathW(L"C:\\Kvela\\report."), L"C:\\Kvela\\report.");
  EXPECT_EQ(ExactLongPathW(above), L"\\\\?\\" + above);
}

}  // namespace
