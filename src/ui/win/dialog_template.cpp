/*
 * Builds the template as consecutive WORDs: header, menu, class, then the zero-terminated caption.
 */
#include "ui/win/dialog_template.h"

#include <cstring>

TDialogTemplate::TDialogTemplate(DWORD style, std::wstring_view caption) {
  DLGTEMPLATE header{};
  // With DS_SETFONT set, the system would expect a point size and typeface after the caption.
  header.style = style & ~static_cast<DWORD>(DS_SETFONT);  // no font block follows
  header.dwExtendedStyle = 0;
  header.cdit = 0;
  static_assert(sizeof(DLGTEMPLATE) % sizeof(WORD) == 0);
  Words.resize(sizeof(DLGTEMPLATE) / sizeof(WORD));
  std::memcpy(Words.data(), &header, sizeof(DLGTEMPLATE));
  Words.push_back(0);  // no menu
  Words.push_back(0);  // the system's dialog class
  for (const wchar_t c : caption) Words.push_back(static_cast<WORD>(c));
  Words.push_back(0);
}
