/*
 * Turns a program path, parameters and a folder into one CreateProcessW call: the path is reduced
 * and checked before anything is converted to UTF-16, and the handles that come back pass straight
 * into a TStartedProcess.
 */
#include "process/win/start_process.h"

#include <vector>

#include "process/process_command_line.h"
#include "text/win/ansi.h"

std::optional<TStartedProcess> StartProgram(const std::string& program, const std::string& parameters,
                                            const std::string& workingFolder, TStartWindow window) {
  const std::string path = ReduceBackslashes(program);
  if (!IsStartablePath(path)) return std::nullopt;
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  const std::wstring commandLine = AnsiToWide(ProcessCommandLine(path, parameters));
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  // The iterator copy leaves out the terminator by which CreateProcessW finds the end.
  buffer.push_back(L'\0');
  const std::wstring folder = AnsiToWide(workingFolder);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without STARTF_USESHOWWINDOW the platform would ignore wShowWindow.
  startup.dwFlags = STARTF_USESHOWWINDOW | (window.BusyCursor ? DWORD{0} : DWORD{STARTF_FORCEOFFFEEDBACK});
  startup.wShowWindow = window.ShowCommand;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info))
    return std::nullopt;
  return TStartedProcess(info);
}
