#pragma once
// Date-time values (days since 30 December 1899, fraction = time of day, local time) and the date
// and time pictures of the program's texts.
#include <string>
#include <string_view>

using TDateTime = double;

// A moment of local time as the clock gives it.
struct TLocalTime {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Merges the date into a picture such as "dd.mm.yyyy", "yyyy-mm-dd" or "dd.mm.yy".
std::string FormatDatePicture(std::string_view picture, const TLocalTime& now);
// Merges the time into a picture such as "hh:mm:ss"; fractions of seconds are dropped.
std::string FormatTimePicture(std::string_view picture, const TLocalTime& now);

// "yyyy-mm-dd hh:mm:ss"; the date part is "0000-00-00" for 0 and for dates outside 1600..3999.
std::string DateTimeText(TDateTime value);

// Calendar conversions. EncodeDateTime returns false for an invalid date or time.
bool EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                    TDateTime& value);
TLocalTime DecodeDateTime(TDateTime value);
