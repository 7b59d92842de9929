/*
 * Joins the two texts into the marker's line; even one millisecond past midnight is enough to keep
 * the time in.
 */
#include "markertool/marker_line.h"

namespace {

bool IsExactMidnight(const TimeOfDay& time) {
  return time.Hour == 0 && time.Minute == 0 && time.Second == 0 && time.Millisecond == 0;
}

}  // namespace

std::string MarkerLine(std::string_view dateText, std::string_view timeText, const TimeOfDay& time) {
  std::string line(dateText);
  if (!IsExactMidnight(time)) {
    line += ' ';
    line += timeText;
  }
  line += "\r\n";
  return line;
}
