#pragma once
// Text helpers for 8-bit text in code page 1250. None of them fails; each returns a new value.
#include <string>
#include <string_view>

// Removes every leading and trailing character whose code is 0 to 32.
std::string Trim(std::string_view text);

// ASCII letters and the 21 Czech/Slovak letter pairs of code page 1250; every other byte unchanged.
std::string UpperCaseCz(std::string_view text);
std::string LowerCaseCz(std::string_view text);

// Prepends blanks up to width (at most 255); a longer text is unchanged.
std::string PadLeft(std::string_view text, int width);

// Centres a shorter text in exactly width characters (an odd surplus blank goes right).
std::string CenterText(std::string_view text, int width);
