#pragma once
// The system's ANSI case mapping for code page 1250, as Windows upper-cases 8-bit text in that code
// page. The configuration store compares names with it; the rest of the program uses UpperCaseCz.
#include <string>
#include <string_view>

[[nodiscard]] unsigned char AnsiUpperChar1250(unsigned char c);
[[nodiscard]] std::string AnsiUpperCase1250(std::string_view text);
// Equal after upper-casing both.
[[nodiscard]] bool AnsiSameText1250(std::string_view a, std::string_view b);
