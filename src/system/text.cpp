/*
 * Changes case, trims and pads 8-bit text, one byte per character. Both case functions send each
 * byte through a table built at compile time from the ASCII letters and the listed pairs, so the
 * system locale plays no part.
 */
#include "system/text.h"

#include <algorithm>

namespace {

// The 21 letter pairs of code page 1250 (upper, lower) besides the ASCII letters.
constexpr unsigned char kCzPairs[21][2] = {
    {0x8A, 0x9A}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0xBC, 0xBE}, {0xC0, 0xE0}, {0xC1, 0xE1}, {0xC4, 0xE4},
    {0xC5, 0xE5}, {0xC8, 0xE8}, {0xC9, 0xE9}, {0xCC, 0xEC}, {0xCD, 0xED}, {0xCF, 0xEF}, {0xD2, 0xF2},
    {0xD3, 0xF3}, {0xD6, 0xF6}, {0xD8, 0xF8}, {0xD9, 0xF9}, {0xDA, 0xFA}, {0xDC, 0xFC}, {0xDD, 0xFD},
};

struct CaseTables {
  unsigned char upper[256];
  unsigned char lower[256];
  constexpr CaseTables() : upper(), lower() {
    // Every byte starts as itself, so digits, signs and unpaired letters pass through unchanged.
    for (int c = 0; c < 256; ++c) {
      upper[c] = static_cast<unsigned char>(c);
      lower[c] = static_cast<unsigned char>(c);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
      upper[c] = static_cast<unsigned char>(c - 'a' + 'A');
      lower[c - 'a' + 'A'] = static_cast<unsigned char>(c);
    }
    for (const auto& pair : kCzPairs) {
      upper[pair[1]] = pair[0];
      lower[pair[0]] = pair[1];
    }
  }
};

constexpr CaseTables kTables;

std::string MapBytes(std::string_view text, const unsigned char (&table)[256]) {
  std::string result(text);
  // A plain char may be signed; without the cast, bytes from 0x80 up could index before the table.
  for (char& c : result) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return result;
}

// The cast keeps accented letters: as negative values they would count as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string Trim(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsBlankOrControl(text[first])) ++first;
  while (last > first && IsBlankOrControl(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string UpperCaseCz(std::string_view text) { return MapBytes(text, kTables.upper); }

std::string LowerCaseCz(std::string_view text) { return MapBytes(text, kTables.lower); }

std::string PadLeft(std::string_view text, int width) {
  width = std::min(width, 255);
  // The width is tested for zero and below before the cast, which would make a negative one huge.
  // Longer text comes back uncut.
  if (width <= 0 || text.size() >= static_cast<size_t>(width)) return std::string(text);
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + std::string(text);
}

std::string CenterText(std::string_view text, int width) {
  width = std::min(width, 255);
  if (width <= 0 || text.size() >= static_cast<size_t>(width)) return std::string(text);
  const size_t surplus = static_cast<size_t>(width) - text.size();
  // An odd blank goes to the right: "abc" in width 8 has a surplus of 5, 2 left and 3 right.
  const size_t left = surplus / 2;
  return std::string(left, ' ') + std::string(text) + std::string(surplus - left, ' ');
}
