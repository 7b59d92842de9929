/*
 * Reads the exit code only once the wait has confirmed the end.
 */
#include "process/win/run_and_wait.h"

unsigned long WaitForExitCode(const TStartedProcess& process) noexcept {
  DWORD code = 1;
  if (!process.WaitForExit() || !GetExitCodeProcess(process.Process.get(), &code)) return 1ul;
  return code;
}
