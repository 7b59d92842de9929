#include "ui/win/point_font.h"

TFontHandle CreatePointFont(const wchar_t* face, int points, bool bold, int dpi) noexcept {
  // A negative height asks for the character height without the internal leading, as point sizes mean.
  return TFontHandle(CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, face));
}
