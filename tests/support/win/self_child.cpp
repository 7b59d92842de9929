/*
 * Restarts the test program so that it runs a single disabled test. The choice of test travels as
 * arguments when the child is started here, or as environment variables when another launcher
 * starts it.
 */
#include "support/win/self_child.h"

std::wstring SelfPath() {
  std::wstring path(32768, L'\0');
  // The returned length cuts the buffer to the path; a failure returns zero and leaves it empty.
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

std::vector<std::wstring> SelfChildArguments(const std::wstring& test) {
  return {L"--gtest_also_run_disabled_tests", L"--gtest_filter=" + test};
}

SelfChildEnvironment::SelfChildEnvironment(const std::wstring& test, const ScopedEnvironment::Values& more)
    : scope_(With(test, more)) {}

ScopedEnvironment::Values SelfChildEnvironment::With(const std::wstring& test, const ScopedEnvironment::Values& more) {
  ScopedEnvironment::Values values{
      {L"GTEST_FILTER", test}, {L"GTEST_ALSO_RUN_DISABLED_TESTS", L"1"}, {L"GTEST_BRIEF", L"1"}};
  values.insert(values.end(), more.begin(), more.end());
  return values;
}

RunningProcess StartSelfChild(const SelfChild& child) {
  ProgramStart start{child.Program.empty() ? SelfPath() : child.Program, SelfChildArguments(child.Test),
                     child.WorkingFolder};
  start.Arguments.insert(start.Arguments.end(), child.Arguments.begin(), child.Arguments.end());
  // The child inherits this process's environment, so the scope must still be alive when
  // StartProgram runs.
  const ScopedEnvironment environment(child.Environment);
  return StartProgram(start);
}

SelfChildResult RunSelfChild(const SelfChild& child, DWORD timeoutMs) {
  RunningProcess process = StartSelfChild(child);
  SelfChildResult result;
  result.Started = process.Started();
  result.StartError = process.StartError();
  if (!result.Started) return result;
  result.Ended = process.WaitForExit(timeoutMs);
  // Zero also stands for a child that has not ended, so check Ended first.
  result.ExitCode = process.ExitCode().value_or(0);
  return result;
}
