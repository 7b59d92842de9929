#pragma once
// Fonts of a size in points, as the windows' layouts give them.
#include <windows.h>

#include "base/win/handles.h"

// A font of the given face and size in points for a screen of dpi pixels per inch.
[[nodiscard]] TFontHandle CreatePointFont(const wchar_t* face, int points, bool bold, int dpi) noexcept;
