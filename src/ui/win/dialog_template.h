#pragma once
// An in-memory dialog template without controls, for dialogs that create their controls themselves
// in pixels (WM_INITDIALOG) and so need no resource script.
#include <windows.h>

#include <string_view>
#include <vector>

class TDialogTemplate {
public:
  // Size and place are left at zero: the dialog sets them itself when it initialises.
  TDialogTemplate(DWORD style, std::wstring_view caption);

  [[nodiscard]] const DLGTEMPLATE* get() const noexcept { return reinterpret_cast<const DLGTEMPLATE*>(Words.data()); }

private:
  // WORD elements keep the template's WORD alignment; the allocation itself is DWORD aligned.
  std::vector<WORD> Words;
};
