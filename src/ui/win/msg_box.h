#pragma once
// The one way the client shows a message and learns the answer.
#include <string>

#include "ui/msg_box_style.h"

MsgButton MsgBox(const std::wstring& text, const std::wstring& caption, MsgButtons buttons, MsgKind kind);
