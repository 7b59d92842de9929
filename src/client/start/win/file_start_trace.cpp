/*
 * Appends one text line for each moment to the file that the constructor opened. When the variable
 * is unset or the open fails, file_ stays invalid and Mark returns before it reads a clock. The
 * times are taken outside the lock, so lines of two threads can stand in another order than their
 * times.
 */
#include "client/start/win/file_start_trace.h"

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kVariable[] = L"KVELA_START_TRACE";
// 100-ns ticks between 1601, where FILETIME counts from, and 1970.
constexpr unsigned long long kTicksTo1970 = 116444736000000000ULL;

unsigned long long Ticks(const FILETIME& time) noexcept {
  return static_cast<unsigned long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

}  // namespace

TFileStartTrace::TFileStartTrace() noexcept {
  // Without a buffer the length includes the terminating null, while the second call's does not:
  // 9, then 8 for "C:\t.txt". A mismatch leaves the trace off.
  const DWORD length = GetEnvironmentVariableW(kVariable, nullptr, 0);
  if (length == 0) return;
  std::wstring path(length, L'\0');
  if (GetEnvironmentVariableW(kVariable, path.data(), length) + 1 != length) return;
  path.resize(length - 1);
  // Appends only, so that the lines of earlier starts stay.
  file_.reset(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
}

void TFileStartTrace::Mark(const char* moment) noexcept {
  if (!file_.valid()) return;
  FILETIME now, created, exited, kernel, user;
  GetSystemTimeAsFileTime(&now);
  unsigned long long processCpu = 0, threadCpu = 0;
  if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) processCpu = Ticks(kernel) + Ticks(user);
  if (GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) threadCpu = Ticks(kernel) + Ticks(user);
  char line[160];
  // The line always fits: 64 characters of the moment, three blanks, three numbers of up to 20
  // digits and the line end make 128 of 160.
  const int length = std::snprintf(line, sizeof line, "%.64s %llu %llu %llu\n", moment,
                                   (Ticks(now) - kTicksTo1970) / 10, processCpu / 10, threadCpu / 10);
  if (length <= 0) return;
  DWORD written = 0;
  const std::lock_guard lock(writing_);
  (void)WriteFile(file_.get(), line, static_cast<DWORD>(length), &written, nullptr);
}
