#pragma once
// Conversions between the system's ANSI code page (1250 on the workstations) and UTF-16, at the
// boundary to the platform.
#include <string>
#include <string_view>

std::wstring AnsiToWide(std::string_view text);
// True when WideCharToMultiByte takes flags such as WC_NO_BEST_FIT_CHARS for the code page
// (CP_ACP and CP_OEMCP stand for the system's ones). UTF-8, UTF-7, GB18030, the ISO-2022 family,
// ISCII and the symbol code page take none: the call fails with flags.
[[nodiscard]] bool AcceptsConversionFlags(unsigned codePage) noexcept;
// Characters without a counterpart become the code page's default character.
std::string WideToAnsi(std::wstring_view text);
// The console's (OEM) code page, in which the command interpreter reads a batch file. No best-fit
// replacements: a look-alike could name another folder, or turn a "„" into the quote that ends a
// quoted path. `exact` tells whether every character had its own counterpart.
std::string WideToOem(std::wstring_view text, bool& exact);
// UTF-8 (the user texts in the source) to UTF-16.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
