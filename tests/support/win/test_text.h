#pragma once
// Texts the Windows tests compare with what the programs wrote: ANSI (code page of the process)
// and UTF-8 forms of wide texts, and today's date as the programs write it.
#include <string>

std::string Ansi(const std::wstring& text);
std::string Utf8(const std::wstring& text);
// Today's local date as "yyyy-mm-dd".
std::string Today();
// The raw UTF-16 bytes of a wide text, with its terminating code 0 or without.
std::string WideBytes(const std::wstring& text, bool terminated = true);

// The local clock's date or time now, in a picture of FormatDatePicture / FormatTimePicture.
std::string FormatDateNow(const std::string& picture);
std::string FormatTimeNow(const std::string& picture);
