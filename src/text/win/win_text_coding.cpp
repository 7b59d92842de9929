#include "text/win/win_text_coding.h"

#include <windows.h>

#include <climits>

#include "text/win/ansi.h"

bool WinTextCoding::Utf8ToAnsi(std::string_view utf8, std::string& ansi) const {
  ansi.clear();
  if (utf8.empty()) return true;
  if (utf8.size() > static_cast<size_t>(INT_MAX)) return false;
  // Invalid sequences are refused rather than replaced, so that such a file is taken byte for byte.
  const int length = static_cast<int>(utf8.size());
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0) <= 0) return false;
  ansi = WideToAnsi(Utf8ToWide(utf8));
  return true;
}

std::string WinTextCoding::AnsiToUtf8(std::string_view ansi) const { return WideToUtf8(AnsiToWide(ansi)); }
