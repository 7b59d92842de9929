/*
 * Creates a window's controls from their specs, with designed pixels scaled to the screen's DPI.
 * CreateDesignedControl takes class and styles from ClassOf, creates the child, gives it its font
 * and, for a 0 × 0 spec, calls SizeLabelToText.
 */
#include "ui/win/designed_window.h"

#include <commctrl.h>

#include "base/win/handles.h"

TControlClass ClassOf(TControlType type) noexcept {
  switch (type) {
    case TControlType::Label: return {WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    // Without SS_NOTIFY a static control would not report clicks to its parent.
    case TControlType::Link: return {WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 0};
    case TControlType::Edit: return {WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case TControlType::ReadOnlyEdit: return {WC_EDITW, ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case TControlType::GroupBox: return {WC_BUTTONW, BS_GROUPBOX, 0};
    case TControlType::ProgressBar: return {PROGRESS_CLASSW, 0, 0};
    case TControlType::Button: return {WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0};
    case TControlType::DefaultButton: return {WC_BUTTONW, WS_TABSTOP | BS_DEFPUSHBUTTON, 0};
  }
  return {WC_STATICW, 0, 0};
}

int ScreenDpi(int designDpi) noexcept {
  const TWindowDc screen(nullptr);
  if (!screen.valid()) return designDpi;
  const int dpi = GetDeviceCaps(screen.dc(), LOGPIXELSY);
  return dpi > 0 ? dpi : designDpi;
}

HWND CreateDesignedControl(HWND parent, const TControlSpec& spec, const TDesignScale& scale) noexcept {
  const TControlClass type = ClassOf(spec.Type);
  const DWORD style = WS_CHILD | (spec.Visible ? WS_VISIBLE : 0) | type.Style;
  // At 120 DPI against a design of 96, a Left of 10 becomes 13.
  const HWND control = CreateWindowExW(type.ExStyle, type.Name, spec.Text.c_str(), style, scale(spec.Left),
                                       scale(spec.Top), scale(spec.Width), scale(spec.Height), parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.Id)),
                                       GetModuleHandleW(nullptr), nullptr);
  if (control == nullptr) return nullptr;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(spec.Font), FALSE);
  // Must follow WM_SETFONT, because the label is measured in the font it reports.
  if (spec.Width == 0 && spec.Height == 0) SizeLabelToText(control);
  return control;
}

void SizeLabelToText(HWND label) noexcept {
  const int length = GetWindowTextLengthW(label);
  // One more character for the closing zero, which GetWindowTextW counts in its limit but not in
  // its result.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(label, text.data(), length + 1)));
  RECT bounds{0, 0, 0, 0};
  {
    const TWindowDc labelDc(label);
    if (!labelDc.valid()) return;
    const HDC dc = labelDc.dc();
    const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    // A null answer to WM_GETFONT means the control uses the system font.
    const HGDIOBJ old = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    // DT_CALCRECT draws nothing; it only extends bounds to fit the text.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The DC must not keep the label's font selected when it is released.
    SelectObject(dc, old);
  }
  SetWindowPos(label, nullptr, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
