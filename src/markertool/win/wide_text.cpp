/*
 * Converts texts with the Win32 code page calls in two passes, one to measure and one to fill; a
 * failed measuring gives an empty string.
 */
#include "markertool/win/wide_text.h"

#include <windows.h>

#include <stdexcept>

namespace {

// The Win32 calls take an int count, so a longer text throws instead of being cut by the cast.
int Length(std::size_t size) {
  if (size > 0x7FFFFFFF) throw std::length_error("text too long to convert");
  return static_cast<int>(size);
}

}  // namespace

std::wstring Utf8ToUtf16(std::string_view text) {
  // The call fails on a zero length, so empty text returns before it.
  if (text.empty()) return {};
  const int size = Length(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(wide), L'\0');
  if (wide > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), wide);
  return result;
}

std::string Utf16ToAnsi(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = Length(text.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(bytes), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), size, result.data(), bytes, nullptr, nullptr);
  return result;
}
