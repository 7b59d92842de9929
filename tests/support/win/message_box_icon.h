#pragma once
// Which standard icon a message box shows, told by its pixels on the screen.
//
// The icon handle a box holds belongs to its process: Wine gives every process its own handles for
// the standard icons and cannot read another process's icon, so handles cannot be compared. The
// screen can: the icon's area is compared with each standard icon drawn on the same background.
#include <windows.h>

#include <string>
#include <vector>

enum class StandardIcon { None, Information, Warning, Error, Question, Unknown };

// None when the box has no icon; Unknown when its pixels match no standard icon (for example while
// another window covers it for the whole wait).
[[nodiscard]] StandardIcon MessageBoxIcon(HWND box, DWORD timeoutMs = 3000);

// For test messages.
const char* StandardIconName(StandardIcon icon);

// What a user sees of a message box: its caption, message, buttons (ids: the labels are the
// system's, in its language) and icon.
struct ShownBox {
  std::wstring caption, text;
  std::vector<int> buttons;
  StandardIcon icon = StandardIcon::None;
};

// Reads the box once it has settled.
[[nodiscard]] ShownBox ReadShownBox(HWND box);
