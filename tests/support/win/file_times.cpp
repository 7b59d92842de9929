/*
 * Turns a UTC date and time into a FILETIME and sets it as the last write time through a handle
 * opened for attributes alone.
 */
#include "support/win/file_times.h"

#include "support/win/scratch_folder.h"
#include "base/win/handles.h"

bool SetWriteTime(const std::wstring& path, WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
                  WORD milliseconds) {
  // The 0 is the day of the week, which the conversion ignores; an impossible date such as 30
  // February fails it.
  const SYSTEMTIME utc{year, month, 0, day, hour, minute, second, milliseconds};
  FILETIME time{};
  if (!SystemTimeToFileTime(&utc, &time)) return false;
  // Backup semantics open a folder as well as a file.
  const TKernelHandle file(CreateFileW(LongPathForm(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file && SetFileTime(file.get(), nullptr, nullptr, &time) != FALSE;
}
