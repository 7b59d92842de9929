/*
 * Upper-cases and compares 8-bit text byte by byte through one table built at compile time.
 */
#include "config/ansi_case.h"

#include "text/cp1250_case.h"

namespace {

constexpr TCp1250CaseTable kCase = Cp1250CaseTable(TCp1250Letters::All);

}  // namespace

unsigned char AnsiUpperChar1250(unsigned char c) { return kCase.Upper[c]; }

std::string AnsiUpperCase1250(std::string_view text) {
  std::string result(text);
  // The cast matters where char is signed: a byte above 127 would index before the table.
  for (char& c : result) c = static_cast<char>(kCase.Upper[static_cast<unsigned char>(c)]);
  return result;
}

bool AnsiSameText1250(std::string_view a, std::string_view b) {
  // Each byte maps to one byte, so texts of different length cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (kCase.Upper[static_cast<unsigned char>(a[i])] != kCase.Upper[static_cast<unsigned char>(b[i])])
      return false;
  }
  return true;
}
