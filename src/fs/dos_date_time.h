#pragma once
// DOS date-times (date in the high 16 bits, time in the low 16 bits, two-second resolution).
#include <cstdint>

#include "text/date_time.h"

// Strict conversion as the platform does it: false for an invalid date or time.
bool DosDateTimeToDateTime(uint32_t dos, TDateTime& value);
// The strict conversion, and where that rejects the value, the repaired one (1980-01-01 00:00:00
// for what cannot be repaired).
TDateTime DosDateTimeToDateTimeRepaired(uint32_t dos);
uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second);
