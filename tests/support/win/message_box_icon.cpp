#include "support/win/message_box_icon.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "support/wait.h"
#include "support/win/ui_driver.h"
#include "base/win/handles.h"

namespace {

// The time a box raised to the top is given to paint itself before its icon is read.
constexpr std::chrono::milliseconds kPaintTime{100};

// A 32-bit top-down bitmap selected into a memory DC, its pixels readable in place.
class PixelCanvas {
 public:
  PixelCanvas(HDC reference, int width, int height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(reference);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<std::uint32_t*>(bits);
    if (dc_ != nullptr && bitmap_ != nullptr) previous_ = SelectObject(dc_, bitmap_);
  }
  ~PixelCanvas() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  [[nodiscard]] bool Valid() const noexcept { return previous_ != nullptr && pixels_ != nullptr; }
  [[nodiscard]] HDC Dc() const noexcept { return dc_; }
  [[nodiscard]] std::size_t Count() const noexcept { return static_cast<std::size_t>(width_) * height_; }
  // The colour part only; the byte above it is undefined after a screen copy.
  // Call after GdiFlush, once the drawing into the canvas is done.
  [[nodiscard]] std::uint32_t Rgb(std::size_t index) const noexcept {
    return pixels_[index] & 0x00FFFFFFu;
  }
  void Fill(std::uint32_t rgb) noexcept {
    GdiFlush();
    for (std::size_t i = 0; i < Count(); ++i) pixels_[i] = rgb;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
};

HWND IconStatic(HWND box) {
  for (const HWND child : ChildWindows(box)) {
    if (GetParent(child) != box || _wcsicmp(WindowClass(child).c_str(), L"Static") != 0) continue;
    if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child)) return child;
  }
  return nullptr;
}

struct Candidate {
  StandardIcon Icon;
  const wchar_t* Resource;
};

// Draws each standard icon as the static does (stretched to its client area, on its background)
// and returns the one that matches the screen pixel for pixel.
StandardIcon MatchIcon(HWND iconStatic) {
  RECT client{};
  if (!GetClientRect(iconStatic, &client) || client.right <= 0 || client.bottom <= 0) return StandardIcon::Unknown;
  POINT origin{0, 0};
  ClientToScreen(iconStatic, &origin);
  const int width = client.right;
  const int height = client.bottom;

  const TWindowDc screen(nullptr);
  PixelCanvas shot(screen.dc(), width, height);
  if (!shot.Valid() || !BitBlt(shot.Dc(), 0, 0, width, height, screen.dc(), origin.x, origin.y, SRCCOPY)) {
    return StandardIcon::Unknown;
  }
  GdiFlush();
  // The corner of a standard icon is transparent, so it shows the background.
  const std::uint32_t background = shot.Rgb(0);

  const Candidate candidates[] = {{StandardIcon::Information, IDI_INFORMATION},
                                  {StandardIcon::Warning, IDI_WARNING},
                                  {StandardIcon::Error, IDI_ERROR},
                                  {StandardIcon::Question, IDI_QUESTION}};
  for (const Candidate& candidate : candidates) {
    PixelCanvas drawn(screen.dc(), width, height);
    if (!drawn.Valid()) return StandardIcon::Unknown;
    drawn.Fill(background);
    if (!DrawIconEx(drawn.Dc(), 0, 0, LoadIconW(nullptr, candidate.Resource), width, height, 0, nullptr, DI_NORMAL)) {
      continue;
    }
    GdiFlush();
    bool same = true;
    for (std::size_t i = 0; i < shot.Count() && same; ++i) same = shot.Rgb(i) == drawn.Rgb(i);
    if (same) return candidate.Icon;
  }
  return StandardIcon::Unknown;
}

}  // namespace

StandardIcon MessageBoxIcon(HWND box, DWORD timeoutMs) {
  const HWND iconStatic = IconStatic(box);
  if (iconStatic == nullptr) return StandardIcon::None;
  StandardIcon icon = StandardIcon::Unknown;
  // Another test's window may lie on top, and a fresh box may not be painted yet: raise, let it
  // paint, look.
  // Each look comes a paint time after a raise.
  bool raised = false;
  (void)WaitUntil(
      [&] {
        if (raised) icon = MatchIcon(iconStatic);
        if (icon != StandardIcon::Unknown) return true;
        SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        raised = true;
        return false;
      },
      std::chrono::milliseconds(timeoutMs) + kPaintTime, kPaintTime);
  return icon;
}

const char* StandardIconName(StandardIcon icon) {
  switch (icon) {
    case StandardIcon::None: return "none";
    case StandardIcon::Information: return "information";
    case StandardIcon::Warning: return "warning";
    case StandardIcon::Error: return "error";
    case StandardIcon::Question: return "question";
    case StandardIcon::Unknown: return "unknown";
  }
  return "?";
}

ShownBox ReadShownBox(HWND box) {
  (void)WaitForMessageBoxTexts(box, 5000);
  ShownBox shown{WindowText(box), MessageBoxText(box), {}, MessageBoxIcon(box)};
  for (const ButtonInfo& button : FindButtons(box)) shown.buttons.push_back(button.Id);
  return shown;
}
