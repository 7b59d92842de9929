#pragma once
// A typed value of the registry backend: the kinds of registry value the store reads and writes.
#include <cstdint>
#include <string>
#include <vector>

enum class TValueKind {
  Text,               // REG_SZ
  ExpandText,         // REG_EXPAND_SZ, kept unexpanded
  MultiText,          // REG_MULTI_SZ
  Number32,           // REG_DWORD
  Number32BigEndian,  // REG_DWORD_BIG_ENDIAN
  Number64,           // REG_QWORD
  Binary,             // REG_BINARY
};

struct TConfigValue {
  TValueKind Kind = TValueKind::Text;
  std::string Text;                // Text and ExpandText: the text; Binary: the bytes
  std::vector<std::string> Lines;  // MultiText
  int64_t Number = 0;              // the numbers; the 32-bit kinds hold a signed 32-bit value

  [[nodiscard]] static TConfigValue OfText(std::string text, TValueKind kind = TValueKind::Text) {
    TConfigValue value;
    value.Kind = kind;
    value.Text = std::move(text);
    return value;
  }
  [[nodiscard]] static TConfigValue OfLines(std::vector<std::string> lines) {
    TConfigValue value;
    value.Kind = TValueKind::MultiText;
    value.Lines = std::move(lines);
    return value;
  }
  [[nodiscard]] static TConfigValue OfNumber(int64_t number, TValueKind kind) {
    TConfigValue value;
    value.Kind = kind;
    value.Number = kind == TValueKind::Number64 ? number : static_cast<int32_t>(number);
    return value;
  }
  friend bool operator==(const TConfigValue&, const TConfigValue&) = default;
};

// The value as the text of an INI entry: texts as they are, lines joined by the store's line-break
// marker, numbers in decimal, bytes as upper-case hexadecimal digits.
[[nodiscard]] std::string ConfigValueText(const TConfigValue& value);
