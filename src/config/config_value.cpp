#include "config/config_value.h"

std::string ConfigValueText(const TConfigValue& value) {
  switch (value.Kind) {
    case TValueKind::Text:
    case TValueKind::ExpandText:
      return value.Text;
    case TValueKind::MultiText: {
      std::string text;
      for (size_t i = 0; i < value.Lines.size(); ++i) {
        if (i > 0) text += "_:<br>:_";
        text += value.Lines[i];
      }
      return text;
    }
    case TValueKind::Number32:
    case TValueKind::Number32BigEndian:
    case TValueKind::Number64:
      return std::to_string(value.Number);
    case TValueKind::Binary: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      std::string hex;
      hex.reserve(value.Text.size() * 2);
      for (const char ch : value.Text) {
        hex += kHex[static_cast<unsigned char>(ch) >> 4];
        hex += kHex[static_cast<unsigned char>(ch) & 0xFu];
      }
      return hex;
    }
  }
  return std::string();
}
