#pragma once
// Owner of a GDI font, so that the font outlives the controls that use it and is deleted once.
#include <windows.h>

#include <utility>

class TFontHandle {
public:
  TFontHandle() noexcept = default;
  explicit TFontHandle(HFONT font) noexcept : Font(font) {}
  TFontHandle(const TFontHandle&) = delete;
  TFontHandle& operator=(const TFontHandle&) = delete;
  TFontHandle(TFontHandle&& other) noexcept : Font(other.release()) {}
  TFontHandle& operator=(TFontHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~TFontHandle() { reset(); }

  [[nodiscard]] bool valid() const noexcept { return Font != nullptr; }
  [[nodiscard]] HFONT get() const noexcept { return Font; }
  [[nodiscard]] HFONT release() noexcept { return std::exchange(Font, nullptr); }
  void reset(HFONT font = nullptr) noexcept {
    if (Font != nullptr) DeleteObject(Font);
    Font = font;
  }

private:
  HFONT Font = nullptr;
};

// A font of the given face and size in points for a screen of dpi pixels per inch.
[[nodiscard]] TFontHandle CreatePointFont(const wchar_t* face, int points, bool bold, int dpi) noexcept;
