/*
 * Checks the choices behind a message box: a set of buttons selects a system style, the style and
 * the message kind select an icon, and the user's answer turns back into a button. These work on
 * enum values alone, so no box opens here.
 */
#include <gtest/gtest.h>

#include "ui/msg_box_style.h"

namespace {

using B = MsgButton;

// One row: the set asked for, the style it must give and the icon for the automatic kind. Warning
// and Error need no column, as their icon is the same for every style.
struct StyleCase {
  MsgButtons buttons;
  TMsgBoxStyle style;
  TMsgBoxIcon automaticIcon;
};

TEST(MsgBoxStyleTest, ButtonSetsChooseTheSystemStyleInOrder) {
  const StyleCase cases[] = {
      {{B::OK}, TMsgBoxStyle::Ok, TMsgBoxIcon::Information},
      {{B::OK, B::Cancel}, TMsgBoxStyle::OkCancel, TMsgBoxIcon::Question},
      // OK is tested first, so it wins over everything else.
      {{B::OK, B::Abort, B::Yes}, TMsgBoxStyle::Ok, TMsgBoxIcon::Information},
      {{B::Abort}, TMsgBoxStyle::AbortRetryIgnore, TMsgBoxIcon::Question},
      {{B::Abort, B::Retry}, TMsgBoxStyle::AbortRetryIgnore, TMsgBoxIcon::Question},
      {{B::Retry, B::Yes}, TMsgBoxStyle::RetryCancel, TMsgBoxIcon::Question},
      {{B::Yes, B::Cancel}, TMsgBoxStyle::YesNoCancel, TMsgBoxIcon::Question},
      {{B::Yes, B::No}, TMsgBoxStyle::YesNo, TMsgBoxIcon::Question},
      {{B::Yes}, TMsgBoxStyle::YesNo, TMsgBoxIcon::Question},
      // No and Ignore alone select nothing: OK alone.
      {{B::No}, TMsgBoxStyle::Ok, TMsgBoxIcon::Information},
      {{B::Ignore}, TMsgBoxStyle::Ok, TMsgBoxIcon::Information},
      {{}, TMsgBoxStyle::Ok, TMsgBoxIcon::Information},
  };
  for (const StyleCase& c : cases) {
    // Tells a failing row by its bit mask: {OK, Cancel} shows as 3.
    SCOPED_TRACE(static_cast<int>(c.buttons.Bits()));
    const TMsgBoxStyle style = ChooseMsgBoxStyle(c.buttons);
    EXPECT_EQ(style, c.style);
    EXPECT_EQ(ChooseMsgBoxIcon(style, MsgKind::Automatic), c.automaticIcon);
    EXPECT_EQ(ChooseMsgBoxIcon(style, MsgKind::Warning), TMsgBoxIcon::Warning);
    EXPECT_EQ(ChooseMsgBoxIcon(style, MsgKind::Error), TMsgBoxIcon::Error);
  }
}

TEST(MsgBoxStyleTest, ButtonSetIsOneBytePerOrdinal) {
  // OK and Cancel hold bits 0 and 1 between them, 1 + 2 = 0x03; Yes and Ignore hold bits 2 and 6,
  // 4 + 64 = 0x44.
  EXPECT_EQ((MsgButtons{B::OK, B::Cancel}.Bits()), 0x03);
  EXPECT_EQ((MsgButtons{B::Yes, B::Ignore}.Bits()), 0x44);
}

// Several answers share a button: TryAgain counts as Retry, Continue as Ignore, and Other falls
// back to OK.
TEST(MsgBoxStyleTest, AnswersMapToButtons) {
  const std::pair<TMsgBoxAnswer, MsgButton> cases[] = {
      {TMsgBoxAnswer::Ok, B::OK},         {TMsgBoxAnswer::Cancel, B::Cancel}, {TMsgBoxAnswer::Yes, B::Yes},
      {TMsgBoxAnswer::No, B::No},         {TMsgBoxAnswer::Abort, B::Abort},   {TMsgBoxAnswer::Retry, B::Retry},
      {TMsgBoxAnswer::TryAgain, B::Retry}, {TMsgBoxAnswer::Ignore, B::Ignore}, {TMsgBoxAnswer::Continue, B::Ignore},
      {TMsgBoxAnswer::Other, B::OK},
  };
  for (const auto& [answer, button] : cases) EXPECT_EQ(MapMsgBoxAnswer(answer), button);
}

}  // namespace
