#pragma once
// Conversions between the system's ANSI code page (1250 on the workstations) and UTF-16, at the
// boundary to the platform.
#include <string>
#include <string_view>

std::wstring AnsiToWide(std::string_view text);
// Characters without a counterpart become the code page's default character.
std::string WideToAnsi(std::wstring_view text);
// UTF-8 (the user texts in the source) to UTF-16.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
