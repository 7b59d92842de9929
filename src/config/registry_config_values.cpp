// The registry backend's typed values that have a registry kind of their own.
#include <optional>
#include <string>
#include <vector>

#include "config/registry_config.h"

// Reads through ReadValue with the one kind it accepts, as the other readers here do. A plain text
// written by WriteString under the same key therefore gives the default, and so does a missing
// value.
std::string TRegistryConfig::ReadStringAlt(std::string_view section, std::string_view key,
                                           std::string_view defaultValue) const {
  const std::optional<TConfigValue> value = ReadValue(section, key, TValueKind::ExpandText);
  return value ? value->Text : std::string(defaultValue);
}

// Replaces whatever the key held, including a value of another kind, so ReadString no longer finds
// a text there afterwards.
void TRegistryConfig::WriteStringAlt(std::string_view section, std::string_view key, std::string_view value) {
  WriteValue(section, key, TConfigValue::OfText(std::string(value), TValueKind::ExpandText));
}

std::string TRegistryConfig::ReadMultiline(std::string_view section, std::string_view key,
                                           std::string_view defaultValue) const {
  const std::optional<TConfigValue> value = ReadValue(section, key, TValueKind::MultiText);
  // The default is given in the INI form, as it is to the INI file.
  if (!value) return MultilineFromValue(defaultValue);
  std::string text;
  // The separator goes between lines only: "a", "" and "b" give "a", two CR LF pairs and "b". A
  // stored value without lines gives the empty text, not the default.
  for (size_t i = 0; i < value->Lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += value->Lines[i];
  }
  return text;
}

void TRegistryConfig::WriteMultiline(std::string_view section, std::string_view key, std::string_view value) {
  // Carriage returns go and every line feed ends a line, as in the INI form; no text is no line.
  std::vector<std::string> lines;
  // The first line has to exist before the loop, which appends to the last one. A text ending in a
  // line feed gets an empty last line: "a", LF, "b", LF is stored as "a", "b" and "", and
  // ReadMultiline gives the final line break back as CR LF.
  if (!value.empty()) lines.emplace_back();
  for (const char ch : value) {
    if (ch == '\n')
      lines.emplace_back();
    else if (ch != '\r')
      lines.back() += ch;
  }
  WriteValue(section, key, TConfigValue::OfLines(std::move(lines)));
}

// Accepts only the kind WriteIntegerAlt stores; a number written by WriteIntegerAlt2 or WriteInt64
// under the same key reads as the default.
int32_t TRegistryConfig::ReadIntegerAlt(std::string_view section, std::string_view key, int32_t defaultValue) const {
  const std::optional<TConfigValue> value = ReadValue(section, key, TValueKind::Number32);
  return value ? static_cast<int32_t>(value->Number) : defaultValue;
}

void TRegistryConfig::WriteIntegerAlt(std::string_view section, std::string_view key, int32_t value) {
  WriteValue(section, key, TConfigValue::OfNumber(value, TValueKind::Number32));
}

// The byte order is only a matter of the value's kind: the number is handed over and returned as
// it is, with no swapping here.
int32_t TRegistryConfig::ReadIntegerAlt2(std::string_view section, std::string_view key, int32_t defaultValue) const {
  const std::optional<TConfigValue> value = ReadValue(section, key, TValueKind::Number32BigEndian);
  return value ? static_cast<int32_t>(value->Number) : defaultValue;
}

void TRegistryConfig::WriteIntegerAlt2(std::string_view section, std::string_view key, int32_t value) {
  WriteValue(section, key, TConfigValue::OfNumber(value, TValueKind::Number32BigEndian));
}

int64_t TRegistryConfig::ReadInt64(std::string_view section, std::string_view key, int64_t defaultValue) const {
  const std::optional<TConfigValue> value = ReadValue(section, key, TValueKind::Number64);
  return value ? value->Number : defaultValue;
}

void TRegistryConfig::WriteInt64(std::string_view section, std::string_view key, int64_t value) {
  WriteValue(section, key, TConfigValue::OfNumber(value, TValueKind::Number64));
}

// An absent value, one of another kind and an empty one all return 0 and leave the stream
// untouched.
size_t TRegistryConfig::ReadBinaryStream(std::string_view section, std::string_view key, TByteStream& stream) const {
  const std::optional<TConfigValue> value = ReadValue(section, key, TValueKind::Binary);
  // No bytes add nothing, as an empty INI value does.
  if (!value || value->Text.empty()) return 0;
  return PutBytesAtPosition(stream, std::vector<unsigned char>(value->Text.begin(), value->Text.end()));
}

void TRegistryConfig::WriteBinaryStream(std::string_view section, std::string_view key, const TByteStream& stream) {
  // Only the bytes from the position on are stored, and the position is limited to the size so
  // that the range stays valid. With 10 bytes, position 4 stores 6 of them and position 12 stores
  // an empty value.
  const size_t position = stream.Position < stream.Bytes.size() ? stream.Position : stream.Bytes.size();
  WriteValue(section, key,
             TConfigValue::OfText(std::string(stream.Bytes.begin() + static_cast<std::ptrdiff_t>(position),
                                              stream.Bytes.end()),
                                  TValueKind::Binary));
}
