#pragma once
// Finds another program's windows and works them the way UI automation does: texts are read and
// buttons pressed with window messages, nothing inside the program is touched.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The class of dialog boxes, message boxes included.
inline constexpr wchar_t kDialogClass[] = L"#32770";

struct WindowFilter {
  DWORD ProcessId = 0;                  // the process that owns the window
  std::wstring ClassName;               // empty: any class
  std::optional<std::wstring> Caption;  // nothing: any caption
};

// The visible top-level windows that match, in z-order.
[[nodiscard]] std::vector<HWND> FindTopWindows(const WindowFilter& filter);
// Polls until a matching window appears; null when none did within the time.
[[nodiscard]] HWND WaitForTopWindow(const WindowFilter& filter, DWORD timeoutMs);
// True when the window is gone (destroyed) within the time.
[[nodiscard]] bool WaitForWindowGone(HWND window, DWORD timeoutMs);

// The window's text through WM_GETTEXT: a caption, a control's text.
[[nodiscard]] std::wstring WindowText(HWND window);
[[nodiscard]] std::wstring WindowClass(HWND window);
[[nodiscard]] std::vector<HWND> ChildWindows(HWND parent);

// The message of a message box: its text static (id 0xFFFF), else the first static child that is
// not an icon.
[[nodiscard]] std::wstring MessageBoxText(HWND box);

// Polls until the message box shows what it was opened with: a caption, a message, and children
// that no longer change (the box may be found visible while it still sets them up). False when it
// did not settle within the time; the box is then read as it is.
[[nodiscard]] bool WaitForMessageBoxTexts(HWND box, DWORD timeoutMs);

struct ButtonInfo {
  HWND Handle = nullptr;
  int Id = 0;
  std::wstring Text;
};
// The window's push buttons and check boxes in child order.
[[nodiscard]] std::vector<ButtonInfo> FindButtons(HWND window);

// Clicks the button as a user would (BM_CLICK); false when the message did not get through.
[[nodiscard]] bool ClickButton(HWND button);
// Tells the dialog that its button with this id was pressed (WM_COMMAND, BN_CLICKED).
[[nodiscard]] bool PressButton(HWND dialog, int id);
