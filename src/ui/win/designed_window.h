#pragma once
// What both designed windows share: the Win32 class of each control type, the screen's DPI and
// the scaling of designed pixels, the creation of a control from its designed place, and the
// window-procedure thunks that find the window's object.
#include <windows.h>

#include <exception>
#include <string>

enum class TControlType { Label, Link, Edit, ReadOnlyEdit, GroupBox, ProgressBar, Button, DefaultButton };

struct TControlClass {
  const wchar_t* Name;
  DWORD Style;
  DWORD ExStyle;
};

[[nodiscard]] TControlClass ClassOf(TControlType type) noexcept;

// The screen's pixels per inch; the design's own when the screen does not say.
[[nodiscard]] int ScreenDpi(int designDpi) noexcept;

// Designed pixels to screen pixels.
struct TDesignScale {
  int Dpi;
  int DesignDpi;
  [[nodiscard]] int operator()(int pixels) const noexcept { return MulDiv(pixels, Dpi, DesignDpi); }
};

// One control as the window creates it; places in designed pixels of the parent's client area.
struct TControlSpec {
  int Id;
  TControlType Type;
  int Left, Top;
  int Width, Height;  // 0 × 0: a label sized to its text
  std::wstring Text;
  bool Visible;
  HFONT Font;
};

// Creates the control scaled, with its font; nullptr when it could not be created.
[[nodiscard]] HWND CreateDesignedControl(HWND parent, const TControlSpec& spec, const TDesignScale& scale) noexcept;

// Gives a label the size its text takes in its font.
void SizeLabelToText(HWND label) noexcept;

// The window procedures of windows that carry their object. The object's class befriends
// TWindowThunk and has Attach(HWND) (nullptr once the window is gone), HandleMessage(message,
// wParam, lParam) and MessageFailed(message, error), which answers for a handler that threw.
struct TWindowThunk {
  // For a window created with the object as its creation parameter.
  template <class TObject>
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
      auto* object = static_cast<TObject*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      object->Attach(window);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
    auto* object = reinterpret_cast<TObject*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (object == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      object->Attach(nullptr);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
      return object->HandleMessage(message, wParam, lParam);
    } catch (...) {
      return object->MessageFailed(message, std::current_exception());
    }
  }

  // For a dialog created with the object as its initialisation parameter.
  template <class TObject>
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      reinterpret_cast<TObject*>(lParam)->Attach(window);
    }
    auto* object = reinterpret_cast<TObject*>(GetWindowLongPtrW(window, DWLP_USER));
    if (object == nullptr) return FALSE;
    try {
      return object->HandleMessage(message, wParam, lParam);
    } catch (...) {
      return object->MessageFailed(message, std::current_exception());
    }
  }
};
