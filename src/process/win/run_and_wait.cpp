#include "process/win/run_and_wait.h"

#include "process/win/start_process.h"

std::optional<unsigned long> RunAndWaitForExitCode(const std::string& program, const std::string& parameters,
                                                   const std::string& workingFolder) {
  const std::optional<TStartedProcess> process = StartProgram(program, parameters, workingFolder, TStartWindow{});
  if (!process) return std::nullopt;
  // Once started, the program's code is the answer; should waiting or reading it ever fail, 1 sends a
  // calling batch file to the network copy, which does not depend on this workstation.
  DWORD code = 1;
  if (!process->WaitForExit() || !GetExitCodeProcess(process->Process.get(), &code)) return 1ul;
  return code;
}
