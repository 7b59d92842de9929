#include "ui/win/msg_box.h"

#include <windows.h>

#include "ui/win/error_box.h"

namespace {

UINT StyleFlags(TMsgBoxStyle style) {
  switch (style) {
    case TMsgBoxStyle::Ok: return MB_OK;
    case TMsgBoxStyle::OkCancel: return MB_OKCANCEL;
    case TMsgBoxStyle::AbortRetryIgnore: return MB_ABORTRETRYIGNORE;
    case TMsgBoxStyle::RetryCancel: return MB_RETRYCANCEL;
    case TMsgBoxStyle::YesNoCancel: return MB_YESNOCANCEL;
    case TMsgBoxStyle::YesNo: return MB_YESNO;
  }
  return MB_OK;
}

UINT IconFlags(TMsgBoxIcon icon) {
  switch (icon) {
    case TMsgBoxIcon::Warning: return MB_ICONWARNING;
    case TMsgBoxIcon::Error: return MB_ICONERROR;
    case TMsgBoxIcon::Question: return MB_ICONQUESTION;
    case TMsgBoxIcon::Information: return MB_ICONINFORMATION;
  }
  return 0;
}

TMsgBoxAnswer Answer(int id) {
  switch (id) {
    case IDOK: return TMsgBoxAnswer::Ok;
    case IDCANCEL: return TMsgBoxAnswer::Cancel;
    case IDABORT: return TMsgBoxAnswer::Abort;
    case IDRETRY: return TMsgBoxAnswer::Retry;
    case IDIGNORE: return TMsgBoxAnswer::Ignore;
    case IDYES: return TMsgBoxAnswer::Yes;
    case IDNO: return TMsgBoxAnswer::No;
    case IDTRYAGAIN: return TMsgBoxAnswer::TryAgain;
    case IDCONTINUE: return TMsgBoxAnswer::Continue;
    default: return TMsgBoxAnswer::Other;
  }
}

}  // namespace

MsgButton MsgBox(const std::wstring& text, const std::wstring& caption, MsgButtons buttons, MsgKind kind) {
  const TMsgBoxStyle style = ChooseMsgBoxStyle(buttons);
  const UINT flags = StyleFlags(style) | IconFlags(ChooseMsgBoxIcon(style, kind));
  // The box belongs to the application's active window, when it has one of its own. The wide box
  // shows the same texts as an ANSI one would, without losing what the code page lacks.
  const int id = MessageBoxW(ActiveOwnWindow(), text.c_str(), caption.c_str(), flags);
  return MapMsgBoxAnswer(Answer(id));
}
