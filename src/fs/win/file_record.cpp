/*
 * Copies size and last-write time from two kinds of platform record into a search entry; both
 * overloads only unpack their record for SetFacts, which does the conversion.
 */
#include "fs/win/file_record.h"

#include "fs/win/local_dos_time.h"

namespace {

void SetFacts(TSearchRec64& rec, DWORD sizeHigh, DWORD sizeLow, const FILETIME& written) noexcept {
  // Only the low half: a file of 4294967301 bytes gets Size 5, and Size64 holds the whole.
  rec.Size = sizeLow;
  rec.Size64 = RecordSize(sizeHigh, sizeLow);
  // Outside the DOS range kNoDosTime, never the time of the entry read before.
  rec.Time = LocalDosDateTime(written);
  rec.WriteTime = static_cast<uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime;
}

}  // namespace

void SetSizeAndTime(TSearchRec64& rec, const WIN32_FIND_DATAW& data) noexcept {
  SetFacts(rec, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
}

void SetSizeAndTime(TSearchRec64& rec, const WIN32_FILE_ATTRIBUTE_DATA& data) noexcept {
  SetFacts(rec, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
}
