// TConfig's typed values: what each writes into the file and what it reads from stored texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "support/memory_file_store.h"

namespace {

const std::string kPath = "C:\\Kvela\\values.ini";

// Builds an expected value from its parts. An impossible date fails the calling test and names the
// parts, so a mistyped table entry does not pass unnoticed.
TDateTime Date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  TDateTime value = 0;
  EXPECT_TRUE(EncodeDateTime(y, m, d, hh, mm, ss, 0, value)) << y << "-" << m << "-" << d;
  return value;
}

// A configuration whose section "s" holds the key "k" with the stored text (no key when nullopt).
class ConfigValuesTest : public ::testing::Test {
protected:
  MemoryFileStore files;
  TConfig config{files};

  // Reopening drops the unsaved changes of the previous case, so nullopt really means that there
  // is no key. In WriteBoolKeepsTheStoredStyle the case before nullopt leaves "1"; if that
  // survived, writing false would give "0" instead of "False".
  void Store(std::optional<std::string> text) {
    config.OpenIniFile(kPath);
    config.SelectSection("s");
    if (text) config.WriteString("k", *text);
  }
  std::string Stored() { return config.ReadString("k", "<none>"); }
};

TEST_F(ConfigValuesTest, WriteBoolKeepsTheStoredStyle) {
  struct BoolWrite {
    std::optional<std::string> stored;
    bool value;
    const char* written;
  };
  // The old text, compared without case, picks the pair of words: Ano/Ne, 1/0, On/Off or Yes/No.
  // The capitals come from the pair and not from the old text, so "OFF" turns into "On". Missing,
  // empty or unknown texts give True/False, and so does "2", although it reads as true.
  const BoolWrite cases[] = {
      {"Ano", false, "Ne"},   {"ne", true, "Ano"},     {"1", false, "0"},      {"0", true, "1"},
      {std::nullopt, false, "False"}, {"on", false, "Off"}, {"OFF", true, "On"}, {"Yes", false, "No"},
      {"no", true, "Yes"},    {"maybe", true, "True"}, {"", false, "False"},  {"2", false, "False"},
  };
  for (const BoolWrite& c : cases) {
    Store(c.stored);
    config.WriteBool("k", c.value);
    EXPECT_EQ(Stored(), c.written) << c.stored.value_or("<none>");
    // The default passed is the opposite of the value written, so a read that fell back to it
    // would fail.
    EXPECT_EQ(config.ReadBool("k", !c.value), c.value) << c.written;
  }
}

TEST_F(ConfigValuesTest, ReadBool) {
  struct BoolRead {
    std::optional<std::string> stored;
    bool defaultValue;
    bool expected;
  };
  // Known words are taken without case, and numbers are true unless zero, including "-1" and
  // hexadecimal "$10". The default serves a missing key only: "nein" and the empty text give false
  // although the default is true.
  const BoolRead cases[] = {
      {"2", false, true},   {"off", true, false},  {std::nullopt, true, true}, {std::nullopt, false, false},
      {"ano", false, true}, {"YES", false, true},  {"true", false, true},      {"0", true, false},
      {"-1", false, true},  {"$10", false, true},  {"nein", true, false},     {"", true, false},
  };
  for (const BoolRead& c : cases) {
    Store(c.stored);
    EXPECT_EQ(config.ReadBool("k", c.defaultValue), c.expected) << c.stored.value_or("<none>");
    EXPECT_EQ(config.ReadBoolAlt("k", c.defaultValue), c.expected) << c.stored.value_or("<none>");
  }
}

TEST_F(ConfigValuesTest, Integers) {
  struct IntegerRead {
    std::optional<std::string> stored;
    int32_t expected;  // the default is 7
  };
  // "0x" and "$" both introduce hexadecimal: 0x1F is 1*16 + 15 = 31. The whole text has to be a
  // number, so "12abc" gives the default. Decimal values must fit 32 signed bits, but eight
  // hexadecimal digits are taken as a bit pattern, so $FFFFFFFF is -1; $100000000 needs a 33rd bit
  // and gives the default.
  const IntegerRead cases[] = {
      {"0x1F", 31},          {"0X1f", 31},         {"$ff", 255},         {"12abc", 7},
      {"-5", -5},            {"+5", 5},            {"0x", 7},            {"$", 7},
      {"2147483647", INT32_MAX}, {"2147483648", 7}, {"-2147483648", INT32_MIN}, {"$FFFFFFFF", -1},
      {"$100000000", 7},     {"", 7},              {std::nullopt, 7},    {"1 2", 7},
  };
  for (const IntegerRead& c : cases) {
    Store(c.stored);
    const std::string what = c.stored.value_or("<none>");
    // The three readers must agree on every stored text in the table.
    EXPECT_EQ(config.ReadInteger("k", 7), c.expected) << what;
    EXPECT_EQ(config.ReadIntegerAlt("k", 7), c.expected) << what;
    EXPECT_EQ(config.ReadIntegerAlt2("k", 7), c.expected) << what;
  }
  Store(std::nullopt);
  config.WriteInteger("a", -42);
  config.WriteIntegerAlt("b", 0);
  // INT32_MIN has no positive counterpart in 32 bits, so formatting that first negates the number
  // would break here; INT64_MIN below is the same case for 64 bits.
  config.WriteIntegerAlt2("c", INT32_MIN);
  config.WriteInt64("d", INT64_MIN);
  EXPECT_EQ(config.ReadString("a", ""), "-42");
  EXPECT_EQ(config.ReadString("b", ""), "0");
  EXPECT_EQ(config.ReadString("c", ""), "-2147483648");
  EXPECT_EQ(config.ReadString("d", ""), "-9223372036854775808");
  EXPECT_EQ(config.ReadInt64("d", 0), INT64_MIN);

  struct Int64Read {
    std::optional<std::string> stored;
    int64_t expected;  // the default is -7
  };
  // Spaces around the number do not matter. 9223372036854775808 is one above the largest value and
  // gives the default; 4294967296 is 2 to the power 32 and would become 0 if it were cut to 32
  // bits.
  const Int64Read wide[] = {
      {" 9223372036854775807 ", INT64_MAX}, {"9223372036854775808", -7}, {"4294967296", 4294967296LL},
      {"x", -7}, {std::nullopt, -7},
  };
  for (const Int64Read& c : wide) {
    Store(c.stored);
    EXPECT_EQ(config.ReadInt64("k", -7), c.expected) << c.stored.value_or("<none>");
  }
}

TEST_F(ConfigValuesTest, FloatsUseTheSystemsDecimalSeparator) {
  struct FloatRead {
    std::optional<std::string> stored;
    double expected;  // the default is -1
  };
  // The decimal separator here is a comma, so "3.5" is not a number. Exponents are accepted, but
  // "inf", "nan" and hexadecimal are refused, although the C library's strtod would take them.
  const FloatRead cases[] = {
      {"3,5", 3.5}, {"3.5", -1}, {"-1e3", -1000}, {"inf", -1}, {"nan", -1}, {"0x10", -1}, {"", -1}, {std::nullopt, -1},
      {" 2,25 ", 2.25},
  };
  for (const FloatRead& c : cases) {
    Store(c.stored);
    EXPECT_EQ(config.ReadFloat("k", -1), c.expected) << c.stored.value_or("<none>");
  }
  Store(std::nullopt);
  config.WriteFloat("k", 0.1);
  EXPECT_EQ(Stored(), "0,1");
  // Compared exactly: the written text must carry enough digits to give back the same double.
  EXPECT_EQ(config.ReadFloat("k", 0), 0.1);
  config.WriteFloat("k", 1e300);
  EXPECT_EQ(config.ReadFloat("k", 0), 1e300);
}

TEST_F(ConfigValuesTest, ReadDate) {
  // No readable date in the table has this value, so meeting it means that the text was refused.
  const TDateTime kDefault = 12345;
  struct DateRead {
    std::optional<std::string> stored;
    TDateTime expected;
  };
  // Accepts zero-padded year-month-day, month/day/year with slashes, and the system's
  // day.month.year. Two-digit years up to 49 fall in 20xx and from 50 in 19xx. Years run from 1600
  // to 3999, the day must exist in its month, and trailing characters spoil the text.
  const DateRead cases[] = {
      {"2024-03-05", Date(2024, 3, 5)},
      {"03/05/2024", Date(2024, 3, 5)},
      {"2024-3-5", kDefault},      // not zero-padded: the system's date reading does not take it either
      {"5.3.2024", Date(2024, 3, 5)},  // the system's date format
      {"05.03.24", Date(2024, 3, 5)},
      {"1.1.49", Date(2049, 1, 1)},
      {"1.1.50", Date(1950, 1, 1)},
      {"1600-01-01", Date(1600, 1, 1)},
      {"1599-12-31", kDefault},
      {"3999-12-31", Date(3999, 12, 31)},
      {"4000-01-01", kDefault},
      {"2024-02-30", kDefault},
      {"2024-02-29", Date(2024, 2, 29)},
      {"2023-02-29", kDefault},
      {"2024-03-05x", kDefault},
      {"", kDefault},
      {std::nullopt, kDefault},
  };
  for (const DateRead& c : cases) {
    Store(c.stored);
    EXPECT_EQ(config.ReadDate("k", kDefault), c.expected) << c.stored.value_or("<none>");
  }
}

TEST_F(ConfigValuesTest, WriteDateAndTime) {
  struct DateWrite {
    TDateTime value;
    const char* date;
    const char* time;
  };
  // Date and time are judged separately: 1599-12-31 is out of range and gives the blank date, yet
  // its time 23:59:59 is still written. The blank keeps the ten-character width of a date with
  // spaces for digits. The value 0 is also written blank, as no date.
  const DateWrite cases[] = {
      {Date(2024, 3, 5, 9, 7, 3), "2024-03-05", "09:07:03"},
      {0, "    -  -  ", "00:00:00"},
      {Date(1600, 1, 1), "1600-01-01", "00:00:00"},
      {Date(1599, 12, 31, 23, 59, 59), "    -  -  ", "23:59:59"},
      {Date(3999, 12, 31, 12, 0, 0), "3999-12-31", "12:00:00"},
      {Date(4000, 1, 1), "    -  -  ", "00:00:00"},
      {Date(1750, 6, 1, 6, 0, 0), "1750-06-01", "06:00:00"},  // before 1900: a negative value
  };
  for (const DateWrite& c : cases) {
    Store(std::nullopt);
    config.WriteDate("d", c.value);
    config.WriteTime("t", c.value);
    EXPECT_EQ(config.ReadString("d", ""), c.date) << c.value;
    EXPECT_EQ(config.ReadString("t", ""), c.time) << c.value;
  }
}

TEST_F(ConfigValuesTest, DayNumbersCountFrom1600) {
  struct DayRead {
    std::optional<std::string> stored;
    int day;
  };
  // The year 1600 is a leap year, so 1601-01-01 is day 366. 1899-12-30, the zero of TDateTime, is
  // day 109571, and 2024-03-05 lies 45356 days later: 109571 + 45356 = 154927. A failed read gives
  // -1 because 0 is a real day.
  const DayRead reads[] = {
      {"1600-01-01", 0}, {"1601-01-01", 366}, {"1899-12-30", 109571}, {"2024-03-05", 154927},
      {"3999-12-31", 876581}, {"x", -1}, {std::nullopt, -1}, {"    -  -  ", -1},
  };
  for (const DayRead& c : reads) {
    Store(c.stored);
    EXPECT_EQ(config.ReadDayNumber("k"), c.day) << c.stored.value_or("<none>");
  }
  struct DayWrite {
    int day;
    const char* written;
  };
  // Writing takes days from 1 to 876581, the last day of 3999; 876582 would be 4000-01-01. Day 0
  // is written blank, although "1600-01-01" reads as 0.
  const DayWrite writes[] = {{366, "1601-01-01"}, {1, "1600-01-02"}, {0, "    -  -  "}, {-5, "    -  -  "},
                             {154927, "2024-03-05"}, {876582, "    -  -  "}};
  for (const DayWrite& c : writes) {
    Store(std::nullopt);
    config.WriteDayNumber("k", c.day);
    EXPECT_EQ(Stored(), c.written) << c.day;
  }
}

TEST_F(ConfigValuesTest, Seconds) {
  struct SecondsRead {
    std::optional<std::string> stored;
    int seconds;
  };
  // 9*3600 + 7*60 + 3 = 32823. The form is strict: two digits in all three parts, in range, with
  // nothing after them, not even a space. A refused text gives 0, the same answer as midnight.
  const SecondsRead reads[] = {
      {"09:07:03", 32823}, {"9:07:03", 0},  {"23:59:59", 86399}, {"24:00:00", 0}, {"09:60:00", 0},
      {"09:07", 0},        {"", 0},         {std::nullopt, 0},   {"09:07:03 ", 0},
  };
  for (const SecondsRead& c : reads) {
    Store(c.stored);
    EXPECT_EQ(config.ReadSeconds("k"), c.seconds) << c.stored.value_or("<none>");
  }
  struct SecondsWrite {
    int seconds;
    const char* written;
  };
  // Values past the end of the day wrap: 86405 - 86400 leaves 5 seconds.
  const SecondsWrite writes[] = {{32823, "09:07:03"}, {0, "00:00:00"}, {86399, "23:59:59"}, {86405, "00:00:05"}};
  for (const SecondsWrite& c : writes) {
    Store(std::nullopt);
    config.WriteSeconds("k", c.seconds);
    EXPECT_EQ(Stored(), c.written) << c.seconds;
  }
}

TEST_F(ConfigValuesTest, ReadDateTimeTextReadsFreeForms) {
  struct FreeRead {
    const char* stored;
    TDateTime expected;
  };
  // "2024-25-3" needs both exchanges: year first turns it into day 3, month 25, and a month above
  // 12 then trades places with the day, giving 25 March. For 25:61:70 the hour becomes 25 - 24 =
  // 1, 70 seconds carry one minute, and 62 minutes carry one hour, so the result is 02:02:10. A
  // bad time costs only the time; a bad or incomplete date makes the whole value 0.
  const FreeRead cases[] = {
      {"2024-03-05 09:07:03", Date(2024, 3, 5, 9, 7, 3)},
      {"05.03.2024", Date(2024, 3, 5)},
      {"20240305 10:00", Date(2024, 3, 5, 10, 0, 0)},
      {"5.3.2024", Date(2024, 3, 5)},            // free: day, month, year
      {"2024/3/5", Date(2024, 3, 5)},            // year first: day and year change places
      {"3/25/2024", Date(2024, 3, 25)},          // month above 12 in second place: month and day swap
      {"2024-25-3", Date(2024, 3, 25)},          // both swaps
      {"5_3_24", Date(2024, 3, 5)},              // two-digit years: 49 and below are 20xx
      {"5.3.49", Date(2049, 3, 5)},
      {"5.3.50", Date(1950, 3, 5)},
      {"5.3.99", Date(1999, 3, 5)},
      {"05.03.2024 09.07.03", Date(2024, 3, 5, 9, 7, 3)},
      {"05.03.2024 090703", Date(2024, 3, 5, 9, 7, 3)},
      {"05.03.2024 9:7:3", Date(2024, 3, 5, 9, 7, 3)},    // free time
      {"05.03.2024 25:61:70", Date(2024, 3, 5, 2, 2, 10)},  // hour modulo 24, the rest carried
      {"05.03.2024 x", Date(2024, 3, 5)},               // invalid time: midnight
      {"05.03.2024 99:99", Date(2024, 3, 5)},
      {"0000-00-00 10:00:00", 0},
      {"1599-12-31 10:00:00", 0},
      {"31.12.1599", 0},
      {"1.1.1600", Date(1600, 1, 1)},
      {"31.12.3999 23:59:59", Date(3999, 12, 31, 23, 59, 59)},
      {"1.1.4000", 0},
      {"30.2.2024", 0},
      {"1.2", 0},
      {"1..2024", 0},
      {"garbage", 0},
      {"", 0},
  };
  for (const FreeRead& c : cases) {
    Store(std::string(c.stored));
    // The default 2000-01-01 is not expected in any case: a stored text that cannot be read gives
    // 0, not the default. The comparison allows for rounding in the fraction of a day that holds
    // the time.
    EXPECT_DOUBLE_EQ(config.ReadDateTimeText("k", Date(2000, 1, 1)), c.expected) << c.stored;
  }
  Store(std::nullopt);  // a missing value reads the default back through its text
  EXPECT_DOUBLE_EQ(config.ReadDateTimeText("k", Date(2021, 7, 8, 1, 2, 3)), Date(2021, 7, 8, 1, 2, 3));
  config.WriteDateTimeText("k", Date(1999, 12, 31, 23, 59, 59));
  EXPECT_EQ(Stored(), "1999-12-31 23:59:59");
  EXPECT_DOUBLE_EQ(config.ReadDateTimeText("k", 0), Date(1999, 12, 31, 23, 59, 59));
}

TEST_F(ConfigValuesTest, DateTimeInTheSystemsFormats) {
  Store(std::nullopt);
  config.WriteDateTime("k", Date(2024, 3, 5, 9, 7, 3));
  // The system's formats leave day, month and hour without leading zeros. At midnight the time is
  // left out altogether, as the next write shows, and the date alone reads back to the same value.
  EXPECT_EQ(Stored(), "5.3.2024 9:07:03");
  EXPECT_DOUBLE_EQ(config.ReadDateTime("k", 0), Date(2024, 3, 5, 9, 7, 3));
  config.WriteDateTime("k", Date(2024, 3, 5));
  EXPECT_EQ(Stored(), "5.3.2024");
  EXPECT_DOUBLE_EQ(config.ReadDateTime("k", 0), Date(2024, 3, 5));
  // Unlike ReadDateTimeText, this reader takes no other form and answers with the default, even
  // for an empty text.
  for (const char* bad : {"2024-03-05 09:07:03", "5.3.2024 25:00", "x", ""}) {
    config.WriteString("k", bad);
    EXPECT_EQ(config.ReadDateTime("k", 77), 77) << bad;
  }
}

TEST_F(ConfigValuesTest, BinaryData) {
  Store(std::nullopt);
  // The position is 1, so the leading zero byte is not written.
  TByteStream out{{0x00, 0xAB, 0x10, 0xFF}, 1};
  config.WriteBinary("k", out);
  EXPECT_EQ(Stored(), "AB10FF");  // from the position to the end

  // The stream grows by the data at its position; what stood from there on follows the data.
  struct BinaryRead {
    const char* name;
    const char* stored;
    // Built from literals, which end at the first zero byte, so neither this nor the expected
    // bytes can contain one.
    std::string before;  // the stream's bytes
    size_t position;
    std::string after;
    size_t count;
  };
  // The count returned covers the data and the tail pushed behind it: three new bytes before a
  // tail of three give 6.
  const BinaryRead reads[] = {
      {"tail as long as the data", "AB10FF", "\1\2\3\4\5", 2, "\1\2\xAB\x10\xFF\3\4\5", 6},
      {"tail longer than the data", "AB", "\1\2\3\4\5", 1, "\1\xAB\2\3\4\5", 5},
      {"tail shorter than the data", "AB10FF0F", "\1\2\3", 2, "\1\2\xAB\x10\xFF\x0F\3", 5},
      {"position at the end", "AB10", "\1\2", 2, "\1\2\xAB\x10", 2},
      {"position beyond the end counts as the end", "AB", "\1", 5, "\1\xAB", 1},
      {"empty stream", "0F01", "", 0, "\x0F\1", 2},
  };
  for (const BinaryRead& r : reads) {
    config.WriteString("k", r.stored);
    TByteStream stream{{r.before.begin(), r.before.end()}, r.position};
    EXPECT_EQ(config.ReadBinary("k", stream), r.count) << r.name;
    EXPECT_EQ(stream.Bytes, (std::vector<unsigned char>(r.after.begin(), r.after.end()))) << r.name;
    // The position stays at the start of the inserted data, or at the old end when it lay beyond
    // it, so the caller can read the data from there.
    EXPECT_EQ(stream.Position, std::min(r.position, r.before.size())) << r.name;
  }

  // An odd number of digits, a character that is not hexadecimal and a "0x" prefix spoil the whole
  // text; no bytes are inserted from the part before the error.
  for (const char* malformed : {"", "ABC", "ABG1", "0x10"}) {
    config.WriteString("k", malformed);
    TByteStream unchanged{{7, 8}, 1};
    EXPECT_EQ(config.ReadBinary("k", unchanged), 0u) << malformed;
    EXPECT_EQ(unchanged.Bytes, (std::vector<unsigned char>{7, 8})) << malformed;
  }
  config.WriteBinary("k", TByteStream{});
  EXPECT_EQ(Stored(), "");
}

TEST_F(ConfigValuesTest, Buffers) {
  Store("0102030405");
  unsigned char small[4] = {9, 9, 9, 9};
  // The size is an upper limit: of five stored bytes three are copied, and the 9 behind them shows
  // that nothing is written past it.
  EXPECT_TRUE(config.ReadBuffer("k", small, 3));
  EXPECT_EQ(std::vector<unsigned char>(small, small + 4), (std::vector<unsigned char>{1, 2, 3, 9}));
  unsigned char large[7] = {9, 9, 9, 9, 9, 9, 9};
  EXPECT_TRUE(config.ReadBuffer("k", large, 7));
  // Only the five stored bytes arrive; the rest of the larger buffer keeps what it held.
  EXPECT_EQ(std::vector<unsigned char>(large, large + 7), (std::vector<unsigned char>{1, 2, 3, 4, 5, 9, 9}));
  unsigned char none[2] = {9, 9};
  // The answer is true even for a missing key with the buffer untouched, so a caller cannot learn
  // from it whether data was found.
  EXPECT_TRUE(config.ReadBuffer("missing", none, 2));
  EXPECT_EQ(none[0], 9);
  const unsigned char data[] = {0xDE, 0xAD, 0x00};
  config.WriteBuffer("k", data, 3);
  EXPECT_EQ(Stored(), "DEAD00");
  config.WriteBuffer("k", data, 0);
  EXPECT_EQ(Stored(), "");
}

TEST_F(ConfigValuesTest, HostAndPort) {
  struct HostPortRead {
    std::optional<std::string> stored;
    const char* defaultText;
    const char* host;
    int port;
  };
  const HostPortRead cases[] = {
      {"server", "x:80", "server", 80},
      {"server:8080", "x:80", "server", 8080},
      {"0.0.0.0:99", "x:80", "", 0},
      {"0:99", "x:80", "", 0},
      {" srv : 21 ", "x:80", "srv", 21},
      {"server:abc", "x:80", "server", 80},
      {"server:", "x:80", "server", 80},
      {"server", "x", "server", 0},
      {std::nullopt, "def:80", "def", 80},
      {std::nullopt, "", "", 0},
      {"", "def:80", "", 0},
      {":80", "x:80", "", 0},
  };
  for (const HostPortRead& c : cases) {
    Store(c.stored);
    // Values that no case expects, so a result that was left unset would show.
    std::string host = "<unchanged>";
    int port = -1;
    config.ReadHostPort("k", c.defaultText, port, host);
    EXPECT_EQ(host, c.host) << c.stored.value_or("<none>");
    EXPECT_EQ(port, c.port) << c.stored.value_or("<none>");
  }
  struct HostPortWrite {
    const char* host;
    int port;
    const char* written;
  };
  // A pair without a usable host or with port 0 is stored as an empty text, never as half an
  // address.
  const HostPortWrite writes[] = {
      {"srv", 21, "srv:21"}, {"0.0.0.0", 21, ""}, {"0", 21, ""}, {"", 21, ""}, {"srv", 0, ""},
  };
  for (const HostPortWrite& c : writes) {
    Store(std::nullopt);
    config.WriteHostPort("k", c.host, c.port);
    EXPECT_EQ(Stored(), c.written) << c.host << ":" << c.port;
  }
}

TEST_F(ConfigValuesTest, MultilineTexts) {
  Store(std::nullopt);
  // An INI entry is one line, so CR LF and a lone LF both become the marker "_:<br>:_", and the
  // break at the very end is dropped. Reading gives CR LF for a marker, so the original kind of
  // break is not kept.
  config.WriteMultiline("k", "first\r\nsecond\nthird\r");
  EXPECT_EQ(Stored(), "first_:<br>:_second_:<br>:_third");
  EXPECT_EQ(config.ReadMultiline("k", ""), "first\r\nsecond\r\nthird");
  // The default passes through the same conversion, so it has to be written with markers too.
  EXPECT_EQ(config.ReadMultiline("missing", "a_:<br>:_b"), "a\r\nb");
  config.UpdateFile();
  // A fresh TConfig reads the saved file, which shows that the marker survives saving and parsing.
  TConfig again(files);
  again.OpenIniFile(kPath);
  again.SelectSection("s");
  EXPECT_EQ(again.ReadMultiline("k", ""), "first\r\nsecond\r\nthird");
}

}  // namespace
