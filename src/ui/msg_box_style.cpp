/*
 * Maps a requested button set to one of the system box's fixed styles, picks an icon from that
 * style and the message kind, and turns the box's answer back into a button.
 */
#include "ui/msg_box_style.h"

TMsgBoxStyle ChooseMsgBoxStyle(MsgButtons buttons) {
  // The first match wins: OK with Yes and No gives a plain Ok box.
  if (buttons.Has(MsgButton::OK))
    return buttons.Has(MsgButton::Cancel) ? TMsgBoxStyle::OkCancel : TMsgBoxStyle::Ok;
  if (buttons.Has(MsgButton::Abort)) return TMsgBoxStyle::AbortRetryIgnore;
  if (buttons.Has(MsgButton::Retry)) return TMsgBoxStyle::RetryCancel;
  if (buttons.Has(MsgButton::Yes))
    return buttons.Has(MsgButton::Cancel) ? TMsgBoxStyle::YesNoCancel : TMsgBoxStyle::YesNo;
  return TMsgBoxStyle::Ok;
}

TMsgBoxIcon ChooseMsgBoxIcon(TMsgBoxStyle style, MsgKind kind) {
  switch (kind) {
    case MsgKind::Warning: return TMsgBoxIcon::Warning;
    case MsgKind::Error: return TMsgBoxIcon::Error;
    case MsgKind::Automatic: break;
  }
  // A box with a single OK only informs; any other style asks for a choice.
  return style == TMsgBoxStyle::Ok ? TMsgBoxIcon::Information : TMsgBoxIcon::Question;
}

MsgButton MapMsgBoxAnswer(TMsgBoxAnswer answer) {
  switch (answer) {
    case TMsgBoxAnswer::Ok: return MsgButton::OK;
    case TMsgBoxAnswer::Cancel: return MsgButton::Cancel;
    case TMsgBoxAnswer::Yes: return MsgButton::Yes;
    case TMsgBoxAnswer::No: return MsgButton::No;
    case TMsgBoxAnswer::Abort: return MsgButton::Abort;
    case TMsgBoxAnswer::Retry:
    case TMsgBoxAnswer::TryAgain: return MsgButton::Retry;
    case TMsgBoxAnswer::Ignore:
    case TMsgBoxAnswer::Continue: return MsgButton::Ignore;
    case TMsgBoxAnswer::Other: break;
  }
  // An answer without a button of its own counts as OK.
  return MsgButton::OK;
}
