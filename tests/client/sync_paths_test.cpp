// The paths handed to the platform's copy: unchanged up to 240 characters, in the long-path form above.
#include <gtest/gtest.h>

#include <string>

#include "client/sync_paths.h"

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

}  // namespace
