#include "fs/dos_date_time.h"

namespace {

struct TDosFields {
  int Year, Month, Day, Hour, Minute, Second;
};

TDosFields Unpack(uint32_t dos) noexcept {
  return {1980 + static_cast<int>(dos >> 25),         static_cast<int>((dos >> 21) & 0x0F),
          static_cast<int>((dos >> 16) & 0x1F),       static_cast<int>((dos >> 11) & 0x1F),
          static_cast<int>((dos >> 5) & 0x3F),        static_cast<int>(dos & 0x1F) * 2};
}

TDateTime FirstOf1980() {
  TDateTime value = 0;
  (void)EncodeDateTime(1980, 1, 1, 0, 0, 0, 0, value);
  return value;
}

// The repair's own idea of a month's length: every fourth year is a leap year.
int RepairMonthLength(int year, int month) noexcept {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

}  // namespace

bool DosDateTimeToDateTime(uint32_t dos, TDateTime& value) {
  const TDosFields f = Unpack(dos);
  return EncodeDateTime(f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second, 0, value);
}

TDateTime DosDateTimeToDateTimeRepaired(uint32_t dos) {
  TDateTime value = 0;
  if (DosDateTimeToDateTime(dos, value)) return value;
  TDosFields f = Unpack(dos);
  if (f.Year == 1980) return FirstOf1980();
  if (f.Month > 12 && f.Year < 1985) {
    (void)EncodeDateTime(f.Year, 1, 1, 0, 0, 0, 0, value);
    return value;
  }
  if (f.Month > 12) f.Month = 12;
  if (f.Month >= 1 && f.Day > RepairMonthLength(f.Year, f.Month)) f.Day = RepairMonthLength(f.Year, f.Month);
  if (f.Hour > 23) f.Hour = 23;
  if (f.Minute > 59) f.Minute = 59;
  if (f.Second > 59) f.Second = 59;
  // Month 0, day 0, or 29 February of a year such as 2100 that the leap rule above gets wrong.
  if (!EncodeDateTime(f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second, 0, value)) return FirstOf1980();
  return value;
}

uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second) {
  // Each field is cut to its width, so that out-of-range values (as damaged entries hold them) can
  // be packed without spilling into the neighbouring field.
  const auto field = [](int v, unsigned bits) { return static_cast<uint32_t>(v) & ((1u << bits) - 1u); };
  return field(year - 1980, 7) << 25 | field(month, 4) << 21 | field(day, 5) << 16 | field(hour, 5) << 11 |
         field(minute, 6) << 5 | field(second / 2, 5);
}
