#pragma once
// The one way the client shows a message and learns the answer.
#include <string>

#include "client/msg_box_style.h"

MsgButton MsgBox(const std::wstring& text, const std::wstring& caption, MsgButtons buttons, MsgKind kind);

// The client's error box: {OK}, kind error, caption "Chyba". The text is UTF-8.
void ShowError(const std::string& utf8Text);
