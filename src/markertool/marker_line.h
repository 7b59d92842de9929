#pragma once
// The marker's only line: the local date and time in the system's own formats.
#include <string>
#include <string_view>

struct TimeOfDay {
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// The date text, a blank and the time text, then CR LF. At exactly midnight the time is left out,
// as the usual date-time-to-text conversion does.
std::string MarkerLine(std::string_view dateText, std::string_view timeText, const TimeOfDay& time);
