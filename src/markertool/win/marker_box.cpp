#include "markertool/win/marker_box.h"

#include <windows.h>

#include "text/win/ansi.h"
#include "ui/win/error_box.h"

void ShowMarkerMessage(const MarkerMessage& message) noexcept {
  try {
    const std::wstring text = Utf8ToWide(message.Text);
    const std::wstring caption = Utf8ToWide(kMarkerCaption);
    if (message.IsError)
      ShowErrorBox(text, caption, TBoxOwner::None);
    else
      MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
  } catch (...) {
    // Without memory for the texts there is nothing left to tell the user with.
  }
}
