#include "text/win/ansi.h"

#include <windows.h>

#include <climits>

namespace {

// Texts beyond INT_MAX characters cannot be handed to the platform in one call; no path or file of
// this program comes near that, so they convert to nothing rather than to a cut text.
bool FitsPlatformLength(size_t length) noexcept { return length <= static_cast<size_t>(INT_MAX); }

std::wstring ToWide(UINT codePage, std::string_view text) {
  if (text.empty() || !FitsPlatformLength(text.size())) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring result(static_cast<size_t>(needed), L'\0');
  const int written = MultiByteToWideChar(codePage, 0, text.data(), length, result.data(), needed);
  result.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return result;
}

std::string FromWide(UINT codePage, DWORD flags, std::wstring_view text) {
  if (text.empty() || !FitsPlatformLength(text.size())) return std::string();
  const int length = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string result(static_cast<size_t>(needed), '\0');
  const int written =
      WideCharToMultiByte(codePage, flags, text.data(), length, result.data(), needed, nullptr, nullptr);
  result.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return result;
}

}  // namespace

bool AcceptsConversionFlags(unsigned codePage) noexcept {
  if (codePage == CP_ACP) codePage = GetACP();
  else if (codePage == CP_OEMCP) codePage = GetOEMCP();
  switch (codePage) {
    case 42:     // symbol
    case 50220: case 50221: case 50222: case 50225: case 50227: case 50229:  // ISO-2022 and relatives
    case 54936:  // GB18030
    case 65000:  // UTF-7
    case CP_UTF8:
      return false;
    default:
      return codePage < 57002 || codePage > 57011;  // ISCII
  }
}

std::wstring AnsiToWide(std::string_view text) { return ToWide(CP_ACP, text); }

std::string WideToOem(std::wstring_view text, bool& exact) {
  exact = true;
  if (text.empty()) return std::string();
  if (!FitsPlatformLength(text.size())) {
    exact = false;
    return std::string();
  }
  const int length = static_cast<int>(text.size());
  // A code page that takes no flags (UTF-8 with the worldwide-language setting) also refuses the
  // used-default pointer; there a round trip tells whether anything was lost.
  const bool flags = AcceptsConversionFlags(CP_OEMCP);
  BOOL usedDefault = FALSE;
  BOOL* const used = flags ? &usedDefault : nullptr;
  const DWORD flagBits = flags ? WC_NO_BEST_FIT_CHARS : 0;
  const int needed = WideCharToMultiByte(CP_OEMCP, flagBits, text.data(), length, nullptr, 0, nullptr, used);
  if (needed <= 0) {
    exact = false;
    return std::string();
  }
  std::string result(static_cast<size_t>(needed), '\0');
  const int written =
      WideCharToMultiByte(CP_OEMCP, flagBits, text.data(), length, result.data(), needed, nullptr, used);
  result.resize(written > 0 ? static_cast<size_t>(written) : 0);
  exact = written > 0 && (flags ? usedDefault == FALSE : ToWide(CP_OEMCP, result) == text);
  return result;
}

// No best-fit mapping: a look-alike ("a" for "ā") would name a different file, the default
// character makes the loss visible. A code page that takes no flags (UTF-8 when the workstation
// has the "UTF-8 for worldwide language support" setting) would refuse the call and turn every
// name into nothing; it has no best fit to avoid anyway.
std::string WideToAnsi(std::wstring_view text) {
  return FromWide(CP_ACP, AcceptsConversionFlags(CP_ACP) ? WC_NO_BEST_FIT_CHARS : 0, text);
}

std::wstring Utf8ToWide(std::string_view text) { return ToWide(CP_UTF8, text); }

std::string WideToUtf8(std::wstring_view text) { return FromWide(CP_UTF8, 0, text); }
