/*
 * Gives tests their expected texts as bytes: wide text in a code page or as raw UTF-16, and the
 * current local date and time.
 */
#include "support/win/test_text.h"

#include <windows.h>

#include <cstdio>

#include "text/date_time.h"
#include "process/win/process_facts.h"

namespace {

std::string Narrow(UINT codePage, const std::wstring& text) {
  // WideCharToMultiByte fails on a length of zero, so empty text is answered here.
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

}  // namespace

std::string Ansi(const std::wstring& text) { return Narrow(CP_ACP, text); }

std::string Utf8(const std::wstring& text) { return Narrow(CP_UTF8, text); }

std::string Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
  return text;
}

std::string WideBytes(const std::wstring& text, bool terminated) {
  // The terminator is read from c_str(), which ends in a null. With two-byte characters, "ab"
  // gives 4 bytes, or 6 when terminated.
  const size_t count = text.size() + (terminated ? 1 : 0);
  return std::string(reinterpret_cast<const char*>(text.c_str()), count * sizeof(wchar_t));
}

std::string FormatDateNow(const std::string& picture) { return FormatDatePicture(picture, LocalNow()); }

std::string FormatTimeNow(const std::string& picture) { return FormatTimePicture(picture, LocalNow()); }
