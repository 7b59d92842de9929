/*
 * Trims, changes case and pads byte by byte, which fits a code page where one byte is one
 * character. Both case functions share one table pair built at compile time, so they cannot
 * disagree about which letters have a partner.
 */
#include "text/text.h"

#include <algorithm>

#include "text/cp1250_case.h"

namespace {

constexpr TCp1250CaseTable kTables = Cp1250CaseTable(TCp1250Letters::CzechSlovak);

std::string MapBytes(std::string_view text, const unsigned char (&table)[256]) {
  std::string result(text);
  // Where char is signed, a letter such as 0xE1 is negative; without the unsigned cast it would
  // index before the table.
  for (char& c : result) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return result;
}

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string Trim(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsBlankOrControl(text[first])) ++first;
  while (last > first && IsBlankOrControl(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string UpperCaseCz(std::string_view text) { return MapBytes(text, kTables.Upper); }

std::string LowerCaseCz(std::string_view text) { return MapBytes(text, kTables.Lower); }

std::string PadLeft(std::string_view text, int width) {
  width = std::min(width, 255);
  // The test for zero or less must precede the cast, which would turn -1 into a huge width.
  if (width <= 0 || text.size() >= static_cast<size_t>(width)) return std::string(text);
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + std::string(text);
}

std::string CenterText(std::string_view text, int width) {
  width = std::min(width, 255);
  if (width <= 0 || text.size() >= static_cast<size_t>(width)) return std::string(text);
  const size_t surplus = static_cast<size_t>(width) - text.size();
  // "ab" in width 5 has a surplus of 3: one blank goes left, two go right.
  const size_t left = surplus / 2;
  return std::string(left, ' ') + std::string(text) + std::string(surplus - left, ' ');
}
