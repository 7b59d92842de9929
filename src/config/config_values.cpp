// TConfig's typed values of the current section. Reads run the guards of ReadString, writes those
// of WriteString and set the modified flag; each calls the backend's operation of the same kind.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "config/config.h"

int32_t TConfig::ReadInteger(std::string_view key, int32_t defaultValue) const {
  CheckRead(key);
  // The lambda takes auto&, so each store type that OnStore passes must offer ReadInteger with
  // these arguments. The default is handed down, and the store decides when it applies.
  return OnStore([&](auto& store) { return store.ReadInteger(section_, key, defaultValue); });
}

void TConfig::WriteInteger(std::string_view key, int32_t value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteInteger(section_, key, value); });
  // Reached only when the store call returns, so a write that raises leaves the flag as it was.
  modified_ = true;
}

int32_t TConfig::ReadIntegerAlt(std::string_view key, int32_t defaultValue) const {
  CheckRead(key);
  // This goes to a separate store operation and is not another name for ReadInteger, whereas
  // ReadBoolAlt and WriteBoolAlt just forward to the plain pair.
  return OnStore([&](auto& store) { return store.ReadIntegerAlt(section_, key, defaultValue); });
}

void TConfig::WriteIntegerAlt(std::string_view key, int32_t value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteIntegerAlt(section_, key, value); });
  modified_ = true;
}

int32_t TConfig::ReadIntegerAlt2(std::string_view key, int32_t defaultValue) const {
  CheckRead(key);
  return OnStore([&](auto& store) { return store.ReadIntegerAlt2(section_, key, defaultValue); });
}

void TConfig::WriteIntegerAlt2(std::string_view key, int32_t value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteIntegerAlt2(section_, key, value); });
  modified_ = true;
}

int64_t TConfig::ReadInt64(std::string_view key, int64_t defaultValue) const {
  CheckRead(key);
  return OnStore([&](auto& store) { return store.ReadInt64(section_, key, defaultValue); });
}

void TConfig::WriteInt64(std::string_view key, int64_t value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteInt64(section_, key, value); });
  modified_ = true;
}

double TConfig::ReadFloat(std::string_view key, double defaultValue) const {
  CheckRead(key);
  return OnStore([&](auto& store) { return store.ReadFloat(section_, key, defaultValue); });
}

void TConfig::WriteFloat(std::string_view key, double value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteFloat(section_, key, value); });
  modified_ = true;
}

bool TConfig::ReadBool(std::string_view key, bool defaultValue) const {
  CheckRead(key);
  return OnStore([&](auto& store) { return store.ReadBool(section_, key, defaultValue); });
}

bool TConfig::ReadBoolAlt(std::string_view key, bool defaultValue) const { return ReadBool(key, defaultValue); }

void TConfig::WriteBool(std::string_view key, bool value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteBool(section_, key, value); });
  modified_ = true;
}

void TConfig::WriteBoolAlt(std::string_view key, bool value) { WriteBool(key, value); }

size_t TConfig::ReadBinary(std::string_view key, TByteStream& stream) const {
  CheckRead(key);
  return OnStore([&](auto& store) { return store.ReadBinaryStream(section_, key, stream); });
}

void TConfig::WriteBinary(std::string_view key, const TByteStream& stream) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteBinaryStream(section_, key, stream); });
  modified_ = true;
}

TDateTime TConfig::ReadDate(std::string_view key, TDateTime defaultValue) const {
  CheckRead(key);
  return OnStore([&](auto& store) { return store.ReadDate(section_, key, defaultValue); });
}

void TConfig::WriteDate(std::string_view key, TDateTime value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteDate(section_, key, value); });
  modified_ = true;
}

void TConfig::WriteTime(std::string_view key, TDateTime value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteTime(section_, key, value); });
  modified_ = true;
}

int TConfig::ReadDayNumber(std::string_view key) const {
  // NaN is no date any reading gives, so it tells "none found".
  const TDateTime date = ReadDate(key, std::nan(""));
  if (std::isnan(date)) return -1;
  // Floor reduces the date to a whole day before the origin is taken off; WriteDayNumber adds the
  // same kDayNumberOrigin for positive day numbers, so both must keep using one constant.
  return static_cast<int>(std::floor(date) - kDayNumberOrigin);
}

void TConfig::WriteDayNumber(std::string_view key, int dayNumber) {
  // Day 0 and less are "no date"; days before 30 December 1899 are negative date-time values, which
  // WriteDate writes like any other date of the years 1600 to 3999.
  WriteDate(key, dayNumber <= 0 ? 0 : kDayNumberOrigin + dayNumber);
}

int TConfig::ReadSeconds(std::string_view key) const {
  const std::string text = ReadString(key, "");
  int seconds = 0;
  // A missing value, an empty one and a text that ReadTimePicture rejects all give 0, so the
  // caller cannot tell them from midnight.
  if (text.empty() || !ReadTimePicture(text, "hh:mm:ss", seconds)) return 0;
  return seconds;
}

void TConfig::WriteSeconds(std::string_view key, int seconds) {
  // Seconds since midnight: a count beyond a day is taken within its day.
  int ofDay = seconds % 86400;
  // The remainder takes the sign of the dividend in C++, so a negative count needs one day added:
  // -1 becomes 86399, written as 23:59:59. A count of 90000 is already reduced to 3600, which is
  // 01:00:00.
  if (ofDay < 0) ofDay += 86400;
  TLocalTime t;
  // For 3725 the three divisions give 1 hour, 62 % 60 = 2 minutes and 5 seconds, so "01:02:05" is
  // written.
  t.Hour = ofDay / 3600;
  t.Minute = ofDay / 60 % 60;
  t.Second = ofDay % 60;
  WriteString(key, FormatTimePicture("hh:mm:ss", t));
}

TDateTime TConfig::ReadDateTimeText(std::string_view key, TDateTime defaultValue) const {
  // The default travels as text and is parsed back, so it returns only as exactly as DateTimeText
  // can express it. DateTimeFromText is not given the default, so a stored text it cannot parse
  // does not fall back to it here.
  return DateTimeFromText(ReadString(key, DateTimeText(defaultValue)));
}

TDateTime TConfig::ReadDateTime(std::string_view key, TDateTime defaultValue) const {
  CheckRead(key);
  return OnStore([&](auto& store) { return store.ReadDateTime(section_, key, defaultValue); });
}

void TConfig::WriteDateTimeText(std::string_view key, TDateTime value) { WriteString(key, DateTimeText(value)); }

void TConfig::WriteDateTime(std::string_view key, TDateTime value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteDateTime(section_, key, value); });
  modified_ = true;
}

bool TConfig::ReadBuffer(std::string_view key, void* buffer, uint16_t size) const {
  TByteStream stream;
  const size_t count = ReadBinary(key, stream);
  // The smaller count wins: with 10 bytes stored and a size of 4, the first 4 are copied; with 2
  // stored, the last 2 bytes of the buffer stay untouched. The result is true even when nothing
  // was copied, so a caller that needs defined content must fill the buffer beforehand.
  const size_t copied = std::min<size_t>(count, size);
  if (copied > 0) std::memcpy(buffer, stream.Bytes.data(), copied);
  return true;
}

void TConfig::WriteBuffer(std::string_view key, const void* buffer, uint16_t size) {
  TByteStream stream;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  // With size 0 the buffer is not touched and may be null; an empty stream is still written under
  // the key.
  if (size > 0) stream.Bytes.assign(bytes, bytes + size);
  WriteBinary(key, stream);
}

void TConfig::ReadHostPort(std::string_view key, std::string_view defaultText, int& port, std::string& host) const {
  // The default serves twice: ReadString returns it for a missing value, and ReadHostPortText
  // receives it along with the text. Mind the order of the outputs, which is host then port there
  // but port then host in this method.
  ReadHostPortText(ReadString(key, defaultText), defaultText, host, port);
}

void TConfig::WriteHostPort(std::string_view key, std::string_view host, int port) {
  WriteString(key, HostPortText(host, port));
}
