#pragma once
// Typed values kept as text: each is stored through the store's ReadString and WriteString, so the
// INI file and the registry hold numbers, yes/no values, dates and times in the same form. A store
// derives from TTextValues<itself>; a malformed text reads as the default.
#include <cstdint>
#include <string_view>

#include "config/typed_values.h"
#include "text/date_time.h"

template <class Store>
class TTextValues {
public:
  [[nodiscard]] int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  [[nodiscard]] bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  // Keeps the style of the stored value: On/Off, Yes/No, Ano/Ne, 1/0, else True/False.
  void WriteBool(std::string_view section, std::string_view key, bool value);
  [[nodiscard]] double ReadFloat(std::string_view section, std::string_view key, double defaultValue) const;
  void WriteFloat(std::string_view section, std::string_view key, double value);
  [[nodiscard]] TDateTime ReadDate(std::string_view section, std::string_view key, TDateTime defaultValue) const;
  void WriteDate(std::string_view section, std::string_view key, TDateTime value);
  [[nodiscard]] TDateTime ReadTime(std::string_view section, std::string_view key, TDateTime defaultValue) const;
  void WriteTime(std::string_view section, std::string_view key, TDateTime value);
  [[nodiscard]] TDateTime ReadDateTime(std::string_view section, std::string_view key, TDateTime defaultValue) const;
  void WriteDateTime(std::string_view section, std::string_view key, TDateTime value);

  // The number and date formats of the system, for ReadFloat, ReadDate and the like.
  [[nodiscard]] const TFormatSettings& FormatSettings() const { return formats_; }

protected:
  TTextValues() = default;
  ~TTextValues() = default;

private:
  [[nodiscard]] const Store& Self() const { return static_cast<const Store&>(*this); }
  [[nodiscard]] Store& Self() { return static_cast<Store&>(*this); }

  TFormatSettings formats_;
};
