#pragma once
// The one list of the letter pairs of code page 1250 and the case tables built from it. The program
// upper-cases in two ways: as Windows does for the whole code page (the configuration store's name
// comparison), and only for the ASCII letters and the Czech and Slovak letters (UpperCaseCz).

enum class TCp1250Letters { All, CzechSlovak };

struct TCp1250CaseTable {
  unsigned char Upper[256];
  unsigned char Lower[256];
};

namespace cp1250_detail {

struct TLetterPair {
  unsigned char Upper;
  unsigned char Lower;
  bool CzechSlovak;
};

// Every letter of the code page with both cases, besides the ASCII letters. 0xD7 and 0xF7 (the
// multiplication and division signs) are no letters; 0xDF (sharp s) and 0xFF (dot above) have no
// upper-case form.
inline constexpr TLetterPair kPairs[] = {
    {0x8A, 0x9A, true},  {0x8C, 0x9C, false}, {0x8D, 0x9D, true},  {0x8E, 0x9E, true},  {0x8F, 0x9F, false},
    {0xA3, 0xB3, false}, {0xA5, 0xB9, false}, {0xAA, 0xBA, false}, {0xBC, 0xBE, true},  {0xAF, 0xBF, false},
    {0xC0, 0xE0, true},  {0xC1, 0xE1, true},  {0xC2, 0xE2, false}, {0xC3, 0xE3, false}, {0xC4, 0xE4, true},
    {0xC5, 0xE5, true},  {0xC6, 0xE6, false}, {0xC7, 0xE7, false}, {0xC8, 0xE8, true},  {0xC9, 0xE9, true},
    {0xCA, 0xEA, false}, {0xCB, 0xEB, false}, {0xCC, 0xEC, true},  {0xCD, 0xED, true},  {0xCE, 0xEE, false},
    {0xCF, 0xEF, true},  {0xD0, 0xF0, false}, {0xD1, 0xF1, false}, {0xD2, 0xF2, true},  {0xD3, 0xF3, true},
    {0xD4, 0xF4, false}, {0xD5, 0xF5, false}, {0xD6, 0xF6, true},  {0xD8, 0xF8, true},  {0xD9, 0xF9, true},
    {0xDA, 0xFA, true},  {0xDB, 0xFB, false}, {0xDC, 0xFC, true},  {0xDD, 0xFD, true},  {0xDE, 0xFE, false},
};

}  // namespace cp1250_detail

// Tables that map every byte: the ASCII letters and the chosen letters of the code page change case,
// every other byte stays itself.
[[nodiscard]] constexpr TCp1250CaseTable Cp1250CaseTable(TCp1250Letters letters) {
  TCp1250CaseTable table{};
  for (int c = 0; c < 256; ++c) {
    table.Upper[c] = static_cast<unsigned char>(c);
    table.Lower[c] = static_cast<unsigned char>(c);
  }
  for (int c = 'a'; c <= 'z'; ++c) {
    table.Upper[c] = static_cast<unsigned char>(c - 'a' + 'A');
    table.Lower[c - 'a' + 'A'] = static_cast<unsigned char>(c);
  }
  for (const auto& pair : cp1250_detail::kPairs) {
    if (letters == TCp1250Letters::CzechSlovak && !pair.CzechSlovak) continue;
    table.Upper[pair.Lower] = pair.Upper;
    table.Lower[pair.Upper] = pair.Lower;
  }
  return table;
}
