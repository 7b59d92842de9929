#pragma once
// The DOS date-time of a file time, as listings and opened files report a last write.
#include <windows.h>

#include <cstdint>

// The UTC file time in local time as a DOS date-time; kNoDosTime when it has none (before 1980,
// after 2107) or cannot be converted.
[[nodiscard]] uint32_t LocalDosDateTime(const FILETIME& utc) noexcept;
