#include "text/date_time.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Days from 1 January 1970 back to 30 December 1899, the day 0 of TDateTime.
constexpr int64_t kUnixEpochDay = 25569;
// Beyond this many days a value is far outside every calendar the program shows and is not decoded
// (it would overflow the millisecond count).
constexpr double kMaxDecodableDays = 1e10;

// Proleptic Gregorian calendar (H. Hinnant's civil algorithms): days since 1 January 1970.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The value as a calendar day number (day 0 = 30 December 1899) and the milliseconds of the time of
// day, rounded to the millisecond. The date part is the value truncated toward zero and the fraction's
// magnitude is the time of day, also for negative values (-1.25 is 29 December 1899 06:00); a time
// that rounds up to 24:00 becomes 00:00 of the next calendar day. False when the value cannot be
// decoded.
bool SplitValue(TDateTime value, int64_t& day, int64_t& msOfDay) {
  if (!std::isfinite(value) || std::fabs(value) >= kMaxDecodableDays) return false;
  const double whole = std::trunc(value);
  day = static_cast<int64_t>(whole);
  msOfDay = std::llround(std::fabs(value - whole) * static_cast<double>(kMsPerDay));
  if (msOfDay >= kMsPerDay) {
    msOfDay = 0;
    ++day;
  }
  return true;
}

// Finds the first run of `letter`, lower case first, then upper case. False when there is none.
bool FindRun(const std::string& picture, char letter, size_t& start, size_t& length, bool& upper) {
  for (int pass = 0; pass < 2; ++pass) {
    const char c = pass == 0 ? letter : static_cast<char>(letter - 'a' + 'A');
    const size_t pos = picture.find(c);
    if (pos == std::string::npos) continue;
    size_t end = pos;
    while (end < picture.size() && picture[end] == c) ++end;
    start = pos;
    length = end - pos;
    upper = pass == 1;
    return true;
  }
  return false;
}

// Writes the number right-aligned into the first run of `letter` (see FormatDatePicture).
void MergeNumber(std::string& picture, char letter, int64_t number) {
  size_t start = 0, length = 0;
  bool upper = false;
  if (!FindRun(picture, letter, start, length, upper)) return;
  std::string digits = std::to_string(number < 0 ? -number : number);
  if (digits.size() > length) digits.erase(0, digits.size() - length);  // keeps the last digits
  const size_t fill = length - digits.size();
  for (size_t i = 0; i < fill; ++i) picture[start + i] = upper ? ' ' : '0';
  picture.replace(start + fill, digits.size(), digits);
}

std::string TwoDigits(int64_t n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string FormatDatePicture(std::string_view picture, const TLocalTime& now) {
  // Runs are located in the original picture; merged digits and blanks never form a new run.
  std::string result(picture);
  MergeNumber(result, 'd', now.Day);
  MergeNumber(result, 'm', now.Month);
  MergeNumber(result, 'y', now.Year);
  return result;
}

std::string FormatTimePicture(std::string_view picture, const TLocalTime& now) {
  std::string result(picture);
  MergeNumber(result, 'h', now.Hour);
  MergeNumber(result, 'm', now.Minute);
  MergeNumber(result, 's', now.Second);
  return result;
}

std::string DateTimeText(TDateTime value) {
  int64_t day = 0, msOfDay = 0;
  std::string date = "0000-00-00";
  if (SplitValue(value, day, msOfDay)) {
    int64_t year = 0;
    int month = 0, dom = 0;
    CivilFromDays(day - kUnixEpochDay, year, month, dom);
    if (value != 0 && year >= 1600 && year <= 3999)
      date = std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(dom);
  } else {
    msOfDay = 0;
  }
  const int64_t seconds = msOfDay / 1000;
  return date + " " + TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
         TwoDigits(seconds % 60);
}

bool EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                    TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(year, month)) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  if (millisecond < 0 || millisecond > 999) return false;
  const int64_t date = DaysFromCivil(year, month, day) + kUnixEpochDay;
  const int64_t ms = ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
  // Before day 0 the fraction still counts the time of day, so it is subtracted.
  const int64_t total = date < 0 ? date * kMsPerDay - ms : date * kMsPerDay + ms;
  value = static_cast<double>(total) / static_cast<double>(kMsPerDay);
  return true;
}

TLocalTime DecodeDateTime(TDateTime value) {
  TLocalTime t;
  int64_t day = 0, msOfDay = 0;
  if (!SplitValue(value, day, msOfDay)) return t;
  int64_t year = 0;
  CivilFromDays(day - kUnixEpochDay, year, t.Month, t.Day);
  t.Year = static_cast<int>(year);
  t.Hour = static_cast<int>(msOfDay / 3600000);
  t.Minute = static_cast<int>(msOfDay / 60000 % 60);
  t.Second = static_cast<int>(msOfDay / 1000 % 60);
  t.Millisecond = static_cast<int>(msOfDay % 1000);
  return t;
}
