#include "config/ansi_case.h"

namespace {

struct UpperTable {
  unsigned char map[256];
  constexpr UpperTable() : map() {
    for (int c = 0; c < 256; ++c) map[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c) map[c] = static_cast<unsigned char>(c - 0x20);
    // Lower-case letters of code page 1250 outside the contiguous block.
    constexpr unsigned char pairs[][2] = {
        {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F},
        {0xB3, 0xA3}, {0xB9, 0xA5}, {0xBA, 0xAA}, {0xBE, 0xBC}, {0xBF, 0xAF},
    };
    for (const auto& pair : pairs) map[pair[0]] = pair[1];
    // 0xE0..0xFE mirror 0xC0..0xDE; the division sign 0xF7 is no letter, and 0xFF (dot above) has
    // no upper-case form.
    for (int c = 0xE0; c <= 0xFE; ++c)
      if (c != 0xF7) map[c] = static_cast<unsigned char>(c - 0x20);
  }
};

constexpr UpperTable kUpper;

}  // namespace

unsigned char AnsiUpperChar1250(unsigned char c) { return kUpper.map[c]; }

std::string AnsiUpperCase1250(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(kUpper.map[static_cast<unsigned char>(c)]);
  return result;
}

bool AnsiSameText1250(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (kUpper.map[static_cast<unsigned char>(a[i])] != kUpper.map[static_cast<unsigned char>(b[i])])
      return false;
  }
  return true;
}
