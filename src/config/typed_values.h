#pragma once
// The text forms of the configuration's typed values: numbers, yes/no values, dates and times,
// binary data, host and port pairs and multi-line texts. Every reading answers false (or the
// fallback its comment names) for a malformed text and never throws.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/date_time.h"

// A stream of bytes with a position, as the binary operations read and fill it.
struct TByteStream {
  std::vector<unsigned char> Bytes;
  size_t Position = 0;
};

// The system's number and date formats. The defaults are those of the Czech workstations.
struct TFormatSettings {
  char DecimalSeparator = ',';
  char DateSeparator = '.';
  std::string ShortDateFormat = "d.M.yyyy";
  char TimeSeparator = ':';
  std::string LongTimeFormat = "H:mm:ss";
};

// Day numbers count from 1 January 1600, day 0.
inline constexpr double kDayNumberOrigin = -109571.0;  // 1 January 1600 as a date-time value

// A whole number in decimal, or hexadecimal after "$" or (in a text longer than two characters)
// after "0x"/"0X"; an optional sign in front; out of range is malformed.
bool ParseInteger32(std::string_view text, int32_t& value);
bool ParseInteger64(std::string_view text, int64_t& value);

// A whole number that is not 0, or ON, TRUE, ANO, YES in any case, is true; everything else false.
bool BoolFromText(std::string_view text);
// The new text of a yes/no value in the style of the present one (On/Off, Yes/No, Ano/Ne, 1/0,
// else True/False).
std::string BoolText(bool value, std::string_view present);

bool ParseFloat(std::string_view text, const TFormatSettings& formats, double& value);
std::string FloatText(double value, const TFormatSettings& formats);

// A date read by a picture such as "yyyy-mm-dd": accepted only when rendering it with the same
// picture gives the text again, so only complete, zero-padded dates of the years 1600 to 3999 pass.
bool ReadDatePicture(std::string_view text, std::string_view picture, TDateTime& value);
// A time of day read by a picture such as "hh:mm:ss", under the same rule; seconds since midnight.
bool ReadTimePicture(std::string_view text, std::string_view picture, int& seconds);
// The date in the picture; 0 and dates outside the years 1600 to 3999 give the picture with its
// letters replaced by blanks.
std::string DatePictureText(TDateTime value, std::string_view picture);
// The time of day in the picture.
std::string TimePictureText(TDateTime value, std::string_view picture);

// Dates and times in the system's formats.
bool ReadSystemDate(std::string_view text, const TFormatSettings& formats, TDateTime& value);
bool ReadSystemTime(std::string_view text, const TFormatSettings& formats, TDateTime& value);
bool ReadSystemDateTime(std::string_view text, const TFormatSettings& formats, TDateTime& value);
std::string SystemDateTimeText(TDateTime value, const TFormatSettings& formats);

// The date "yyyy-mm-dd", then "mm/dd/yyyy", then the system's date format; false when none reads.
bool ReadStoredDate(std::string_view text, const TFormatSettings& formats, TDateTime& value);
// Reads back what DateTimeText writes, and freely written dates and times as well; 0 when the date
// is not valid, midnight when the time is missing or not valid.
TDateTime DateTimeFromText(std::string_view text);

// The stream grows by the bytes at its position: they go in there, and what stood from the position
// on follows them. The position stays (a position beyond the end counts as the end); the answer is
// the count of bytes from the position to the end, the data and the old tail together.
size_t PutBytesAtPosition(TByteStream& stream, const std::vector<unsigned char>& bytes);

// Two upper-case hexadecimal digits per byte.
std::string HexText(const unsigned char* bytes, size_t count);
// False for an odd count of digits or a character that is no hexadecimal digit.
bool ParseHex(std::string_view text, std::vector<unsigned char>& bytes);

// "host:port"; the empty text for an empty host, "0", "0.0.0.0" or port 0.
std::string HostPortText(std::string_view host, int port);
// Splits a stored "host:port" (or a host alone, taking the default's port).
void ReadHostPortText(std::string_view text, std::string_view defaultText, std::string& host, int& port);

// Line ends travel as this marker inside one value.
inline constexpr std::string_view kLineBreakMarker = "_:<br>:_";
std::string MultilineToValue(std::string_view text);
std::string MultilineFromValue(std::string_view value);
