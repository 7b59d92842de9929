#include "fs/dos_date_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DosCase {
  int Year, Month, Day, Hour, Minute, Second;
  std::string Expected;  // DateTimeText of the result
};

TEST(PackDosDateTime, FieldLayout) {
  // Date in the high word: years since 1980 (7 bits), month (4), day (5); time in the low word:
  // hours (5), minutes (6), seconds / 2 (5).
  EXPECT_EQ(PackDosDateTime(2015, 4, 30, 23, 59, 58), 0x469EBF7Du);
  EXPECT_EQ(PackDosDateTime(1980, 1, 1, 0, 0, 0), 0x00210000u);
  EXPECT_EQ(PackDosDateTime(2107, 12, 31, 23, 59, 59), 0xFF9FBF7Du);  // an odd second is cut to even
  // Damaged fields stay inside their own bits.
  EXPECT_EQ(PackDosDateTime(2015, 13, 31, 31, 63, 62), (35u << 25) | (13u << 21) | (31u << 16) | 0xFFFFu);
}

TEST(DosDateTimeToDateTime, AcceptsOnlyValidDatesAndTimes) {
  const std::vector<DosCase> valid = {
      {1980, 1, 1, 0, 0, 0, "1980-01-01 00:00:00"},
      {2015, 4, 30, 23, 59, 58, "2015-04-30 23:59:58"},
      {2016, 2, 29, 12, 0, 2, "2016-02-29 12:00:02"},
      {2107, 12, 31, 23, 59, 58, "2107-12-31 23:59:58"},
  };
  for (const auto& c : valid) {
    TDateTime value = -1;
    EXPECT_TRUE(DosDateTimeToDateTime(PackDosDateTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second), value))
        << c.Expected;
    EXPECT_EQ(DateTimeText(value), c.Expected);
  }
  const std::vector<DosCase> invalid = {
      {2015, 4, 31, 12, 0, 0, "31 April"},     {2015, 2, 29, 12, 0, 0, "29 February 2015"},
      {2100, 2, 29, 12, 0, 0, "29 February 2100"},
      {2015, 0, 10, 12, 0, 0, "month 0"},     {2015, 13, 10, 12, 0, 0, "month 13"},
      {2015, 5, 0, 12, 0, 0, "day 0"},        {2015, 5, 10, 24, 0, 0, "hour 24"},
      {2015, 5, 10, 12, 60, 0, "minute 60"},  {2015, 5, 10, 12, 0, 60, "second 60"},
      {2015, 5, 10, 12, 0, 62, "second 62"},
  };
  for (const auto& c : invalid) {
    TDateTime value = 0;
    EXPECT_FALSE(DosDateTimeToDateTime(PackDosDateTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second), value))
        << c.Expected;
  }
}

TEST(DosDateTimeToDateTimeRepaired, RepairsDamagedFields) {
  const std::vector<DosCase> cases = {
      // Valid values are taken as they are.
      {2021, 6, 15, 10, 20, 30, "2021-06-15 10:20:30"},
      {1980, 3, 4, 5, 6, 8, "1980-03-04 05:06:08"},
      // Each field is cut back to its largest value.
      {2015, 4, 31, 25, 61, 62, "2015-04-30 23:59:59"},
      {2020, 1, 1, 24, 0, 0, "2020-01-01 23:00:00"},
      {2020, 1, 1, 0, 0, 60, "2020-01-01 00:00:59"},
      {2015, 2, 30, 8, 0, 0, "2015-02-28 08:00:00"},
      {2016, 2, 31, 8, 0, 0, "2016-02-29 08:00:00"},
      // A month past December is December from 1985 on, 1 January of the year before that.
      {1990, 13, 15, 10, 20, 30, "1990-12-15 10:20:30"},
      {1990, 15, 31, 10, 20, 30, "1990-12-31 10:20:30"},
      {1985, 13, 2, 3, 4, 6, "1985-12-02 03:04:06"},
      {1984, 13, 15, 10, 20, 30, "1984-01-01 00:00:00"},
      {1983, 13, 15, 10, 20, 30, "1983-01-01 00:00:00"},
      // Whatever is wrong in 1980, and what cannot be repaired, is 1 January 1980.
      {1980, 2, 30, 10, 0, 0, "1980-01-01 00:00:00"},
      {1980, 13, 1, 0, 0, 0, "1980-01-01 00:00:00"},
      {2015, 5, 0, 10, 20, 30, "1980-01-01 00:00:00"},
      {2015, 0, 10, 10, 20, 30, "1980-01-01 00:00:00"},
      // Every fourth year counts as a leap year in the repair; 2100 is none, so its 29 February fails.
      {2100, 2, 30, 10, 0, 0, "1980-01-01 00:00:00"},
  };
  for (const auto& c : cases) {
    const uint32_t dos = PackDosDateTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
    EXPECT_EQ(DateTimeText(DosDateTimeToDateTimeRepaired(dos)), c.Expected)
        << c.Year << "-" << c.Month << "-" << c.Day << " " << c.Hour << ":" << c.Minute << ":" << c.Second;
  }
  // An all-zero value (no conversion happened) is year 1980, month 0, day 0.
  EXPECT_EQ(DateTimeText(DosDateTimeToDateTimeRepaired(0)), "1980-01-01 00:00:00");
}

}  // namespace
