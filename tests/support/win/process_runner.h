#pragma once
// Starting a program from a test and watching it end.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/win/handles.h"

struct ProgramStart {
  std::wstring Program;                  // full path of the exe
  std::vector<std::wstring> Arguments;   // each quoted as the C runtime expects
  std::wstring WorkingFolder;            // empty: the test's own
};

// One argument as CommandLineToArgvW and the C runtime read it back.
std::wstring QuoteArgument(std::wstring_view argument);
// The quoted program followed by the quoted arguments, separated by blanks.
std::wstring CommandLineOf(const ProgramStart& start);

// Owns a started process. A process still running when the owner goes (a test that failed midway)
// is terminated, so that no program outlives its test.
class RunningProcess {
 public:
  RunningProcess() noexcept = default;
  ~RunningProcess();
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;
  RunningProcess(RunningProcess&&) noexcept = default;
  RunningProcess& operator=(RunningProcess&& other) noexcept;

  [[nodiscard]] bool Started() const noexcept { return static_cast<bool>(process_); }
  // The error of CreateProcessW when the start failed.
  [[nodiscard]] DWORD StartError() const noexcept { return startError_; }
  [[nodiscard]] DWORD Id() const noexcept { return id_; }
  [[nodiscard]] HANDLE Handle() const noexcept { return process_.get(); }

  // True when the process has ended within the time.
  [[nodiscard]] bool WaitForExit(DWORD timeoutMs) const;
  // The exit code once the process has ended; nothing while it runs or when it never started.
  [[nodiscard]] std::optional<DWORD> ExitCode() const;
  // Ends the process now if it still runs, and waits for it to be gone.
  void Terminate() noexcept;

 private:
  friend RunningProcess StartProgram(const ProgramStart& start);

  TKernelHandle process_;
  DWORD id_ = 0;
  DWORD startError_ = 0;
};

// Starts the program; check Started() and StartError() on the result.
[[nodiscard]] RunningProcess StartProgram(const ProgramStart& start);
