#include "markertool/win/marker_box.h"

#include <windows.h>

#include "markertool/win/wide_text.h"
#include "ui/win/error_box.h"

void ShowMarkerMessage(const MarkerMessage& message) noexcept {
  try {
    const std::wstring text = Utf8ToUtf16(message.Text);
    const std::wstring caption = Utf8ToUtf16(kMarkerCaption);
    if (message.IsError)
      ShowErrorBox(text, caption, TBoxOwner::None);
    else
      MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
  } catch (...) {
    // Without memory for the texts there is nothing left to tell the user with.
  }
}
