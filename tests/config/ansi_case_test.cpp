#include "config/ansi_case.h"

#include <gtest/gtest.h>

namespace {

struct UpperCase {
  unsigned char in;
  unsigned char out;
};

TEST(AnsiCase, MapsAsciiAndCodePage1250Letters) {
  const UpperCase cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'0', '0'},   {'`', '`'},   {'{', '{'},   {'[', '['},
      {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xB3, 0xA3}, {0xB9, 0xA5},
      {0xBA, 0xAA}, {0xBE, 0xBC}, {0xBF, 0xAF}, {0xE0, 0xC0}, {0xE8, 0xC8}, {0xEC, 0xCC}, {0xF6, 0xD6},
      {0xF8, 0xD8}, {0xFE, 0xDE},
      // No upper-case form: division sign, dot above, sharp s, micro sign; upper-case letters stay.
      {0xF7, 0xF7}, {0xFF, 0xFF}, {0xDF, 0xDF}, {0xB5, 0xB5}, {0x8A, 0x8A}, {0xC8, 0xC8}, {0xA5, 0xA5},
      {0x00, 0x00}, {0x80, 0x80},
  };
  for (const UpperCase& c : cases)
    EXPECT_EQ(AnsiUpperChar1250(c.in), c.out) << "byte 0x" << std::hex << int(c.in);
}

TEST(AnsiCase, UpperCaseIsStableForEveryByte) {
  // An upper-case form that maps further would make names compare unequal to themselves.
  for (int c = 0; c < 256; ++c) {
    const unsigned char upper = AnsiUpperChar1250(static_cast<unsigned char>(c));
    EXPECT_EQ(AnsiUpperChar1250(upper), upper) << "byte 0x" << std::hex << c;
  }
}

TEST(AnsiCase, WholeTextsAndComparison) {
  EXPECT_EQ(AnsiUpperCase1250("\xE8\xE1st dirs\xFF"), "\xC8\xC1ST DIRS\xFF");
  EXPECT_EQ(AnsiUpperCase1250(std::string("a\0b", 3)), std::string("A\0B", 3));
  EXPECT_TRUE(AnsiSameText1250("Dirs", "dIRS"));
  EXPECT_TRUE(AnsiSameText1250("\x9A\xBE\xBF", "\x8A\xBC\xAF"));
  EXPECT_TRUE(AnsiSameText1250("", ""));
  EXPECT_FALSE(AnsiSameText1250("dirs", "dir"));
  EXPECT_FALSE(AnsiSameText1250("dirs", "dirt"));
  EXPECT_FALSE(AnsiSameText1250("\xF7", "\xD7"));  // the division sign is no letter
}

}  // namespace
