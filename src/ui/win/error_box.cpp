#include "ui/win/error_box.h"

#include "text/win/ansi.h"

HWND ActiveOwnWindow() noexcept {
  HWND active = GetActiveWindow();
  DWORD processId = 0;
  if (active != nullptr && GetWindowThreadProcessId(active, &processId) != 0 && processId == GetCurrentProcessId())
    return active;
  return nullptr;
}

void ShowErrorBox(const std::wstring& text, const std::wstring& caption, TBoxOwner owner) noexcept {
  const HWND window = owner == TBoxOwner::ActiveWindow ? ActiveOwnWindow() : nullptr;
  // The wide box shows the same texts as an ANSI one would, without losing what the code page lacks.
  (void)MessageBoxW(window, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

std::wstring ErrorBoxText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return AnsiToWide(e.what());
  } catch (...) {
  }
  return Utf8ToWide("Neočekávaná chyba.");
}
