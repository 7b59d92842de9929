/*
 * Renders a typed value as text by switching on Kind, which alone decides whether Text, Lines or
 * Number is read.
 */
#include "config/config_value.h"

#include "config/typed_values.h"

std::string ConfigValueText(const TConfigValue& value) {
  switch (value.Kind) {
    case TValueKind::Text:
    case TValueKind::ExpandText:
      return value.Text;
    case TValueKind::MultiText: {
      std::string text;
      for (size_t i = 0; i < value.Lines.size(); ++i) {
        // The marker goes only between lines, so a single line gets none and an empty list gives
        // empty text.
        if (i > 0) text += kLineBreakMarker;
        text += value.Lines[i];
      }
      return text;
    }
    case TValueKind::Number32:
    case TValueKind::Number32BigEndian:
    case TValueKind::Number64:
      return std::to_string(value.Number);
    case TValueKind::Binary:
      return HexText(reinterpret_cast<const unsigned char*>(value.Text.data()), value.Text.size());
  }
  return std::string();
}
