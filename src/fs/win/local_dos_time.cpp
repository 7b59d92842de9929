#include "fs/win/local_dos_time.h"

#include "fs/dos_date_time.h"
#include "fs/search_rec.h"

uint32_t LocalDosDateTime(const FILETIME& utc) noexcept {
  FILETIME local{};
  SYSTEMTIME fields{};
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &fields)) return kNoDosTime;
  // The range is checked here: Wine's FileTimeToDosDateTime takes a year past 2107 round to 1980
  // and on instead of refusing it.
  if (fields.wYear < 1980 || fields.wYear > 2107) return kNoDosTime;
  return PackDosDateTime(fields.wYear, fields.wMonth, fields.wDay, fields.wHour, fields.wMinute, fields.wSecond);
}
