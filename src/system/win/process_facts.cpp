/*
 * Asks the platform about the running process and the clock, and hands the answers on as 8-bit
 * text or plain numbers. Nothing is cached: a switch test parses the command line again. The date
 * and time texts each take their own clock reading, so a pair requested around midnight can belong
 * to different days.
 */
#include "system/win/process_facts.h"

#include <windows.h>
#include <shellapi.h>

#include "system/switches.h"
#include "system/win/ansi.h"
#include "system/win/handles.h"

std::string OwnProgramPath() {
  // The path may exceed MAX_PATH (a long-path install); grow until it fits, up to the platform's
  // own limit of 32767 characters.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD capacity = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), capacity);
    if (length == 0) return std::string();
    // A path that was cut off reports the full capacity as its length, so only a smaller length
    // proves that all of it arrived.
    if (length < capacity) {
      buffer.resize(length);
      return WideToAnsi(buffer);
    }
    // Doubling from 260 passes 33280 and reaches 66560, the last size tried before giving up with
    // an empty path.
    if (buffer.size() >= 65536) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> ProgramArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  const TLocalMemory<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  if (argv.get() == nullptr) return arguments;
  // Entry 0 is the program itself, so the arguments start at 1.
  for (int i = 1; i < count; ++i) arguments.push_back(WideToAnsi(argv.get()[i]));
  return arguments;
}

bool HasSwitch(const std::string& name) { return HasSwitchIn(ProgramArguments(), name); }

TLocalTime LocalNow() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  TLocalTime now;
  now.Year = st.wYear;
  now.Month = st.wMonth;
  now.Day = st.wDay;
  now.Hour = st.wHour;
  now.Minute = st.wMinute;
  now.Second = st.wSecond;
  now.Millisecond = st.wMilliseconds;
  return now;
}

std::string FormatDateNow(const std::string& picture) { return FormatDatePicture(picture, LocalNow()); }

std::string FormatTimeNow(const std::string& picture) { return FormatTimePicture(picture, LocalNow()); }
