#include "markertool/win/marker_box.h"

#include <windows.h>

#include "system/win/ansi.h"

void ShowMarkerMessage(const MarkerMessage& message) noexcept {
  const UINT icon = message.IsError ? MB_ICONERROR : MB_ICONINFORMATION;
  try {
    const std::wstring text = Utf8ToWide(message.Text);
    const std::wstring caption = Utf8ToWide(kMarkerCaption);
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | icon);
  } catch (...) {
    // Without memory for the texts there is nothing left to tell the user with.
  }
}
