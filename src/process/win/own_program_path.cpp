#include "process/win/own_program_path.h"

#include <windows.h>

#include "text/win/ansi.h"

std::wstring OwnProgramPathW() {
  // Grow until the path fits, up to the platform's own limit of 32767 characters.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD capacity = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), capacity);
    if (length == 0) return std::wstring();
    if (length < capacity) {
      buffer.resize(length);
      return buffer;
    }
    if (buffer.size() >= 65536) return std::wstring();
    buffer.resize(buffer.size() * 2);
  }
}

std::string OwnProgramPath() { return WideToAnsi(OwnProgramPathW()); }
