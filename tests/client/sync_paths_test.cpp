// The paths handed to the platform's copy: unchanged up to 240 characters, in the long-path form above.
#include <gtest/gtest.h>

#include <string>

#include "client/mirror/sync_paths.h"

namespace {

TEST(CopyPathW, PrefixOnlyAbove240Characters) {
  const std::wstring folder240 = L"C:\\" + std::wstring(237, L'a');  // 240 characters
  const std::wstring folder241 = folder240 + L"b";
  const std::wstring unc = L"\\\\srv\\share\\" + std::wstring(240, L'u');
  const struct {
    const char* name;
    std::wstring path, expected;
  } cases[] = {
      {"short", L"C:\\Kvela\\a.dll", L"C:\\Kvela\\a.dll"},
      {"exactly 240", folder240, folder240},
      {"241 with a drive", folder241, L"\\\\?\\" + folder241},
      {"UNC", unc, L"\\\\?\\UNC\\srv\\share\\" + std::wstring(240, L'u')},
      {"already prefixed", L"\\\\?\\" + folder241, L"\\\\?\\" + folder241},
      // The prefixed form takes every character literally, so separators are made uniform.
      {"forward slashes", L"C:/Kvela/" + std::wstring(240, L's'), L"\\\\?\\C:\\Kvela\\" + std::wstring(240, L's')},
      {"UNC with forward slashes", L"//srv/share/" + std::wstring(240, L'u'),
       L"\\\\?\\UNC\\srv\\share\\" + std::wstring(240, L'u')},
  };
  for (const auto& c : cases) EXPECT_EQ(CopyPathW(c.path), c.expected) << c.name;
}

TEST(StagedCopyName, TheScanKnowsEveryNameTheCopyMakesAndNoOther) {
  for (const std::wstring& name : {StagedCopyName(0, 0), StagedCopyName(0x1a2b, 7), StagedCopyName(~0u, ~0ull)}) {
    EXPECT_TRUE(IsStagedCopyName(name)) << std::string(name.begin(), name.end());
    EXPECT_TRUE(IsStagedCopyName(std::string(name.begin(), name.end())));
  }
  // Distinct serials make distinct names, so that copies under way never share one.
  EXPECT_NE(StagedCopyName(12, 1), StagedCopyName(12, 2));
  EXPECT_NE(StagedCopyName(1, 12), StagedCopyName(2, 12));
  // A long target name still gets a short staged name.
  EXPECT_LT(StagedCopyName(~0u, ~0ull).size(), 64u);

  const struct {
    const char* name;
    bool staged;
  } cases[] = {
      {"~kvela-copy-1f-2a.tmp", true},
      {"~KVELA-COPY-1F-2A.TMP", true},  // as a case-insensitive file system may show it
      {"~kvela-copy-1f.tmp", false},    // one hex run
      {"~kvela-copy--2a.tmp", false},
      {"~kvela-copy-1g-2a.tmp", false},
      {"~kvela-copy-1f-2a.tmp.dll", false},
      {"x~kvela-copy-1f-2a.tmp", false},
      {"~kvela-copy-notes.tmp", false},  // an administrator's file of a similar name is mirrored
      {"~kvela-copy-11111111111111111-1.tmp", false},  // longer than any serial
      {"setup.tmp", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsStagedCopyName(std::string_view(c.name)), c.staged) << c.name;
}

}  // namespace
