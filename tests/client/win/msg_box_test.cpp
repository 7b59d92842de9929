// MsgBox shows the system box with the buttons and icon its button set and kind choose; a second
// thread works the box as a user would and the answer comes back as a MsgButton.
#include <gtest/gtest.h>
#include <windows.h>

#include <future>
#include <string>
#include <vector>

#include "client/win/msg_box.h"
#include "support/win/ui_driver.h"

namespace {

struct SeenBox {
  std::wstring caption, text;
  std::vector<std::wstring> buttons;
};

// Waits for this process's box, records it and presses the button with the given text.
SeenBox AnswerBox(const std::wstring& press) {
  SeenBox seen;
  HWND box = WaitForTopWindow({GetCurrentProcessId(), kDialogClass, std::nullopt}, 10000);
  if (box == nullptr) return seen;
  seen.caption = WindowText(box);
  seen.text = MessageBoxText(box);
  for (const ButtonInfo& button : FindButtons(box)) {
    std::wstring label;
    for (wchar_t c : button.Text) if (c != L'&') label += c;
    seen.buttons.push_back(label);
    if (label == press) (void)ClickButton(button.Handle);
  }
  return seen;
}

TEST(MsgBoxTest, YesCancelShowsYesNoCancelAndReturnsTheAnswer) {
  auto driver = std::async(std::launch::async, AnswerBox, std::wstring(L"No"));
  const MsgButton answer =
      MsgBox(L"Přepsat soubor?", L"Dotaz", {MsgButton::Yes, MsgButton::Cancel}, MsgKind::Automatic);
  const SeenBox seen = driver.get();
  EXPECT_EQ(answer, MsgButton::No);
  EXPECT_EQ(seen.caption, L"Dotaz");
  EXPECT_EQ(seen.text, L"Přepsat soubor?");
  EXPECT_EQ(seen.buttons, (std::vector<std::wstring>{L"Yes", L"No", L"Cancel"}));
}

TEST(MsgBoxTest, ErrorBoxHasOneOkButton) {
  auto driver = std::async(std::launch::async, AnswerBox, std::wstring(L"OK"));
  ShowError("Soubor nelze uložit: Účetní složka");
  const SeenBox seen = driver.get();
  EXPECT_EQ(seen.caption, L"Chyba");
  EXPECT_EQ(seen.text, L"Soubor nelze uložit: Účetní složka");
  EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
}

TEST(MsgBoxTest, RetryCancelAnswersRetry) {
  auto driver = std::async(std::launch::async, AnswerBox, std::wstring(L"Retry"));
  EXPECT_EQ(MsgBox(L"Znovu?", L"Chyba", {MsgButton::Retry}, MsgKind::Warning), MsgButton::Retry);
  EXPECT_EQ(driver.get().buttons, (std::vector<std::wstring>{L"Retry", L"Cancel"}));
}

}  // namespace
