#include "markertool/win/own_path.h"

#include <windows.h>

std::wstring OwnProgramPath() {
  // The buffer grows until the path fits; a "\\?\" path may be far longer than MAX_PATH.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) return {};
    if (length < size) {
      path.resize(length);
      return path;
    }
    if (size >= 32768) return {};
    path.resize(static_cast<std::size_t>(size) * 2);
  }
}
