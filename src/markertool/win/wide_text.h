#pragma once
// Conversions at the platform boundary: UTF-8 source texts to the wide calls, wide texts to the
// ANSI code page of files.
#include <string>
#include <string_view>

std::wstring Utf8ToUtf16(std::string_view text);
// Characters the ANSI code page lacks become the code page's default character.
std::string Utf16ToAnsi(std::wstring_view text);
