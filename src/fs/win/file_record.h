#pragma once
// A file's size and last write as the platform's records give them (an entry of a listing, the
// attributes of one file), read into an entry in one way only: what the scan listed and what the
// copy reads again of its source compare alike.
#include <windows.h>

#include <cstdint>

#include "fs/search_rec.h"

// The size that a record gives in two halves.
[[nodiscard]] constexpr int64_t RecordSize(DWORD high, DWORD low) noexcept {
  return static_cast<int64_t>(static_cast<uint64_t>(high) << 32 | low);
}

// Sets the entry's Size, Size64, Time (the local DOS date-time; kNoDosTime outside its range) and
// WriteTime from the record.
void SetSizeAndTime(TSearchRec64& rec, const WIN32_FIND_DATAW& data) noexcept;
void SetSizeAndTime(TSearchRec64& rec, const WIN32_FILE_ATTRIBUTE_DATA& data) noexcept;
