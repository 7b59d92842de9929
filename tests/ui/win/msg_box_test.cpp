// MsgBox shows the system box with the buttons and icon its button set and kind choose, ShowErrorBox
// the one error box; a second thread works the box as a user would and the answer comes back as a
// MsgButton.
#include <gtest/gtest.h>
#include <windows.h>

#include <future>
#include <string>
#include <vector>

#include "support/win/ui_driver.h"
#include "ui/win/error_box.h"
#include "ui/win/msg_box.h"

namespace {

struct SeenBox {
  std::wstring caption, text;
  std::vector<int> buttons;  // ids: the labels are the system's, in its language
};

// Waits for this process's box, records it and presses the button with the given id.
SeenBox AnswerBox(int press) {
  SeenBox seen;
  HWND box = WaitForTopWindow({GetCurrentProcessId(), kDialogClass, std::nullopt}, 10000);
  if (box == nullptr) return seen;
  (void)WaitForMessageBoxTexts(box, 5000);
  seen.caption = WindowText(box);
  seen.text = MessageBoxText(box);
  for (const ButtonInfo& button : FindButtons(box)) {
    seen.buttons.push_back(button.Id);
    if (button.Id == press) (void)ClickButton(button.Handle);
  }
  return seen;
}

TEST(MsgBoxTest, YesCancelShowsYesNoCancelAndReturnsTheAnswer) {
  auto driver = std::async(std::launch::async, AnswerBox, IDNO);
  const MsgButton answer =
      MsgBox(L"Přepsat soubor?", L"Dotaz", {MsgButton::Yes, MsgButton::Cancel}, MsgKind::Automatic);
  const SeenBox seen = driver.get();
  EXPECT_EQ(answer, MsgButton::No);
  EXPECT_EQ(seen.caption, L"Dotaz");
  EXPECT_EQ(seen.text, L"Přepsat soubor?");
  EXPECT_EQ(seen.buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
}

TEST(MsgBoxTest, ErrorBoxHasOneOkButton) {
  auto driver = std::async(std::launch::async, AnswerBox, IDOK);
  ShowErrorBox(L"Soubor nelze uložit: Účetní složka");
  const SeenBox seen = driver.get();
  EXPECT_EQ(seen.caption, L"Chyba");
  EXPECT_EQ(seen.text, L"Soubor nelze uložit: Účetní složka");
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
}

TEST(MsgBoxTest, RetryCancelAnswersRetry) {
  auto driver = std::async(std::launch::async, AnswerBox, IDRETRY);
  EXPECT_EQ(MsgBox(L"Znovu?", L"Chyba", {MsgButton::Retry}, MsgKind::Warning), MsgButton::Retry);
  EXPECT_EQ(driver.get().buttons, (std::vector<int>{IDRETRY, IDCANCEL}));
}

}  // namespace
