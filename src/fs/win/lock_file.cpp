/*
 * Takes the lock by opening its file with share mode 0 and sorts a failed open by its error.
 */
#include "fs/win/lock_file.h"

#include <windows.h>

#include "paths/long_path.h"

TLockFile::TTry TLockFile::TryTake() noexcept {
  // A second open would clash with our own handle and report Held.
  if (handle_.valid()) return TTry::Taken;
  try {
    handle_.reset(CreateFileW(LongPathW(path_).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  } catch (...) {
    return TTry::Unavailable;
  }
  if (handle_.valid()) return TTry::Taken;
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? TTry::Held : TTry::Unavailable;
}
