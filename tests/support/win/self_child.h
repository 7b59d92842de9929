#pragma once
// The test program started again as a child that runs one of its own disabled tests: a stand-in
// main program or browser, or a process whose view of itself the parent test checks.
#include <windows.h>

#include <string>
#include <vector>

#include "support/win/environment_scope.h"
#include "support/win/process_runner.h"

// The full path of this test program.
[[nodiscard]] std::wstring SelfPath();

// The arguments that make this test program run only the named disabled test ("Suite.DISABLED_X").
[[nodiscard]] std::vector<std::wstring> SelfChildArguments(const std::wstring& test);

// The environment that makes a copy of this test program run only the named disabled test, for a
// child that a launcher under test starts, plus the child's own variables (where to report).
class SelfChildEnvironment {
 public:
  SelfChildEnvironment(const std::wstring& test, const ScopedEnvironment::Values& more = {});

 private:
  static ScopedEnvironment::Values With(const std::wstring& test, const ScopedEnvironment::Values& more);
  ScopedEnvironment scope_;
};

struct SelfChild {
  std::wstring Test;                           // "Suite.DISABLED_X"
  std::vector<std::wstring> Arguments = {};    // after the test's own
  ScopedEnvironment::Values Environment = {};  // set only while the child starts
  std::wstring WorkingFolder = {};             // empty: the test's own
  std::wstring Program = {};                   // empty: this test program (a copy of it otherwise)
};

// Starts the child; check Started() and StartError() on the result.
[[nodiscard]] RunningProcess StartSelfChild(const SelfChild& child);

struct SelfChildResult {
  bool Started = false;
  DWORD StartError = 0;
  bool Ended = false;  // within the time; a child that did not end is terminated
  DWORD ExitCode = 0;
};

// Starts the child and waits for its end.
[[nodiscard]] SelfChildResult RunSelfChild(const SelfChild& child, DWORD timeoutMs);
