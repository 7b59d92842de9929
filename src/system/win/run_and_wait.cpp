#include "system/win/run_and_wait.h"

#include <windows.h>

#include <vector>

#include "system/process_command_line.h"
#include "system/win/ansi.h"
#include "system/win/handles.h"

std::optional<unsigned long> RunAndWaitForExitCode(const std::string& program, const std::string& parameters,
                                                   const std::string& workingFolder) {
  const std::string path = ReduceBackslashes(program);
  if (!IsStartablePath(path)) return std::nullopt;
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  const std::wstring commandLine = AnsiToWide(ProcessCommandLine(path, parameters));
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  const std::wstring folder = AnsiToWide(workingFolder);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info))
    return std::nullopt;
  const TKernelHandle process(info.hProcess);
  const TKernelHandle thread(info.hThread);
  // Once started, the program's code is the answer; should waiting or reading it ever fail, 1 sends a
  // calling batch file to the network copy, which does not depend on this workstation.
  DWORD code = 1;
  if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.get(), &code))
    return 1ul;
  return code;
}
