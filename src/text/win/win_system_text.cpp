/*
 * Turns a Win32 error code into one line of ANSI text: the system's message is fetched as UTF-16,
 * its blanks are squeezed and its end trimmed before the conversion.
 */
#include "text/win/win_system_text.h"

#include <windows.h>

#include "text/win/ansi.h"
#include "base/win/handles.h"

std::string SystemErrorText(uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The system allocated the text, so it needs an owner; the pointer stays null when no message
  // was found.
  const TLocalMemory<wchar_t> owned(buffer);
  // Messages end with a line break, and a few run over several lines: one line of single blanks.
  std::wstring message;
  if (owned.get() != nullptr) {
    for (DWORD i = 0; i < length; ++i) {
      const wchar_t c = owned.get()[i];
      const bool blank = c <= L' ';
      // Drops leading and repeated blanks: "A\r\nB" becomes "A B".
      if (blank && (message.empty() || message.back() == L' ')) continue;
      message += blank ? L' ' : c;
    }
  }
  while (!message.empty() && (message.back() == L' ' || message.back() == L'.')) message.pop_back();
  if (message.empty()) return "error " + std::to_string(code);
  return WideToAnsi(message);
}

std::string TWinSystemText::Ansi(std::wstring_view text) { return WideToAnsi(text); }
