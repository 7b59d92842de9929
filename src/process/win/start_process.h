#pragma once
// The one place that starts a program file with CreateProcessW.
#include <windows.h>

#include <optional>
#include <string>

#include "base/win/handles.h"

// A started process; the handle of its main thread is not needed and closed at once.
class TStartedProcess {
public:
  explicit TStartedProcess(const PROCESS_INFORMATION& info) noexcept
      : Process(info.hProcess), ProcessId(info.dwProcessId), ThreadId(info.dwThreadId) {
    TKernelHandle thread(info.hThread);
  }

  // Asks whether the process has ended rather than reading its exit code: a program may end with
  // the code 259 that also means "still running".
  [[nodiscard]] bool Ended() const noexcept { return WaitForSingleObject(Process.get(), 0) != WAIT_TIMEOUT; }
  // False when the wait itself failed.
  bool WaitForExit() const noexcept { return WaitForSingleObject(Process.get(), INFINITE) == WAIT_OBJECT_0; }

  TKernelHandle Process;
  DWORD ProcessId;
  DWORD ThreadId;
};

// How the started program's window comes up.
struct TStartWindow {
  WORD ShowCommand = SW_SHOWNORMAL;
  // False turns the busy cursor off that the shell otherwise shows until the program takes input.
  bool BusyCursor = true;
};

// Starts the program (runs of backslashes reduced, in quotes, followed by one blank and the parameters
// when there are any) in the working folder (empty: the caller's own). Nothing when the path cannot
// name a file (see IsStartablePath) or the platform refused the start. No handles are inherited: the
// started program may outlive this one, and an inherited handle (a caller's output pipe, say) would
// stay open for as long as it runs.
[[nodiscard]] std::optional<TStartedProcess> StartProgram(const std::string& program, const std::string& parameters,
                                                          const std::string& workingFolder, TStartWindow window);
