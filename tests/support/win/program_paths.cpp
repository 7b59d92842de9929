/*
 * Turns the host paths given at build time into paths for Windows programs: the UTF-8 text is
 * widened first, and a rooted path is then moved onto drive Z:.
 */
#include "support/win/program_paths.h"

#include <windows.h>

namespace {

std::wstring FromUtf8(std::string_view text) {
  // MultiByteToWideChar fails on a length of zero, so empty text returns early. A failed
  // conversion also gives an empty string.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(wide > 0 ? wide : 0), L'\0');
  if (wide > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), wide);
  return result;
}

}  // namespace

std::wstring WindowsPathFromHost(std::string_view hostPath) {
  std::wstring path = FromUtf8(hostPath);
  if (!path.starts_with(L'/')) return path;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return L"Z:" + path;
}

// The build defines these only for the test programs that start the real programs.
std::wstring ClientExePath() {
#ifdef KVELA_CLIENT_EXE
  return WindowsPathFromHost(KVELA_CLIENT_EXE);
#else
  return {};
#endif
}

std::wstring MarkerToolExePath() {
#ifdef KVELA_MARKER_EXE
  return WindowsPathFromHost(KVELA_MARKER_EXE);
#else
  return {};
#endif
}
