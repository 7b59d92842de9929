/*
 * Turns the text that a store finds under a key into numbers, yes/no values, dates and times, and
 * back into text for writing. The store is reached through Self(), so the same bodies serve the
 * INI file and the registry without virtual calls. Conversion itself is left to the functions of
 * typed_values, with formats_ supplying the system's separators and date order. Dates and times
 * are written in fixed pictures, while floats and combined date-times follow the system's formats
 * and read back reliably only under the same ones.
 */
#include "config/text_values.h"

#include <optional>
#include <string>

#include "config/registry_config.h"
#include "config/stream_ini_file.h"

template <class Store>
int32_t TTextValues<Store>::ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const {
  int32_t value = 0;
  const std::optional<std::string> text = Self().FindString(section, key);
  // The text is not trimmed here: leading blanks pass, but a trailing one gives the default.
  return text && ParseInteger32(*text, value) ? value : defaultValue;
}

template <class Store>
void TTextValues<Store>::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  Self().WriteString(section, key, std::to_string(value));
}

template <class Store>
bool TTextValues<Store>::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // The default travels as text and decides only when the store hands it back. A stored text that
  // BoolFromText does not recognise gives false.
  return BoolFromText(Self().ReadString(section, key, defaultValue ? "True" : "False"));
}

template <class Store>
void TTextValues<Store>::WriteBool(std::string_view section, std::string_view key, bool value) {
  // The present text is read first because BoolText takes its style from it: false written over
  // "Yes" becomes "No". A missing key gives the True/False style.
  Self().WriteString(section, key, BoolText(value, Self().ReadString(section, key, "")));
}

template <class Store>
double TTextValues<Store>::ReadFloat(std::string_view section, std::string_view key, double defaultValue) const {
  double value = 0;
  const std::optional<std::string> text = Self().FindString(section, key);
  return text && ParseFloat(*text, formats_, value) ? value : defaultValue;
}

template <class Store>
void TTextValues<Store>::WriteFloat(std::string_view section, std::string_view key, double value) {
  Self().WriteString(section, key, FloatText(value, formats_));
}

template <class Store>
TDateTime TTextValues<Store>::ReadDate(std::string_view section, std::string_view key, TDateTime defaultValue) const {
  const std::string text = Self().ReadString(section, key, "");
  TDateTime value = 0;
  if (text.empty() || !ReadStoredDate(text, formats_, value)) return defaultValue;
  return value;
}

template <class Store>
void TTextValues<Store>::WriteDate(std::string_view section, std::string_view key, TDateTime value) {
  // Zero, or a year outside 1600 to 3999, is stored as a picture of blanks and dashes, which
  // ReadDate answers with its default.
  Self().WriteString(section, key, DatePictureText(value, "yyyy-mm-dd"));
}

template <class Store>
TDateTime TTextValues<Store>::ReadTime(std::string_view section, std::string_view key, TDateTime defaultValue) const {
  const std::string text = Self().ReadString(section, key, "");
  int seconds = 0;
  // A time is a fraction of a day: "12:00:00" is 43200 seconds, so 0.5. The fixed picture that
  // WriteTime uses comes first, then the system's form.
  if (!text.empty() && ReadTimePicture(text, "hh:mm:ss", seconds)) return seconds / 86400.0;
  TDateTime value = 0;
  if (!text.empty() && ReadSystemTime(text, formats_, value)) return value;
  return defaultValue;
}

template <class Store>
void TTextValues<Store>::WriteTime(std::string_view section, std::string_view key, TDateTime value) {
  Self().WriteString(section, key, TimePictureText(value, "hh:mm:ss"));
}

template <class Store>
TDateTime TTextValues<Store>::ReadDateTime(std::string_view section, std::string_view key,
                                           TDateTime defaultValue) const {
  TDateTime value = 0;
  // A missing key needs no test of its own, since an empty text has no three date parts and fails.
  return ReadSystemDateTime(Self().ReadString(section, key, ""), formats_, value) ? value : defaultValue;
}

template <class Store>
void TTextValues<Store>::WriteDateTime(std::string_view section, std::string_view key, TDateTime value) {
  Self().WriteString(section, key, SystemDateTimeText(value, formats_));
}

// The bodies above are visible only in this source file, so a further store needs its own
// instantiation here or its calls will not link.
template class TTextValues<TStreamIniFile>;
template class TTextValues<TRegistryConfig>;
