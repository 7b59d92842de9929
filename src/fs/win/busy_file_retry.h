#pragma once
// Another process may hold a shared file (the configuration, the log) for a moment: another user's
// start reads or replaces it. Such a moment is waited out briefly instead of being taken for a file
// that is missing or unreadable.
#include <windows.h>

// True for the errors of a file that is busy now: a sharing or lock violation, and access denied,
// which is also what a file being replaced or deleted answers until its old entry is gone.
[[nodiscard]] inline bool IsFileBusy(DWORD error) noexcept {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// How long a busy file is waited for, and the pause between two tries.
inline constexpr DWORD kBusyFileWaitMs = 2000;
inline constexpr DWORD kBusyFilePauseMs = 20;

// Calls `attempt` (which returns true on success and leaves the error in GetLastError) until it
// succeeds, fails for another reason, or the file stayed busy for kBusyFileWaitMs. The result of
// the last attempt, with its error still in GetLastError.
template <class Attempt>
[[nodiscard]] bool RetryWhileBusy(Attempt&& attempt) {
  const ULONGLONG deadline = GetTickCount64() + kBusyFileWaitMs;
  for (;;) {
    if (attempt()) return true;
    const DWORD error = GetLastError();
    if (!IsFileBusy(error) || GetTickCount64() >= deadline) {
      SetLastError(error);
      return false;
    }
    Sleep(kBusyFilePauseMs);
  }
}
