/*
 * Checks date and time pictures, the conversion between calendar fields and a day number, and the
 * text form of such a number. Day 0 is 30 December 1899 and the fraction is the time of day. Below
 * zero the fraction still counts forward from midnight, so it is subtracted from the whole day.
 * Most tests run a table of cases, and the round trip feeds the result of EncodeDateTime to
 * DecodeDateTime.
 */
#include "text/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Only fills the fields and checks nothing; parts that are left out mean midnight.
TLocalTime Moment(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  TLocalTime t;
  t.Year = y;
  t.Month = mo;
  t.Day = d;
  t.Hour = h;
  t.Minute = mi;
  t.Second = s;
  t.Millisecond = ms;
  return t;
}

// A filled picture keeps its length: digits and blanks replace the letters of a run place by
// place.
struct PictureCase {
  std::string picture;
  TLocalTime moment;
  std::string expected;
};

// In "Datum: dd.mm.yyyy" the first lower-case m is the end of the word, so it takes the 3 of March
// and the later "mm" stays. In "Dd mM Yy" the one-letter lower-case runs are filled with 5, 3 and
// 4 and the capitals stay, which gives "D5 3M Y4".
TEST(FormatDatePicture, Pictures) {
  const TLocalTime spring = Moment(2024, 3, 5);
  const TLocalTime winter = Moment(2023, 12, 31);
  const std::vector<PictureCase> cases = {
      {"dd.mm.yyyy", spring, "05.03.2024"},
      {"dd.mm.yyyy", winter, "31.12.2023"},
      {"yyyy-mm-dd", spring, "2024-03-05"},
      {"dd.mm.yy", spring, "05.03.24"},   // a short run keeps the last digits
      {"d.m.y", winter, "1.2.3"},
      {"d.m.y", spring, "5.3.4"},
      {"ddd/mmm/yyyyyy", spring, "005/003/002024"},
      // Upper-case runs: unfilled places become blanks.
      {"DD.MM.YYYY", spring, " 5. 3.2024"},
      {"DD.MM.YYYYYY", winter, "31.12.  2023"},
      {"DD.MM.YY", spring, " 5. 3.24"},
      // Lower case is searched first; only the first run of a letter is filled.
      {"DD dd", spring, "DD 05"},
      {"dd dd", spring, "05 dd"},
      {"Dd mM Yy", spring, "D5 3M Y4"},
      // Other characters are copied; a picture without runs stays as it is.
      {"Den: dd.mm.yyyy!", spring, "Den: 05.03.2024!"},
      // Letters of other words count as runs too.
      {"Datum: dd.mm.yyyy", spring, "Datu3: 05.mm.2024"},
      {"", spring, ""},
      {"--.--.----", spring, "--.--.----"},
      {"hh:ss", spring, "hh:ss"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDatePicture(c.picture, c.moment), c.expected) << c.picture;
}

// Here m stands for the minute, not the month. Short runs keep the last digits as in dates:
// 23:59:58 in "h:m:s" gives "3:9:8".
TEST(FormatTimePicture, Pictures) {
  const TLocalTime morning = Moment(2024, 3, 5, 7, 8, 9, 999);
  const TLocalTime evening = Moment(2024, 3, 5, 23, 59, 58, 500);
  const std::vector<PictureCase> cases = {
      {"hh:mm:ss", morning, "07:08:09"},  // fractions of seconds are dropped
      {"hh:mm:ss", evening, "23:59:58"},
      {"hh:mm:ss", Moment(2024, 1, 1), "00:00:00"},
      {"HH:MM:SS", morning, " 7: 8: 9"},
      {"h:m:s", evening, "3:9:8"},
      {"hhh.mm", morning, "007.08"},
      {"--:--:--", morning, "--:--:--"},
      {"Zeit: hh:mm:ss", morning, "Zeit: 07:08:09"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatTimePicture(c.picture, c.moment), c.expected) << c.picture;
}

struct EncodeCase {
  int y, mo, d, h, mi, s, ms;
  double expected;
};

// 29 December 1899 is day -1 and 6:00 is a quarter of a day, so the value is -1 - 0.25 = -1.25.
// From day 0 on the fraction is added: 1 January 1900 at 18:00 is 2 + 0.75.
TEST(EncodeDateTime, KnownValues) {
  const std::vector<EncodeCase> cases = {
      {1899, 12, 30, 0, 0, 0, 0, 0.0},
      {1899, 12, 30, 12, 0, 0, 0, 0.5},
      {1899, 12, 31, 0, 0, 0, 0, 1.0},
      {1899, 12, 29, 6, 0, 0, 0, -1.25},  // negative: the fraction is the time of day in magnitude
      {1899, 12, 29, 0, 0, 0, 0, -1.0},
      {1900, 1, 1, 18, 0, 0, 0, 2.75},
      {2024, 3, 15, 0, 0, 0, 0, 45366.0},
      {2000, 2, 29, 0, 0, 0, 0, 36585.0},
      {1600, 1, 1, 0, 0, 0, 0, -109571.0},
      {3999, 12, 31, 0, 0, 0, 0, 767010.0},
      {1, 1, 1, 0, 0, 0, 0, -693593.0},
      {9999, 12, 31, 0, 0, 0, 0, 2958465.0},
  };
  for (const auto& c : cases) {
    // Starts with a number that no case expects, so a call that returns true without storing a
    // result fails the comparison.
    TDateTime v = 12345;
    ASSERT_TRUE(EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, v)) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_DOUBLE_EQ(v, c.expected) << c.y << "-" << c.mo << "-" << c.d;
  }
}

// Each row breaks one limit. 29 February fails in 1900, a century year not divisible by 400, and
// years outside 1 to 9999 are refused.
TEST(EncodeDateTime, RejectsInvalidDatesAndTimes) {
  struct Bad {
    int y, mo, d, h, mi, s, ms;
  };
  const std::vector<Bad> cases = {
      {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
      {2024, 0, 1, 0, 0, 0, 0},  {2024, 13, 1, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},
      {2024, 1, 32, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0},
      {2024, 1, 1, 0, 0, 0, 1000}, {2024, 1, 1, -1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TDateTime v = 0;
    EXPECT_FALSE(EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, v)) << c.y << "-" << c.mo << "-" << c.d;
  }
  TDateTime v = 0;
  // The last millisecond of 29 February 2000 must pass: 2000 is divisible by 400, and each time
  // field stands at its upper limit.
  EXPECT_TRUE(EncodeDateTime(2000, 2, 29, 23, 59, 59, 999, v));
}

// Compares field by field, so a failure names the field that differs; the text in what tells which
// case it was.
void ExpectMoment(const TLocalTime& t, const TLocalTime& e, const std::string& what) {
  EXPECT_EQ(t.Year, e.Year) << what;
  EXPECT_EQ(t.Month, e.Month) << what;
  EXPECT_EQ(t.Day, e.Day) << what;
  EXPECT_EQ(t.Hour, e.Hour) << what;
  EXPECT_EQ(t.Minute, e.Minute) << what;
  EXPECT_EQ(t.Second, e.Second) << what;
  EXPECT_EQ(t.Millisecond, e.Millisecond) << what;
}

TEST(DecodeDateTime, KnownValues) {
  ExpectMoment(DecodeDateTime(0.0), Moment(1899, 12, 30), "0");
  ExpectMoment(DecodeDateTime(-1.25), Moment(1899, 12, 29, 6), "-1.25");
  // Day 0 has two forms for the same moment: -0.5 and 0.5 both mean noon on 30 December 1899.
  ExpectMoment(DecodeDateTime(-0.5), Moment(1899, 12, 30, 12), "-0.5");
  ExpectMoment(DecodeDateTime(2.75), Moment(1900, 1, 1, 18), "2.75");
  ExpectMoment(DecodeDateTime(45366.5), Moment(2024, 3, 15, 12), "45366.5");
  // Rounding to the millisecond: a hair below midnight is the next day's 00:00:00.000.
  ExpectMoment(DecodeDateTime(45366.0 - 1e-10), Moment(2024, 3, 15), "below midnight");
  // The value is about -1.9999999999: day -1 with almost 24 hours. Rounding carries it forward to
  // 30 December, although the number itself lies next to -2, which is 28 December.
  ExpectMoment(DecodeDateTime(-1.0 - (1.0 - 1e-10)), Moment(1899, 12, 30), "negative below midnight");
  // Values that cannot be decoded give an all-zero moment.
  ExpectMoment(DecodeDateTime(std::numeric_limits<double>::quiet_NaN()), TLocalTime{}, "NaN");
  ExpectMoment(DecodeDateTime(std::numeric_limits<double>::infinity()), TLocalTime{}, "inf");
  // A finite number far outside the calendar is treated like NaN and infinity.
  ExpectMoment(DecodeDateTime(1e300), TLocalTime{}, "1e300");
}

// The moments lie at both ends of the year range, on both sides of day 0 and one millisecond from
// midnight, where a rounding error would move the date or the last digit.
TEST(DecodeDateTime, RoundTripsEveryMillisecondPattern) {
  const std::vector<TLocalTime> moments = {
      Moment(2024, 3, 15, 23, 59, 59, 0),  Moment(2024, 3, 15, 23, 59, 59, 999),
      Moment(1600, 1, 1, 23, 59, 59, 0),   Moment(3999, 12, 31, 23, 59, 59, 999),
      Moment(9999, 12, 31, 23, 59, 59, 999), Moment(1, 1, 1, 23, 59, 59, 999),
      Moment(1899, 12, 29, 23, 59, 59, 0), Moment(1899, 12, 30, 0, 0, 0, 1),
      Moment(1899, 12, 29, 0, 0, 0, 1),    Moment(1800, 6, 1, 12, 34, 56, 789),
      Moment(2000, 2, 29, 0, 0, 0, 0),     Moment(2100, 3, 1, 1, 2, 3, 4),
  };
  for (const auto& m : moments) {
    TDateTime v = 0;
    ASSERT_TRUE(EncodeDateTime(m.Year, m.Month, m.Day, m.Hour, m.Minute, m.Second, m.Millisecond, v));
    ExpectMoment(DecodeDateTime(v), m, std::to_string(v));
  }
  // Every second of one day, before and after day 0.
  for (int day : {45366, -2}) {
    // Steps of 7 seconds give 12343 times of day for each of the two days.
    for (int s = 0; s < 86400; s += 7) {
      TDateTime v = 0;
      // A whole day number decodes to midnight, which supplies the year, month and day to encode
      // again.
      const TLocalTime base = DecodeDateTime(day);
      // Splits the second of the day into fields: 3668 gives 1 hour, 1 minute and 8 seconds.
      ASSERT_TRUE(EncodeDateTime(base.Year, base.Month, base.Day, s / 3600, s / 60 % 60, s % 60, 0, v));
      const TLocalTime t = DecodeDateTime(v);
      ASSERT_EQ(t.Day, base.Day) << day << " " << s;
      ASSERT_EQ(t.Hour * 3600 + t.Minute * 60 + t.Second, s) << day << " " << s;
      ASSERT_EQ(t.Millisecond, 0) << day << " " << s;
    }
  }
}

struct TextCase {
  double value;
  std::string expected;
};

TEST(DateTimeText, Values) {
  TDateTime normal = 0;
  ASSERT_TRUE(EncodeDateTime(2024, 3, 15, 13, 5, 9, 700, normal));
  TDateTime lastSecond = 0;
  // The last second in range must not be rounded up into the year 4000, where the date would turn
  // to zeros.
  ASSERT_TRUE(EncodeDateTime(3999, 12, 31, 23, 59, 59, 0, lastSecond));
  const std::vector<TextCase> cases = {
      {0.0, "0000-00-00 00:00:00"},
      {normal, "2024-03-15 13:05:09"},  // fractions of seconds are dropped
      {45366.0, "2024-03-15 00:00:00"},
      {0.5, "1899-12-30 12:00:00"},
      {-1.25, "1899-12-29 06:00:00"},    // a negative value in range
      {-109571.0, "1600-01-01 00:00:00"},
      {-109571.5, "1600-01-01 12:00:00"},
      {-109572.5, "0000-00-00 12:00:00"},  // 31 December 1599
      {-109572.0, "0000-00-00 00:00:00"},
      {767010.0, "3999-12-31 00:00:00"},
      {lastSecond, "3999-12-31 23:59:59"},
      {767011.25, "0000-00-00 06:00:00"},  // 1 January 4000
      {2958465.75, "0000-00-00 18:00:00"},
      {-693593.0, "0000-00-00 00:00:00"},
      {1e300, "0000-00-00 00:00:00"},
      {-1e300, "0000-00-00 00:00:00"},
      {std::numeric_limits<double>::quiet_NaN(), "0000-00-00 00:00:00"},
      {std::numeric_limits<double>::infinity(), "0000-00-00 00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTimeText(c.value), c.expected) << c.value;
}

}  // namespace
