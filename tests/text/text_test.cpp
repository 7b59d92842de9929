/*
 * Checks trimming, case conversion, padding and centring of byte strings, with letters in code
 * page 1250. The case tests share the table kCzPairs: its pairs must convert both ways, ASCII
 * letters convert as usual, and the remaining byte values must stay as they are. Widths count
 * bytes.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Unsigned, because the codes above 0x7F also serve as indexes into inPair and would be negative
// in a signed char.
struct Pair {
  unsigned char upper, lower;
};

// The 21 Czech and Slovak letter pairs of code page 1250.
const std::vector<Pair> kCzPairs = {
    {0x8A, 0x9A}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0xBC, 0xBE}, {0xC0, 0xE0}, {0xC1, 0xE1}, {0xC4, 0xE4},
    {0xC5, 0xE5}, {0xC8, 0xE8}, {0xC9, 0xE9}, {0xCC, 0xEC}, {0xCD, 0xED}, {0xCF, 0xEF}, {0xD2, 0xF2},
    {0xD3, 0xF3}, {0xD6, 0xF6}, {0xD8, 0xF8}, {0xD9, 0xF9}, {0xDA, 0xFA}, {0xDC, 0xFC}, {0xDD, 0xFD},
};

std::string Byte(unsigned char c) { return std::string(1, static_cast<char>(c)); }

struct TextCase {
  std::string input;
  std::string expected;
};

// The limit lies between 0x20, which goes, and 0x21, which stays. Codes must be compared as
// unsigned: as a signed char 0xA0 is negative and would be trimmed. The literals are split before
// "a" because a hex escape would take that letter as another digit.
TEST(Trim, RemovesCodesZeroToThirtyTwoAtBothEnds) {
  const std::vector<TextCase> cases = {
      {"", ""},
      {"abc", "abc"},
      {"  abc  ", "abc"},
      {"\t\r\n abc \x01\x1F", "abc"},
      {std::string("\0\0a b\0", 6), "a b"},
      {" a  b ", "a  b"},
      {"   ", ""},
      {"\x21x\x21", "\x21x\x21"},
      {"\x7F" "a", "\x7F" "a"},
      {"\xA0" "a\xA0", "\xA0" "a\xA0"},  // no-break space of cp1250 is not blank here
  };
  for (const auto& c : cases) EXPECT_EQ(Trim(c.input), c.expected) << "input: [" << c.input << "]";
}

TEST(CaseCz, AllTwentyOnePairsConvertBothWays) {
  // Guards the table itself: a pair lost from it would otherwise just go untested.
  ASSERT_EQ(kCzPairs.size(), 21u);
  for (const auto& p : kCzPairs) {
    EXPECT_EQ(UpperCaseCz(Byte(p.lower)), Byte(p.upper)) << std::hex << int(p.lower);
    EXPECT_EQ(UpperCaseCz(Byte(p.upper)), Byte(p.upper)) << std::hex << int(p.upper);
    EXPECT_EQ(LowerCaseCz(Byte(p.upper)), Byte(p.lower)) << std::hex << int(p.upper);
    EXPECT_EQ(LowerCaseCz(Byte(p.lower)), Byte(p.lower)) << std::hex << int(p.lower);
  }
}

// The signs @ [ ` { are the direct neighbours of A, Z, a and z in ASCII, so a range that is one
// too wide shows up here.
TEST(CaseCz, AsciiLetters) {
  EXPECT_EQ(UpperCaseCz("abcxyz ABC 019 @[`{"), "ABCXYZ ABC 019 @[`{");
  EXPECT_EQ(LowerCaseCz("ABCXYZ abc 019 @[`{"), "abcxyz abc 019 @[`{");
}

TEST(CaseCz, EveryOtherByteIsUnchanged) {
  std::vector<bool> inPair(256, false);
  for (const auto& p : kCzPairs) inPair[p.upper] = inPair[p.lower] = true;
  for (int c = 0; c < 256; ++c) {
    const bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (ascii || inPair[c]) continue;
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_EQ(UpperCaseCz(Byte(byte)), Byte(byte)) << "byte " << c;
    EXPECT_EQ(LowerCaseCz(Byte(byte)), Byte(byte)) << "byte " << c;
  }
  // Ą/ą (0xA5/0xB9), ß (0xDF), Ł/ł (0xA3/0xB3), Ś/ś (0x8C/0x9C) are not among the 21 pairs.
  for (unsigned char c : std::initializer_list<unsigned char>{0xA5, 0xB9, 0xDF, 0xA3, 0xB3, 0x8C, 0x9C, 0x8F, 0x9F, 0xD0, 0xF0, 0xFF}) {
    // The loop above skips whatever kCzPairs holds; these bytes are checked even if one of them
    // gets into the table.
    EXPECT_EQ(UpperCaseCz(Byte(c)), Byte(c)) << std::hex << int(c);
    EXPECT_EQ(LowerCaseCz(Byte(c)), Byte(c)) << std::hex << int(c);
  }
}

TEST(CaseCz, MixedTextAndZeroBytes) {
  // "Žluťoučký kůň" in cp1250.
  const std::string lower = "\x9Elu\x9Dou\xE8k\xFD k\xF9\xF2";
  const std::string upper = "\x8ELU\x8DOU\xC8K\xDD K\xD9\xD2";
  EXPECT_EQ(UpperCaseCz(lower), upper);
  EXPECT_EQ(LowerCaseCz(upper), lower);
  // The length is given because a string built from the literal alone would end at the zero.
  const std::string withZero("a\0b", 3);
  EXPECT_EQ(UpperCaseCz(withZero), std::string("A\0B", 3));
  EXPECT_EQ(UpperCaseCz(""), "");
}

struct WidthCase {
  std::string input;
  int width;
  std::string expected;
};

// The width is that of the whole result, not the number of blanks: "abc" at 6 gets three.
TEST(PadLeft, PrependsBlanksUpToWidth) {
  const std::vector<WidthCase> cases = {
      {"abc", 6, "   abc"},
      {"abc", 3, "abc"},
      {"abcdef", 3, "abcdef"},  // longer text unchanged
      {"", 2, "  "},
      {"", 0, ""},
      {"x", 1, "x"},
      {"7", 255, std::string(254, ' ') + "7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PadLeft(c.input, c.width), c.expected) << c.input << " / " << c.width;
}

// The left side gets half the surplus, rounded down: "ab" at 5 has 3 blanks to share, 1 on the
// left and 2 on the right.
TEST(CenterText, CentresShorterTextWithOddSurplusRight) {
  const std::vector<WidthCase> cases = {
      {"ab", 6, "  ab  "},
      {"ab", 5, " ab  "},   // odd surplus: the extra blank goes right
      {"abc", 4, "abc "},   // floor(1/2) = 0 on the left
      {"abc", 3, "abc"},
      {"abcdef", 4, "abcdef"},
      {"", 3, "   "},
      {"x", 0, "x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CenterText(c.input, c.width), c.expected) << c.input << " / " << c.width;
  EXPECT_EQ(CenterText("ab", 255).size(), 255u);
  // 255 - 2 leaves 253 blanks, 126 of them on the left, so the text starts at index 126.
  EXPECT_EQ(CenterText("ab", 255).substr(126, 2), "ab");
}

}  // namespace
