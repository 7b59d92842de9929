#pragma once
// The setup dialog's design: its controls by their roles (the ids are also how UI automation finds
// them), places and sizes in pixels of the form as designed at 96 DPI, and texts.
#include <windows.h>

#include <span>

#include "ui/win/designed_window.h"

namespace frmKvelaDirs {

inline constexpr int LocalLabel = 1001;
inline constexpr int LocDir = 1002;
inline constexpr int BrowseLocal = 1003;
inline constexpr int NetworkLabel = 1004;
inline constexpr int LanDir = 1005;
inline constexpr int BrowseNetwork = 1006;
inline constexpr int AppLabel = 1007;
inline constexpr int AppName = 1008;
inline constexpr int OkButton = 1009;

inline constexpr char Caption[] = "Adresáře Kvely";  // UTF-8
inline constexpr int ClientWidth = 453;
inline constexpr int ClientHeight = 191;
inline constexpr int DesignDpi = 96;

struct TControlDesign {
  int Id;
  TControlType Type;  // the browse buttons are the dialog's only Button ones
  int Left, Top;
  int Width, Height;  // 0 × 0: a label sized to its text
  const char* Text;   // UTF-8; an edit box's text is replaced before the dialog shows
};

// In tab order: the controls are created in this order.
[[nodiscard]] std::span<const TControlDesign> Controls() noexcept;

}  // namespace frmKvelaDirs
