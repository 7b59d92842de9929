/*
 * Reads arguments and clock afresh from the platform at each call; nothing is cached.
 */
#include "process/win/process_facts.h"

#include <windows.h>
#include <shellapi.h>

#include "process/switches.h"
#include "text/win/ansi.h"
#include "base/win/handles.h"

std::vector<std::string> ProgramArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  // The platform returns the array and its strings as one block, which the holder frees on every
  // return.
  const TLocalMemory<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  // On failure the list is empty, so HasSwitch answers false.
  if (argv.get() == nullptr) return arguments;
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
