/*
 * Converts stored text to typed values and back: whole numbers, yes/no, floats, dates, times, byte
 * streams, host with port, and multi-line text. Whole numbers and the parts of dates and times
 * pass through Magnitude, which checks digits and overflow in one place. Fixed pictures are read
 * by taking the numbers at the letters' places, rendering them again and comparing with the input,
 * while system formats are split at their separators. No state is kept between calls; the system's
 * formats come in as a parameter.
 */
#include "config/typed_values.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/gcc12_false_restrict.h"
#include "config/ansi_case.h"
#include "text/text.h"

namespace {

// Accepts ASCII digits only, whatever the locale, and takes negative char values, for which the
// library's isdigit is undefined.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Digits of a whole number into an unsigned 64-bit magnitude; false on overflow or a non-digit.
bool Magnitude(std::string_view digits, int base, uint64_t limit, uint64_t& value) {
  // An empty run of digits is a failure, not zero; this is how a lone sign, a bare "$" or an empty
  // date part gets refused.
  if (digits.empty()) return false;
  value = 0;
  for (const char c : digits) {
    const int d = base == 16 ? HexDigit(c) : (IsDigit(c) ? c - '0' : -1);
    if (d < 0) return false;
    // Tested before multiplying, so the value cannot wrap. With base 10 and limit 9999, 999
    // followed by 9 passes (9990 / 10 = 999), but a fifth digit fails. The limit must be no
    // smaller than the largest digit, or the subtraction itself wraps. After a failure the value
    // may hold a partial number.
    if (value > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return true;
}

// Hexadecimal numbers may use all bits (so "$FFFFFFFF" is -1 in 32 bits); decimal ones must fit.
bool ParseWhole(std::string_view text, int bits, int64_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // One sign is taken, and it may stand before a hexadecimal number too: "-$1" is -1. Blanks after
  // the sign or after the digits make the number fail.
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Shifting a 64-bit one by 64 is undefined, so the full width has its own case.
  const uint64_t allBits = bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1;
  const uint64_t maxPositive = allBits >> 1;
  uint64_t magnitude = 0;
  bool hex = true;
  if (!text.empty() && text.front() == '$') {
    if (!Magnitude(text.substr(1), 16, allBits, magnitude)) return false;
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    if (!Magnitude(text.substr(2), 16, allBits, magnitude)) return false;
  } else {
    hex = false;
    // The negative range reaches one further: in 32 bits 2147483648 is accepted only with a minus
    // sign.
    if (!Magnitude(text, 10, maxPositive + (negative ? 1 : 0), magnitude)) return false;
  }
  if (negative) magnitude = (0 - magnitude) & allBits;  // two's complement within the width
  // The bits as a signed number of the width.
  if (magnitude > maxPositive) {
    if (!hex && !negative) return false;
    // Built from the distance to all bits set, so that the lowest number does not overflow on
    // negation. In 32 bits -5 has the bits $FFFFFFFB, the distance is 4, and -4 - 1 gives -5.
    value = -static_cast<int64_t>(allBits - magnitude) - 1;
  } else {
    value = static_cast<int64_t>(magnitude);
  }
  return true;
}

// The first run of the letter in the picture, lower case first, then upper case (the runs that the
// picture renderers fill).
bool FindRun(std::string_view picture, char letter, size_t& start, size_t& length) {
  // The letter must be passed in lower case, since the upper-case form is computed from it. For
  // 'm' in "yyyy-mm-dd" the run starts at 5 with length 2.
  for (int pass = 0; pass < 2; ++pass) {
    const char c = pass == 0 ? letter : static_cast<char>(letter - 'a' + 'A');
    const size_t pos = picture.find(c);
    if (pos == std::string_view::npos) continue;
    size_t end = pos;
    while (end < picture.size() && picture[end] == c) ++end;
    start = pos;
    length = end - pos;
    return true;
  }
  return false;
}

// The number at the place of the letter's run; 0 when the picture has no such run. Rendering
// decides afterwards whether the text was complete.
bool NumberAtRun(std::string_view text, std::string_view picture, char letter, int& number) {
  number = 0;
  size_t start = 0, length = 0;
  if (!FindRun(picture, letter, start, length)) return true;
  // A text shorter than the picture fails here, before substr could be given a start beyond its
  // end.
  if (start + length > text.size()) return false;
  std::string_view digits = text.substr(start, length);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  uint64_t value = 0;
  // The limit only keeps the number within int; the real ranges of days, hours and so on are for
  // the callers to check.
  if (!Magnitude(digits, 10, 99999, value)) return false;
  number = static_cast<int>(value);
  return true;
}

// The same bounds guard reading, through EncodeValidDate, and writing, through DatePictureText.
bool InYears(int year) { return year >= 1600 && year <= 3999; }

bool EncodeValidDate(int year, int month, int day, int hour, int minute, int second, TDateTime& value) {
  return InYears(year) && EncodeDateTime(year, month, day, hour, minute, second, 0, value);
}

// Whole numbers separated by any of the separators; false when a part is empty or not a number.
bool SplitNumbers(std::string_view text, std::string_view separators, std::vector<int64_t>& numbers) {
  numbers.clear();
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The loop runs one step past the last character so that the end of the text closes the last
    // part as a separator would. A trailing separator therefore leaves an empty part, and the
    // whole text fails.
    if (i < text.size() && separators.find(text[i]) == std::string_view::npos) continue;
    const std::string part = Trim(text.substr(start, i - start));
    uint64_t value = 0;
    // The limit leaves ample room for the callers' 64-bit sums of hours, minutes and seconds.
    if (!Magnitude(part, 10, 999999999, value)) return false;
    numbers.push_back(static_cast<int64_t>(value));
    start = i + 1;
  }
  return true;
}

int FullYear(int64_t year, size_t digits) {
  // The number of digits written decides, not the value: "24" becomes 2024 and "75" becomes 1975,
  // but "0024" stays 24 and is later refused by InYears.
  if (digits > 2) return static_cast<int>(year);
  return static_cast<int>(year >= 50 ? 1900 + year : 2000 + year);
}

// Order of day, month and year in a date format such as "d.M.yyyy".
void DateOrder(std::string_view format, int order[3]) {
  // order[i] is 0 for day, 1 for month, 2 for year.
  struct Place {
    size_t pos;
    int part;
  } places[3] = {{std::string_view::npos, 0}, {std::string_view::npos, 1}, {std::string_view::npos, 2}};
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = static_cast<char>(format[i] | 0x20);
    const int part = c == 'd' ? 0 : c == 'm' ? 1 : c == 'y' ? 2 : -1;
    // Only the first place of a letter counts, in either case. "M/d/yyyy" has M at 0, d at 2 and y
    // at 4, so the order becomes 1, 0, 2. A letter that does not occur keeps npos and sorts to the
    // end.
    if (part >= 0 && places[part].pos == std::string_view::npos) places[part].pos = i;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (places[j].pos < places[i].pos) std::swap(places[i], places[j]);
  for (int i = 0; i < 3; ++i) order[i] = places[i].part;
}

std::string Padded(int64_t number, size_t width) {
  std::string digits = std::to_string(number);
  // Pads but never cuts, so a number wider than asked for keeps its digits.
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// Renders a system format: runs of d, m/M, y in a date format; h/H, n/m, s in a time format.
std::string RenderFormat(std::string_view format, const TLocalTime& t, bool time) {
  std::string out;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    // Setting this bit folds ASCII letters to lower case. The letter m is then the month or the
    // minute depending on the time flag alone.
    const char lower = static_cast<char>(c | 0x20);
    if (!time && lower == 'd') {
      out += Padded(t.Day, run >= 2 ? 2 : 1);
    } else if (!time && lower == 'm') {
      out += Padded(t.Month, run >= 2 ? 2 : 1);
    } else if (!time && lower == 'y') {
      // One or two letters give the year's last two digits, "24" for 2024; longer runs give at
      // least four.
      out += run <= 2 ? Padded(t.Year % 100, 2) : Padded(t.Year, 4);
    } else if (time && lower == 'h') {
      out += Padded(t.Hour, run >= 2 ? 2 : 1);
    } else if (time && (lower == 'n' || lower == 'm')) {
      out += Padded(t.Minute, run >= 2 ? 2 : 1);
    } else if (time && lower == 's') {
      out += Padded(t.Second, run >= 2 ? 2 : 1);
    } else {
      // Other characters, separators among them, are copied as they stand.
      out.append(run, c);
    }
    i += run;
  }
  return out;
}

bool ParseSeconds(std::string_view text, char separator, int& seconds) {
  std::vector<int64_t> numbers;
  if (!SplitNumbers(Trim(text), std::string_view(&separator, 1), numbers)) return false;
  // The seconds may be left out: "7:30" is 7 * 3600 + 30 * 60 = 27000. Only upper bounds are
  // checked below because SplitNumbers yields no negative numbers.
  if (numbers.size() < 2 || numbers.size() > 3) return false;
  const int64_t second = numbers.size() == 3 ? numbers[2] : 0;
  if (numbers[0] > 23 || numbers[1] > 59 || second > 59) return false;
  seconds = static_cast<int>(numbers[0] * 3600 + numbers[1] * 60 + second);
  return true;
}

TDateTime WithSeconds(TDateTime date, int seconds) {
  TDateTime value = 0;
  const TLocalTime t = DecodeDateTime(date);
  // The time that the date already carried is dropped, not added to. The seconds must lie between
  // 0 and 86399 for the hour to stay below 24: 27000 splits into 7, 30 and 0.
  EncodeDateTime(t.Year, t.Month, t.Day, seconds / 3600, seconds / 60 % 60, seconds % 60, 0, value);
  return value;
}

}  // namespace

bool ParseInteger32(std::string_view text, int32_t& value) {
  int64_t wide = 0;
  if (!ParseWhole(text, 32, wide)) return false;
  // Nothing is lost in the cast, since ParseWhole has already kept the number within 32 bits.
  value = static_cast<int32_t>(wide);
  return true;
}

// The width changes what hexadecimal means: here "$FFFFFFFF" is 4294967295, while ParseInteger32
// reads it as -1.
bool ParseInteger64(std::string_view text, int64_t& value) { return ParseWhole(text, 64, value); }

bool BoolFromText(std::string_view text) {
  const std::string upper = AnsiUpperCase1250(text);
  int64_t number = 0;
  // Numbers come first, so "2" and "-1" are true and "$0" is false. The words must match without
  // surrounding blanks, and other text is false.
  if (ParseWhole(upper, 64, number)) return number != 0;
  return upper == "ON" || upper == "TRUE" || upper == "ANO" || upper == "YES";
}

std::string BoolText(bool value, std::string_view present) {
  // Only the style is taken over, not the spelling: "YES" turns into "Yes" or "No". Other numbers,
  // such as "2", fall to True/False.
  const std::string upper = AnsiUpperCase1250(Trim(present));
  if (upper == "ON" || upper == "OFF") return value ? "On" : "Off";
  if (upper == "YES" || upper == "NO") return value ? "Yes" : "No";
  if (upper == "ANO" || upper == "NE") return value ? "Ano" : "Ne";
  if (upper == "1" || upper == "0") return value ? "1" : "0";
  return value ? "True" : "False";
}

bool ParseFloat(std::string_view text, const TFormatSettings& formats, double& value) {
  std::string number = Trim(text);
  if (number.empty()) return false;
  // Only digits, one sign, the system's separator and an exponent; no "inf", "nan" or hexadecimal.
  for (char& c : number) {
    // strtod expects a point in the C locale, so the system's separator is replaced. When that
    // separator is a comma, a point in the text is refused.
    if (c == formats.DecimalSeparator) {
      c = '.';
    } else if (!IsDigit(c) && c != '+' && c != '-' && c != 'e' && c != 'E') {
      return false;
    }
  }
  char* end = nullptr;
  const double parsed = std::strtod(number.c_str(), &end);
  // The whole text must be consumed, which rejects "1e" and "1-2". A number too large, such as
  // "1e999", becomes infinity and is rejected as well.
  if (end != number.c_str() + number.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string FloatText(double value, const TFormatSettings& formats) {
  char buffer[64];
  // Fifteen significant digits keep 0.1 as "0.1" instead of showing its binary remainder; a double
  // that needs seventeen comes back slightly rounded.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  for (char& c : text)
    if (c == '.') c = formats.DecimalSeparator;
  return text;
}

bool ReadDatePicture(std::string_view text, std::string_view picture, TDateTime& value) {
  int day = 0, month = 0, year = 0;
  if (!NumberAtRun(text, picture, 'd', day) || !NumberAtRun(text, picture, 'm', month) ||
      !NumberAtRun(text, picture, 'y', year))
    return false;
  TDateTime date = 0;
  if (!EncodeValidDate(year, month, day, 0, 0, 0, date)) return false;
  // The numbers were taken by position alone, so the characters between them are still unchecked.
  // "2024/05/01" yields good numbers for "yyyy-mm-dd" but renders with dashes and is refused. The
  // result is set only afterwards, so a caller can go on to try another picture.
  if (FormatDatePicture(picture, DecodeDateTime(date)) != text) return false;
  value = date;
  return true;
}

bool ReadTimePicture(std::string_view text, std::string_view picture, int& seconds) {
  int hour = 0, minute = 0, second = 0;
  if (!NumberAtRun(text, picture, 'h', hour) || !NumberAtRun(text, picture, 'm', minute) ||
      !NumberAtRun(text, picture, 's', second))
    return false;
  // A picture without seconds, such as "hh:mm", leaves them at 0.
  if (hour > 23 || minute > 59 || second > 59) return false;
  TLocalTime t;
  t.Hour = hour;
  t.Minute = minute;
  t.Second = second;
  // As with dates, rendering again catches wrong separators and surplus characters.
  if (FormatTimePicture(picture, t) != text) return false;
  seconds = hour * 3600 + minute * 60 + second;
  return true;
}

std::string DatePictureText(TDateTime value, std::string_view picture) {
  const TLocalTime t = DecodeDateTime(value);
  // Zero stands for no date. It gives the picture with its letters blanked and its separators
  // kept, so the width stays the same.
  if (value != 0 && std::isfinite(value) && InYears(t.Year)) return FormatDatePicture(picture, t);
  std::string blank(picture);
  for (char& c : blank) {
    const char lower = static_cast<char>(c | 0x20);
    if (lower == 'd' || lower == 'm' || lower == 'y') c = ' ';
  }
  return blank;
}

std::string TimePictureText(TDateTime value, std::string_view picture) {
  // Zero is an ordinary time here, midnight, so there is no blank form as there is for dates.
  return FormatTimePicture(picture, DecodeDateTime(value));
}

bool ReadSystemDate(std::string_view text, const TFormatSettings& formats, TDateTime& value) {
  const std::string trimmed = Trim(text);
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= trimmed.size(); ++i) {
    if (i < trimmed.size() && trimmed[i] != formats.DateSeparator) continue;
    // The pieces are kept as text, unlike in SplitNumbers, because the length of the year's piece
    // decides its century.
    pieces.push_back(Trim(std::string_view(trimmed).substr(start, i - start)));
    start = i + 1;
  }
  if (pieces.size() != 3) return false;
  int order[3];
  DateOrder(formats.ShortDateFormat, order);
  int64_t parts[3] = {0, 0, 0};  // day, month, year
  size_t yearDigits = 4;
  for (size_t i = 0; i < 3; ++i) {
    uint64_t number = 0;
    if (!Magnitude(pieces[i], 10, 9999, number)) return false;
    // The order says which part each piece holds. With "M/d/yyyy", "5/17/24" puts 5 into the
    // month, 17 into the day and 24 into the year, which has two digits and becomes 2024.
    parts[order[i]] = static_cast<int64_t>(number);
    if (order[i] == 2) yearDigits = pieces[i].size();
  }
  if (parts[0] > 31 || parts[1] > 12) return false;
  return EncodeValidDate(FullYear(parts[2], yearDigits), static_cast<int>(parts[1]), static_cast<int>(parts[0]), 0, 0,
                         0, value);
}

bool ReadSystemTime(std::string_view text, const TFormatSettings& formats, TDateTime& value) {
  int seconds = 0;
  if (!ParseSeconds(text, formats.TimeSeparator, seconds)) return false;
  // The result is a fraction of a day with no date: six o'clock is 0.25.
  value = seconds / 86400.0;
  return true;
}

bool ReadSystemDateTime(std::string_view text, const TFormatSettings& formats, TDateTime& value) {
  const std::string trimmed = Trim(text);
  const size_t blank = trimmed.find(' ');
  TDateTime date = 0;
  if (!ReadSystemDate(std::string_view(trimmed).substr(0, blank), formats, date)) return false;
  int seconds = 0;
  // Without a blank, adding 1 to npos would wrap to 0 and take the date for the time, hence the
  // separate case.
  const std::string_view time = blank == std::string::npos ? std::string_view() : std::string_view(trimmed).substr(blank + 1);
  // A missing time means midnight, but a malformed one fails the whole text.
  if (blank != std::string::npos && !ParseSeconds(time, formats.TimeSeparator, seconds)) return false;
  value = WithSeconds(date, seconds);
  return true;
}

// GCC 12 takes the `" " + std::string&&` below for an overlapping copy (a false -Wrestrict).
KVELA_GCC12_FALSE_RESTRICT_BEGIN
std::string SystemDateTimeText(TDateTime value, const TFormatSettings& formats) {
  const TLocalTime t = DecodeDateTime(value);
  std::string text = RenderFormat(formats.ShortDateFormat, t, false);
  // Midnight is left out, and ReadSystemDateTime reads a date alone as midnight again.
  if (t.Hour != 0 || t.Minute != 0 || t.Second != 0) text += " " + RenderFormat(formats.LongTimeFormat, t, true);
  return text;
}
KVELA_GCC12_FALSE_RESTRICT_END

bool ReadStoredDate(std::string_view text, const TFormatSettings& formats, TDateTime& value) {
  // The fixed pictures go first, so "03/04/2024" is the 4th of March even where the system writes
  // the day first.
  return ReadDatePicture(text, "yyyy-mm-dd", value) || ReadDatePicture(text, "mm/dd/yyyy", value) ||
         ReadSystemDate(text, formats, value);
}

// An unreadable date gives 0 for the whole text, whereas an unreadable time only counts as
// midnight.
TDateTime DateTimeFromText(std::string_view text) {
  if (text.size() > 255) text = text.substr(0, 255);
  const size_t blank = text.find(' ');
  const std::string_view datePart = text.substr(0, blank);

  TDateTime date = 0;
  if (!ReadDatePicture(datePart, "yyyy-mm-dd", date) && !ReadDatePicture(datePart, "dd.mm.yyyy", date) &&
      !ReadDatePicture(datePart, "yyyymmdd", date)) {
    const std::string free = Trim(datePart);
    std::vector<int64_t> numbers;
    // The separators may be mixed, but there must be exactly three numbers.
    if (!SplitNumbers(free, ",-./:\\_", numbers) || numbers.size() != 3) return 0;
    // Day, month, year is assumed first, so "5/6/2024" is the 5th of June. "2024-5-17" has its day
    // and year swapped, and "5/17/2024" its day and month. The year has to move first because the
    // second test relies on a real day.
    int64_t day = numbers[0], month = numbers[1], year = numbers[2];
    // A year written first, then a month written before the day, are put in their places.
    if (day >= 32 && year < 32) std::swap(day, year);
    if (month > 12 && day <= 12) std::swap(day, month);
    // Here the value decides, not the number of digits as in FullYear, so "0024" also becomes
    // 2024.
    if (year < 100) year = year >= 50 ? 1900 + year : 2000 + year;
    if (day > 31 || month > 12 || year > 9999) return 0;
    if (!EncodeValidDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), 0, 0, 0, date))
      return 0;
  }

  int seconds = 0;
  if (blank != std::string_view::npos) {
    std::string time(text.substr(blank + 1));
    // One separator is enough for the pictures and the split below once the others are turned into
    // colons.
    for (char& c : time)
      if (c == '.' || c == '-' || c == '/' || c == '\\' || c == ',' || c == '_') c = ':';
    // The length alone picks the candidate; ReadTimePicture then checks whether the text really
    // fits it.
    const char* picture = time.size() == 8   ? "hh:mm:ss"
                          : time.size() == 5 ? "hh:mm"
                          : time.size() == 6 ? "hhmmss"
                                             : nullptr;
    if (!picture || !ReadTimePicture(time, picture, seconds)) {
      // The loose form wraps instead of failing: "25:00:00" becomes 01:00:00, and "23:99:00" gives
      // 88740 seconds, which wraps to 00:39:00. The date does not move on.
      std::vector<int64_t> numbers;
      if (SplitNumbers(Trim(time), ":", numbers) && numbers.size() == 3)
        seconds = static_cast<int>(((numbers[0] % 24) * 3600 + numbers[1] * 60 + numbers[2]) % 86400);
      else
        seconds = 0;
    }
  }
  return WithSeconds(date, seconds);
}

size_t PutBytesAtPosition(TByteStream& stream, const std::vector<unsigned char>& bytes) {
  const size_t position = stream.Position < stream.Bytes.size() ? stream.Position : stream.Bytes.size();
  // The bytes are inserted, not written over: "xy" at position 2 of "ABCD" gives "ABxyCD" and a
  // count of 4.
  stream.Bytes.insert(stream.Bytes.begin() + static_cast<std::ptrdiff_t>(position), bytes.begin(), bytes.end());
  // A position that lay past the end is pulled back to where the bytes went in.
  stream.Position = position;
  return stream.Bytes.size() - position;
}

std::string HexText(const unsigned char* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    // The high half comes first, as ParseHex expects: 63 is written as "3F" and read as 3 * 16 +
    // 15.
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

bool ParseHex(std::string_view text, std::vector<unsigned char>& bytes) {
  bytes.clear();
  // An even length also guarantees that the second digit of a pair exists in the loop. An empty
  // text succeeds with no bytes.
  if (text.size() % 2 != 0) return false;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) {
      // The bytes read so far are dropped so that a failure leaves no partial result.
      bytes.clear();
      return false;
    }
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return true;
}

std::string HostPortText(std::string_view host, int port) {
  // These hosts and port 0 mean that no address is set, and the empty text is read back as such by
  // ReadHostPortText.
  if (host.empty() || host == "0" || host == "0.0.0.0" || port == 0) return std::string();
  return std::string(host) + ":" + std::to_string(port);
}

void ReadHostPortText(std::string_view text, std::string_view defaultText, std::string& host, int& port) {
  // Cleared first, so the early returns leave an empty host and port 0.
  host.clear();
  port = 0;
  if (text.empty()) return;
  int defaultPort = 0;
  const size_t defaultColon = defaultText.find(':');
  // Only the port of the default text is used; its host never replaces a missing one.
  if (defaultColon != std::string_view::npos) {
    int32_t value = 0;
    if (ParseInteger32(Trim(defaultText.substr(defaultColon + 1)), value)) defaultPort = value;
  }
  const size_t colon = text.find(':');
  std::string name = Trim(text.substr(0, colon));
  int number = defaultPort;
  if (colon != std::string_view::npos) {
    int32_t value = 0;
    // A malformed port becomes 0, which the last line replaces by the default port, just as for a
    // text without a colon.
    number = ParseInteger32(Trim(text.substr(colon + 1)), value) ? value : 0;
  }
  if (name.empty() || name == "0" || name == "0.0.0.0") return;
  host = std::move(name);
  port = number != 0 ? number : defaultPort;
}

std::string MultilineToValue(std::string_view text) {
  std::string value;
  for (const char c : text) {
    // Dropping CR makes CR LF a single marker; a CR standing alone disappears.
    if (c == '\r') continue;
    if (c == '\n')
      value += kLineBreakMarker;
    else
      value += c;
  }
  return value;
}

std::string MultilineFromValue(std::string_view value) {
  std::string text;
  size_t start = 0;
  for (size_t pos = value.find(kLineBreakMarker); pos != std::string_view::npos;
       pos = value.find(kLineBreakMarker, start)) {
    text.append(value.substr(start, pos - start));
    text += "\r\n";
    // The search resumes behind the marker, so adjacent markers give empty lines. Text after the
    // last marker, or a value without one, is added after the loop.
    start = pos + kLineBreakMarker.size();
  }
  text.append(value.substr(start));
  return text;
}
