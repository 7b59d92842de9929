#include "text/win/ansi.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The tests run with the workstations' code page; without it every expectation below is wrong.
TEST(Ansi, RunsUnderCodePage1250) { ASSERT_EQ(GetACP(), 1250u); }

struct AnsiCase {
  std::string ansi;
  std::wstring wide;
};

TEST(Ansi, RoundTripsCodePage1250) {
  const std::vector<AnsiCase> cases = {
      {"", L""},
      {"\xD8", L"\u0158"},  // Ř
      {"P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2", L"P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148"},
      {"\x80 \x8A\x8D\x8E \xBC\xC0", L"\u20AC \u0160\u0164\u017D \u013D\u0154"},
      {"a\0b\r\n"s, L"a\0b\r\n"s},  // embedded zero and line ends are ordinary characters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiToWide(c.ansi), c.wide) << c.ansi;
    EXPECT_EQ(WideToAnsi(c.wide), c.ansi) << c.ansi;
  }
}

TEST(Ansi, CharactersOutsideTheCodePageBecomeTheDefaultCharacter) {
  CPINFO info{};
  ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
  const char def = static_cast<char>(info.DefaultChar[0]);
  // CJK, a Latin letter with a look-alike in the code page (no best-fit "a"), a surrogate pair.
  EXPECT_EQ(WideToAnsi(L"x\u4E2D\u6587y"), "x"s + def + def + "y");
  EXPECT_EQ(WideToAnsi(L"\u0101"), std::string(1, def));
  const std::string emoji = WideToAnsi(L"[\U0001F600]");
  ASSERT_GE(emoji.size(), 3u);
  EXPECT_EQ(emoji.front(), '[');
  EXPECT_EQ(emoji.back(), ']');
  EXPECT_EQ(emoji.find_first_not_of(def, 1), emoji.size() - 1);
  // The loss shows when the text is widened back.
  EXPECT_NE(AnsiToWide(WideToAnsi(L"\u4E2D")), L"\u4E2D");
}

TEST(Utf8, RoundTripsEveryPlane) {
  const std::vector<std::pair<std::string, std::wstring>> cases = {
      {"", L""},
      {"\xC5\x98", L"\u0158"},
      {"Chyba: soubor \xC5\xBEije", L"Chyba: soubor \u017Eije"},
      {"\xE4\xB8\xAD", L"\u4E2D"},
      {"\xF0\x9F\x98\x80", L"\U0001F600"},
  };
  for (const auto& [utf8, wide] : cases) {
    EXPECT_EQ(Utf8ToWide(utf8), wide) << utf8;
    EXPECT_EQ(WideToUtf8(wide), utf8) << utf8;
  }
}

// The console's code page of a Czech workstation (852): Czech letters have their own bytes; a
// character it lacks is a loss, and a typographic quote is not turned into the plain one that would
// end a quoted path.
TEST(Oem, BatchFileTextIsExactOrSaysItIsNot) {
  ASSERT_EQ(GetOEMCP(), 852u) << "these cases are written for the Czech console code page";
  const struct {
    std::wstring text;
    std::string oem;
    bool exact;
  } cases[] = {
      {L"", "", true},
      {L"C:\\\u00DA\u010Detn\u00ED", "C:\\\xE9\x9F" "etn\xA1", true},
      {L"\u03A9", "?", false},
      {L"\u201Ex", "?x", false},
  };
  for (const auto& c : cases) {
    bool exact = !c.exact;
    EXPECT_EQ(WideToOem(c.text, exact), c.oem) << WideToUtf8(c.text);
    EXPECT_EQ(exact, c.exact) << WideToUtf8(c.text);
  }
}

}  // namespace
