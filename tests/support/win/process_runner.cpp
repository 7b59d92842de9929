#include "support/win/process_runner.h"

#include <chrono>
#include <utility>

#include "support/wait.h"

std::wstring QuoteArgument(std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    return std::wstring(argument);
  }
  // Backslashes are literal except before a quote; those before a quote (and before the closing
  // quote) are doubled.
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::wstring CommandLineOf(const ProgramStart& start) {
  std::wstring line = QuoteArgument(start.Program);
  for (const std::wstring& argument : start.Arguments) {
    line += L' ';
    line += QuoteArgument(argument);
  }
  return line;
}

RunningProcess::~RunningProcess() { Terminate(); }

RunningProcess& RunningProcess::operator=(RunningProcess&& other) noexcept {
  if (this != &other) {
    Terminate();
    process_ = std::move(other.process_);
    id_ = std::exchange(other.id_, 0);
    startError_ = std::exchange(other.startError_, 0);
  }
  return *this;
}

bool RunningProcess::WaitForExit(DWORD timeoutMs) const {
  return Started() && WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0;
}

std::optional<DWORD> RunningProcess::ExitCode() const {
  if (!WaitForExit(0)) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(process_.get(), &code)) return std::nullopt;
  return code;
}

void RunningProcess::Terminate() noexcept {
  if (Started() && !WaitForExit(0)) {
    TerminateProcess(process_.get(), 0xDEAD);
    (void)WaitForExit(10000);
  }
}

RunningProcess StartProgram(const ProgramStart& start) {
  RunningProcess result;
  // CreateProcessW may write into the command line, so it gets its own buffer.
  std::wstring commandLine = CommandLineOf(start);
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const wchar_t* folder = start.WorkingFolder.empty() ? nullptr : start.WorkingFolder.c_str();
  // Wine now and then refuses a start with ERROR_INTERNAL_ERROR while an earlier process of the same
  // program is still being torn down; a moment later the same start goes through.
  constexpr std::chrono::milliseconds kTearDownPause{100};  // the moment the earlier process needs to go
  bool started = false;
  (void)WaitUntil(
      [&] {
        std::vector<wchar_t> line = buffer;
        started = CreateProcessW(start.Program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder,
                                 &startup, &info) != FALSE;
        result.startError_ = started ? 0 : GetLastError();
        return started || result.startError_ != ERROR_INTERNAL_ERROR;
      },
      kTearDownPause * 19, kTearDownPause);
  if (!started) return result;
  CloseHandle(info.hThread);
  result.process_ = TKernelHandle(info.hProcess);
  result.id_ = info.dwProcessId;
  return result;
}
