/*
 * Checks conversion between UTF-16 little-endian bytes and UTF-8. The two directions treat bad
 * input differently: broken UTF-16 is refused with false, while bad UTF-8 bytes are replaced and
 * the conversion goes on.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// The s suffix on the literals keeps their zero bytes; a plain literal would end at the first one.
struct Utf16Case {
  const char* name;
  std::string utf16;  // little endian, no mark
  std::string utf8;
};

TEST(Utf16, ConvertsBothWays) {
  const Utf16Case cases[] = {
      {"empty", "", ""},
      {"ASCII", "a\0=\0\r\0\n\0"s, "a=\r\n"},
      {"two-byte UTF-8 (\xC3\x9A)", "\xDA\0"s, "\xC3\x9A"},
      {"three-byte UTF-8 (\xC4\x8D, \xE2\x82\xAC)", "\x0D\x01\xAC\x20"s, "\xC4\x8D\xE2\x82\xAC"},
      {"surrogate pair (U+1F600)", "\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
      {"the last character below the surrogates and the first above", "\xFF\xD7\x00\xE0"s, "\xED\x9F\xBF\xEE\x80\x80"},
      {"a zero character stays", "x\0\0\0y\0"s, "x\0y"s},
  };
  for (const Utf16Case& c : cases) {
    // The old content must be gone after the call, even when the input is empty.
    std::string utf8 = "stale";
    EXPECT_TRUE(Utf16LeToUtf8(c.utf16, utf8)) << c.name;
    EXPECT_EQ(utf8, c.utf8) << c.name;
    EXPECT_EQ(Utf8ToUtf16Le(c.utf8), c.utf16) << c.name;
  }
}

// The cases are an odd number of bytes, a high surrogate at the end or before an ordinary
// character, and a low surrogate without a high one.
TEST(Utf16, BrokenUtf16IsRefused) {
  for (const std::string& broken : {"a"s, "a\0b"s, "\x3D\xD8"s, "\x3D\xD8x\0"s, "\x00\xDE"s, "x\0\x00\xDEx\0"s}) {
    std::string utf8;
    EXPECT_FALSE(Utf16LeToUtf8(broken, utf8)) << broken.size();
  }
}

// Expects U+FFFD, low byte first. A byte that cannot continue the sequence is judged anew: after
// 0xED the byte 0xA0 is not allowed, so ED A0 80 gives three replacements, while C3 before "x"
// gives one and keeps the "x".
TEST(Utf16, BytesThatAreNoUtf8BecomeTheReplacementCharacter) {
  const std::string replacement = "\xFD\xFF";
  const struct {
    std::string utf8;
    std::string utf16;
  } cases[] = {
      {"\x9A", replacement},                              // a code page byte
      {"\xC3", replacement},                              // cut short
      {"\xC3x", replacement + "x\0"s},                    // continuation missing
      {"\xC0\xAF", replacement + replacement},            // overlong "/"
      {"\xED\xA0\x80", replacement + replacement + replacement},  // an encoded surrogate
      {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},  // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16Le(c.utf8), c.utf16) << c.utf8.size();
}

}  // namespace
