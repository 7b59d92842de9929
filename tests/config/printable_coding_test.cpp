#include "config/printable_coding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "config/convert_error.h"
#include "config/crc32.h"
#include "config/protected_value.h"

namespace {

const std::string kTooLarge = "Bin2Txt Exception; Unprintable data too large, max=7625984 bytes";

std::string ConvertErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EConvertError& e) {
    return e.what();
  }
  return "no EConvertError";
}

// One group of the coding written independently of the coder: 11 digits of base 64, most
// significant first.
std::string Group(uint64_t value) {
  std::string group(11, '0');
  for (size_t i = 11; i-- > 0;) {
    group[i] = kPrintableAlphabet[value & 63u];
    value >>= 6;
  }
  return group;
}

// A coded text assembled by hand from its byte count and groups, with the right CRC-32.
std::string Assemble(uint64_t count, const std::string& rest) {
  return Group((count << 32) | Crc32(rest)) + rest;
}

// A damaged text is refused: no bytes, or an EConvertError when the damage hits the byte count.
bool Refused(const std::string& text) {
  try {
    return !DecodePrintable(text).has_value();
  } catch (const EConvertError&) {
    return true;
  }
}

TEST(Crc32, PublishedCheckValues) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  // Fed in parts it gives the same.
  EXPECT_EQ(~Crc32Update(Crc32Update(0xFFFFFFFFu, "12345"), "6789"), 0xCBF43926u);
}

TEST(CheckText, NotInvertedUpperCaseHexOfTheFirst255Characters) {
  EXPECT_EQ(CheckText("123456789"), "340BC6D9");  // the usual CRC-32 0xCBF43926 without the final inversion
  EXPECT_EQ(CheckText(""), "FFFFFFFF");
  EXPECT_EQ(CheckText("rb"), "0093F600");  // leading zeros are kept
  const std::string text255(255, '\xE1');
  EXPECT_EQ(CheckText(text255 + "anything after"), CheckText(text255));
  EXPECT_NE(CheckText(std::string(254, '\xE1') + "x"), CheckText(text255));
}

TEST(PrintableCoding, KnownTexts) {
  // Pinned, so that values written by one version read in every later one.
  EXPECT_EQ(EncodePrintable(""), "00000000000");
  EXPECT_EQ(EncodePrintable("Kvela"), "00000MRP_Jg4jsPMnX0000");
  EXPECT_EQ(EncodePrintable(std::string("\0\1\2\3\4\5\6\7\x08\x09", 10)), "00000fUVOpx0010WC41GO70W900000000");
}

TEST(PrintableCoding, RoundTripsEveryLengthAndByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 255u, 256u}) {
    const std::string bytes = all.substr(0, length);
    const std::string text = EncodePrintable(bytes);
    EXPECT_EQ(text.size(), 11 + 11 * ((length + 7) / 8)) << length;
    for (const char ch : text) {
      ASSERT_NE(kPrintableAlphabet.find(ch), std::string_view::npos) << length;
      // Nothing an INI value or the protected markers would trip over.
      ASSERT_EQ(std::string_view(";#=[] \t\"'^$@!%").find(ch), std::string_view::npos) << ch;
    }
    EXPECT_EQ(DecodePrintable(text), bytes) << length;
  }
  std::string high(1000, '\xFF');
  EXPECT_EQ(DecodePrintable(EncodePrintable(high)), high);
}

TEST(PrintableCoding, LimitAndTooLargeMessage) {
  const std::string largest(kMaxPrintableBytes, '\x5A');
  const std::string text = EncodePrintable(largest);
  EXPECT_EQ(text.size(), 11u + 953'248u * 11u);
  EXPECT_EQ(DecodePrintable(text), largest);
  EXPECT_EQ(ConvertErrorOf([] { (void)EncodePrintable(std::string(kMaxPrintableBytes + 1, '\0')); }), kTooLarge);
  // A leading group that claims more than the limit.
  EXPECT_EQ(ConvertErrorOf([] { (void)DecodePrintable(Assemble(kMaxPrintableBytes + 1, Group(0))); }), kTooLarge);
}

TEST(PrintableCoding, CharacterOutsideTheAlphabetIsReportedWithItsCode) {
  std::string text = EncodePrintable("heslo");
  struct Case {
    char ch;
    const char* message;
  };
  for (const Case c : {Case{'!', "Bin2Txt Exception; invalid table result for 33"},
                       Case{' ', "Bin2Txt Exception; invalid table result for 32"},
                       Case{'\xE1', "Bin2Txt Exception; invalid table result for 225"},
                       Case{'\0', "Bin2Txt Exception; invalid table result for 0"}}) {
    std::string damaged = text;
    damaged[14] = c.ch;
    EXPECT_EQ(ConvertErrorOf([&] { (void)DecodePrintable(damaged); }), c.message);
  }
}

TEST(PrintableCoding, DamagedTextsFailTheirChecks) {
  const std::string text = EncodePrintable("Kvela a jej\xED heslo");
  ASSERT_TRUE(DecodePrintable(text));
  // Every single character changed to another of the alphabet is noticed.
  for (size_t i = 0; i < text.size(); ++i) {
    std::string damaged = text;
    damaged[i] = damaged[i] == 'A' ? 'B' : 'A';
    EXPECT_TRUE(Refused(damaged)) << "position " << i;
  }
  EXPECT_FALSE(DecodePrintable(""));
  EXPECT_FALSE(DecodePrintable(text.substr(0, text.size() - 1)));
  EXPECT_FALSE(DecodePrintable(text.substr(0, text.size() - 11)));  // a group missing
  EXPECT_FALSE(DecodePrintable(text + Group(0)));                   // a group too many
  // Right CRC, but a group beyond 64 bits ("G" is digit 16).
  std::string overflowing = Group(0);
  overflowing[0] = 'G';
  EXPECT_FALSE(DecodePrintable(Assemble(8, overflowing)));
  // Right CRC, but filler bytes that are not zero.
  EXPECT_FALSE(DecodePrintable(Assemble(1, Group(0x4100000000000001u))));
  EXPECT_EQ(DecodePrintable(Assemble(1, Group(0x4100000000000000u))), "A");
}

}  // namespace
