// The setup dialog shown in this process by EditClientDirs and worked from a second thread the way UI
// automation does it: controls found by id, texts set and read with window messages, buttons and
// keys posted, message boxes read and answered.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <map>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/core/client_state.h"
#include "client/install/win/setup_dialog.h"
#include "client/install/win/setup_dialog_layout.h"
#include "support/wait.h"
#include "support/win/message_box_icon.h"
#include "support/win/host_alias.h"
#include "support/win/scratch_folder.h"
#include "support/win/ui_driver.h"
#include "text/win/ansi.h"

namespace {

namespace ids = frmKvelaDirs;

constexpr DWORD kWaitMs = 10000;
// How long an Escape is given to end the dialog, which it must not do.
constexpr DWORD kEscapeQuietPeriodMs = 300;
constexpr wchar_t kCaption[] = L"Adresáře Kvely";

HWND WaitForSetupDialog() { return WaitForTopWindow({GetCurrentProcessId(), kDialogClass, kCaption}, kWaitMs); }

struct SeenBox {
  std::wstring Text;
  std::vector<int> Buttons;  // ids: the labels are the system's, in its language
  StandardIcon Icon = StandardIcon::None;
};

// Waits for this process's message box with the caption, records it and presses its OK.
std::optional<SeenBox> AnswerBox(const wchar_t* caption) {
  const HWND box = WaitForTopWindow({GetCurrentProcessId(), kDialogClass, caption}, kWaitMs);
  if (box == nullptr) return std::nullopt;
  (void)WaitForMessageBoxTexts(box, kWaitMs);
  SeenBox seen{MessageBoxText(box), {}, MessageBoxIcon(box)};
  for (const ButtonInfo& button : FindButtons(box)) seen.Buttons.push_back(button.Id);
  if (!PressButton(box, IDOK) || !WaitForWindowGone(box, kWaitMs)) return std::nullopt;
  return seen;
}

bool SetText(HWND dialog, int id, const std::wstring& text) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

std::wstring Text(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

// A key typed into a control goes through the dialog's message loop, as a real key press does.
bool TypeKey(HWND dialog, int id, WPARAM key) {
  const HWND control = GetDlgItem(dialog, id);
  return PostMessageW(control, WM_KEYDOWN, key, 1) != FALSE &&
         PostMessageW(control, WM_KEYUP, key, 0xC0000001) != FALSE;
}

// The control's rectangle in the dialog's client coordinates.
RECT ClientRect(HWND dialog, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LOGFONTW FontOf(HWND dialog, int id) {
  DWORD_PTR font = 0;
  LOGFONTW face{};
  if (SendMessageTimeoutW(GetDlgItem(dialog, id), WM_GETFONT, 0, 0, SMTO_ABORTIFHUNG, 5000, &font) != 0 && font != 0)
    GetObjectW(reinterpret_cast<HFONT>(font), sizeof face, &face);
  return face;
}

// The control with the keyboard focus in the dialog's thread. Without a window manager another
// program's window can take the activation away; the dialog gets it back and with it the focus it had.
HWND FocusedControl(HWND dialog) {
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  const DWORD threadId = GetWindowThreadProcessId(dialog, nullptr);
  const bool found = WaitUntil(
      [&] {
        if (GetGUIThreadInfo(threadId, &thread) && thread.hwndFocus != nullptr) return true;
        SetForegroundWindow(dialog);
        return false;
      },
      std::chrono::seconds(1), std::chrono::milliseconds(50));
  return found ? thread.hwndFocus : nullptr;
}

// The folder browser this process shows over the setup dialog.
HWND WaitForFolderBrowser(HWND setupDialog) {
  HWND browser = nullptr;
  (void)WaitUntil(
      [&] {
        for (const HWND window : FindTopWindows({GetCurrentProcessId(), kDialogClass, std::nullopt}))
          if (window != setupDialog) browser = window;
        return browser != nullptr;
      },
      std::chrono::milliseconds(kWaitMs), std::chrono::milliseconds(50));
  return browser;
}

HWND VisibleButtonWithText(HWND window, const std::wstring& text) {
  for (const ButtonInfo& button : FindButtons(window))
    if (button.Text == text && IsWindowVisible(button.Handle)) return button.Handle;
  return nullptr;
}

std::wstring CurrentFolderLabel(HWND browser) {
  for (const HWND child : ChildWindows(browser)) {
    const std::wstring text = WindowText(child);
    if (_wcsicmp(WindowClass(child).c_str(), L"Static") == 0 && text.starts_with(L"Aktuální složka:")) return text;
  }
  return L"<no label>";
}

// The browser shows before it has selected its first folder; the label follows every selection.
std::wstring WaitForCurrentFolderLabel(HWND browser, const std::wstring& expected) {
  std::wstring label;
  (void)WaitUntil([&] { return (label = CurrentFolderLabel(browser)) == expected; }, std::chrono::milliseconds(kWaitMs),
                  std::chrono::milliseconds(50));
  return label;
}

// Shows the dialog through EditClientDirs on this thread while `drive` works it from another. Whatever
// the driver managed, the dialog is closed at the end, so that a failing check never hangs the test.
bool RunDialog(TKvelaDirs& values, const std::function<void(HWND)>& drive) {
  auto driver = std::async(std::launch::async, [&drive] {
    const HWND dialog = WaitForSetupDialog();
    if (dialog == nullptr) {
      ADD_FAILURE() << "the setup dialog did not show";
      return;
    }
    try {
      drive(dialog);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
    // Every box over the dialog is answered, and the dialog asked to close, until it has gone.
    (void)WaitUntil(
        [&] {
          if (!IsWindow(dialog)) return true;
          for (const HWND window : FindTopWindows({GetCurrentProcessId(), kDialogClass, std::nullopt})) {
            if (window == dialog) continue;
            (void)PressButton(window, IDCANCEL);
            (void)PressButton(window, IDOK);
          }
          PostMessageW(dialog, WM_CLOSE, 0, 0);
          return false;
        },
        std::chrono::milliseconds(kWaitMs), std::chrono::milliseconds(100));
  });
  // A successful OK installs for real; what it records stays with this dialog.
  TClientState state;
  const bool confirmed = EditClientDirs(state, values.LocalDir, values.NetworkDir, values.AppCommand);
  driver.get();
  return confirmed;
}

class SetupDialogTest : public testing::Test {
protected:
  void SetUp() override {
    network_ = scratch_.MakeFolder(L"Síť Kvely");
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaGen.exe", "MZ"));
  }

  ScratchFolder scratch_{L"kvela-nastavení"};
  std::wstring network_;
};

// The class a control of the type has, as UI automation sees it.
const wchar_t* ClassNameOf(TControlType type) {
  switch (type) {
    case TControlType::Edit: return L"Edit";
    case TControlType::Button:
    case TControlType::DefaultButton: return L"Button";
    default: return L"Static";
  }
}

// Every control of the layout table in its place, of its class, with its text (or the one given).
void ExpectDesignedControls(HWND dialog, const std::map<int, std::wstring>& shown) {
  for (const ids::TControlDesign& design : ids::Controls()) {
    SCOPED_TRACE(design.Id);
    const HWND window = GetDlgItem(dialog, design.Id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(_wcsicmp(WindowClass(window).c_str(), ClassNameOf(design.Type)), 0) << WindowClass(window);
    EXPECT_EQ(WindowText(window), shown.contains(design.Id) ? shown.at(design.Id) : Utf8ToWide(design.Text));
    const RECT place = ClientRect(dialog, design.Id);
    EXPECT_EQ(place.left, design.Left);
    EXPECT_EQ(place.top, design.Top);
    if (design.Width != 0) {
      EXPECT_EQ(place.right, design.Left + design.Width);
      EXPECT_EQ(place.bottom, design.Top + design.Height);
    } else {
      // A label as tall as a line of MS Sans Serif 8 and as wide as its text, inside the form.
      EXPECT_EQ(place.bottom - place.top, 13);
      EXPECT_GT(place.right - place.left, 50);
      EXPECT_LT(place.right, 453);
    }
  }
}

// MS Sans Serif 8 for the texts, bold 10 for the browse buttons.
void ExpectDesignedFonts(HWND dialog) {
  const LOGFONTW text = FontOf(dialog, ids::LocDir);
  EXPECT_STREQ(text.lfFaceName, L"MS Sans Serif");
  EXPECT_EQ(text.lfHeight, -11);  // 8 pt at 96 DPI
  EXPECT_LT(text.lfWeight, FW_BOLD);
  for (const int browse : {ids::BrowseLocal, ids::BrowseNetwork}) {
    const LOGFONTW bold = FontOf(dialog, browse);
    EXPECT_STREQ(bold.lfFaceName, L"MS Sans Serif");
    EXPECT_EQ(bold.lfHeight, -13);  // 10 pt
    EXPECT_GE(bold.lfWeight, FW_BOLD);
  }
}

TEST_F(SetupDialogTest, ShowsTheDesignedFormWithTheDefaults) {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(dpi, 96) << "the design is checked at 96 DPI";
  TKvelaDirs values{"", "\\\\server\\kvela", ""};
  const bool confirmed = RunDialog(values, [](HWND dialog) {
    // The keyboard focus first, before anything else touches the dialog.
    EXPECT_EQ(FocusedControl(dialog), GetDlgItem(dialog, ids::LanDir));

    EXPECT_EQ(WindowText(dialog), kCaption);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 453);
    EXPECT_EQ(client.bottom, 191);
    const LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

    // One pinned place, so that a table and a window that are wrong the same way still fail.
    const RECT ok = ClientRect(dialog, ids::OkButton);
    EXPECT_EQ(ok.left, 368);
    EXPECT_EQ(ok.top, 152);
    EXPECT_EQ(ok.right, 443);
    EXPECT_EQ(ok.bottom, 177);
    // The edit boxes show the values they were given; the rest their designed texts.
    ExpectDesignedControls(dialog, {{ids::LocDir, L"C:\\KvelaClient"},
                                    {ids::LanDir, L"\\\\server\\kvela"},
                                    {ids::AppName, L"KvelaGen.exe"}});
    ExpectDesignedFonts(dialog);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitForWindowGone(dialog, kWaitMs));
  });
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(values.LocalDir, "C:\\KvelaClient");
}

TEST_F(SetupDialogTest, TabOrderDefaultButtonAndOnlyTheCloseBoxEndsIt) {
  TKvelaDirs values{"", "\\\\server\\kvela", ""};
  const bool confirmed = RunDialog(values, [](HWND dialog) {
    // Tab order, round the form and back to the start.
    std::vector<int> order;
    HWND control = GetDlgItem(dialog, ids::LocDir);
    for (int step = 0; step < 7; ++step) {
      order.push_back(GetDlgCtrlID(control));
      control = GetNextDlgTabItem(dialog, control, FALSE);
    }
    EXPECT_EQ(order, (std::vector<int>{ids::LocDir, ids::BrowseLocal, ids::LanDir, ids::BrowseNetwork, ids::AppName,
                                       ids::OkButton, ids::LocDir}));
    DWORD_PTR defaultButton = 0;
    ASSERT_NE(SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 5000, &defaultButton), 0);
    EXPECT_EQ(HIWORD(defaultButton), DC_HASDEFID);
    EXPECT_EQ(LOWORD(defaultButton), ids::OkButton);

    // Escape does not end the form (it has no cancel button); its close box does.
    ASSERT_TRUE(SetText(dialog, ids::LocDir, L"D:\\Jinam"));
    ASSERT_TRUE(TypeKey(dialog, ids::LanDir, VK_ESCAPE));
    // A quiet period: the dialog must not go in it.
    EXPECT_FALSE(WaitForWindowGone(dialog, kEscapeQuietPeriodMs));
    EXPECT_TRUE(IsWindowVisible(dialog));
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitForWindowGone(dialog, kWaitMs));
  });
  EXPECT_FALSE(confirmed);
  // The defaults reach the caller; what was typed before the close does not.
  EXPECT_EQ(values.LocalDir, "C:\\KvelaClient");
  EXPECT_EQ(values.NetworkDir, "\\\\server\\kvela");
  EXPECT_EQ(values.AppCommand, "KvelaGen.exe");
}

// One press of OK (or of Enter in an edit box) with the values of a case, and the error box it brings.
struct FailedCheckCase {
  const char* Name;
  std::wstring LocDir, LanDir, AppName;
  std::wstring Message;
  int EnterIn = 0;  // an edit box to press Enter in; 0: click OK
};

// The folders the failed checks need beside the network folder.
struct FailedCheckFolders {
  std::wstring UncWithBlank, UncWithoutBlank, Missing, LocalRoot, FileInTheWay, BinIsAFile;
  std::wstring NetworkInCapitals, NetworkAlias, AroundNetwork, InnerNetwork;
};

class SetupDialogCheckTest : public SetupDialogTest {
protected:
  void SetUp() override {
    SetupDialogTest::SetUp();
    if (HasFatalFailure()) return;
    FailedCheckFolders& f = folders_;
    // "\\?\" makes a local folder a path that begins with two backslashes, as a network path does.
    f.UncWithBlank = L"\\\\?\\" + network_;
    f.UncWithoutBlank = L"\\\\?\\" + scratch_.MakeFolder(L"SíťKvely");
    ASSERT_EQ(f.UncWithoutBlank.find(L' '), std::wstring::npos);
    f.Missing = network_ + L"\\Chybí";
    f.LocalRoot = scratch_.MakeFolder(L"Místní");
    f.FileInTheWay = network_ + L"\\KvelaGen.exe\\klient";
    f.BinIsAFile = scratch_.MakeFolder(L"Místní s BIN souborem");
    ASSERT_TRUE(WriteFileBytes(f.BinIsAFile + L"\\BIN", "soubor"));
    // The network folder in capitals, and by a second name that no comparison of texts matches.
    f.NetworkInCapitals = network_;
    CharUpperBuffW(f.NetworkInCapitals.data(), static_cast<DWORD>(f.NetworkInCapitals.size()));
    f.NetworkAlias = HostAliasOf(network_);
    ASSERT_FALSE(f.NetworkAlias.empty()) << HostAliasRequirement;
    // A local folder whose BIN folder holds a network folder.
    f.AroundNetwork = scratch_.MakeFolder(L"Místní kolem sítě");
    f.InnerNetwork = scratch_.MakeFolder(L"Místní kolem sítě\\BIN\\síť");
    ASSERT_TRUE(WriteFileBytes(f.InnerNetwork + L"\\KvelaGen.exe", "MZ"));
  }

  [[nodiscard]] std::vector<FailedCheckCase> Cases() const {
    const FailedCheckFolders& f = folders_;
    const std::wstring noApp = L"Není vyplněno jméno hlavní aplikace.";
    const std::wstring noNetwork = L"Zadaná síťová složka Kvely neexistuje, nebo není dostupná.";
    const std::wstring blankInUnc =
        L"Pokud je zadaná síťová složka pomocí názvu síťové cesty (bez písmena disku), nesmí obsahovat mezeru.";
    const std::wstring noLocal = L"Zadaná lokální složka neexistuje a nelze vytvořit.";
    const std::wstring noBin = L"Lokální složka klienta nelze vytvořit.";
    const std::wstring overlap =
        L"Lokální kopie klienta (složka BIN v lokální složce Kvely) a síťová složka Kvely nesmějí být jedna a tatáž "
        L"složka a žádná z nich nesmí ležet uvnitř druhé.";
    return {
        {"command before the network folder", L"", f.Missing, L"", noApp},
        {"network folder missing", L"", f.Missing, L"KvelaGen.exe", noNetwork, ids::LanDir},
        {"network folder empty", f.LocalRoot, L"", L"KvelaGen.exe", noNetwork},
        {"network path with a blank before the program", L"", f.UncWithBlank, L"Chybí.exe", blankInUnc},
        {"program missing, network folder with a trailing backslash", L"", network_ + L"\\", L"Chybí.exe /x",
         L"Není dostupná aplikace: \r\n" + network_ + L"\\Chybí.exe", ids::AppName},
        {"network path without a blank passes", L"", f.UncWithoutBlank, L"Chybí.exe",
         L"Není dostupná aplikace: \r\n" + f.UncWithoutBlank + L"\\Chybí.exe"},
        {"local folder empty, only the program part must exist", L"", network_, L"KvelaGen.exe /p x", noLocal},
        {"local folder under a file", f.FileInTheWay, network_, L"KvelaGen.exe", noLocal, ids::LocDir},
        {"BIN folder in the way", f.BinIsAFile, network_, L"KvelaGen.exe", noBin},
        // Both the existence and the blank fail; the existence is checked first.
        {"missing network path with a blank", L"", L"\\\\?\\" + f.Missing, L"KvelaGen.exe", noNetwork},
        // The mirror must stay apart from the network folder, checked after everything else.
        {"local folder is the network folder", network_, network_, L"KvelaGen.exe", overlap},
        {"local folder inside the network folder, in capitals", f.NetworkInCapitals + L"\\Klient\\", network_,
         L"KvelaGen.exe", overlap},
        {"network folder inside the local BIN folder", f.AroundNetwork, f.InnerNetwork, L"KvelaGen.exe", overlap},
        {"local folder is the network folder by another name", f.NetworkAlias, network_, L"KvelaGen.exe", overlap,
         ids::LocDir},
    };
  }

  FailedCheckFolders folders_;
};

// OK with the case's values, blanks and a tab around each: the checks see them trimmed, the boxes
// show them so, and the dialog stays open for a correction.
void ExpectCheckFails(HWND dialog, const FailedCheckCase& test) {
  ASSERT_TRUE(SetText(dialog, ids::LocDir, L"  " + test.LocDir + L" \t"));
  ASSERT_TRUE(SetText(dialog, ids::LanDir, L"\t" + test.LanDir + L"  "));
  ASSERT_TRUE(SetText(dialog, ids::AppName, L" " + test.AppName + L" "));
  ASSERT_TRUE(test.EnterIn != 0 ? TypeKey(dialog, test.EnterIn, VK_RETURN) : PressButton(dialog, ids::OkButton));
  const std::optional<SeenBox> box = AnswerBox(L"Chyba");
  ASSERT_TRUE(box.has_value()) << "no error box";
  EXPECT_EQ(box->Text, test.Message);
  EXPECT_EQ(box->Buttons, std::vector<int>{IDOK});
  EXPECT_EQ(box->Icon, StandardIcon::Error) << StandardIconName(box->Icon);
  EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open for a correction";
  EXPECT_EQ(Text(dialog, ids::LocDir), test.LocDir);
  EXPECT_EQ(Text(dialog, ids::LanDir), test.LanDir);
  EXPECT_EQ(Text(dialog, ids::AppName), test.AppName);
}

TEST_F(SetupDialogCheckTest, OkShowsTheFirstFailedCheckAndKeepsTheTrimmedValues) {
  const std::vector<FailedCheckCase> cases = Cases();
  TKvelaDirs values{"C:\\Původní", "", "KvelaGen.exe"};
  const bool confirmed = RunDialog(values, [&](HWND dialog) {
    for (const FailedCheckCase& test : cases) {
      SCOPED_TRACE(test.Name);
      ExpectCheckFails(dialog, test);
      if (testing::Test::HasFatalFailure()) return;
    }
  });
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(values.LocalDir, "C:\\Původní");
  // Nothing was installed anywhere: no configuration, no folders but those the tests made.
  EXPECT_TRUE(FolderEntryNames(folders_.LocalRoot).empty());
  EXPECT_EQ(FolderEntryNames(folders_.BinIsAFile), std::vector<std::wstring>{L"BIN"});
  EXPECT_EQ(FolderEntryNames(network_), std::vector<std::wstring>{L"KvelaGen.exe"});
  EXPECT_EQ(FolderEntryNames(folders_.AroundNetwork), std::vector<std::wstring>{L"BIN"});
  EXPECT_EQ(FolderEntryNames(folders_.InnerNetwork), std::vector<std::wstring>{L"KvelaGen.exe"});
}

TEST_F(SetupDialogTest, OkCreatesTheFoldersInstallsAndReturnsTheTrimmedValues) {
  // Several missing levels below an existing folder.
  const std::wstring local = scratch_.Join(L"Účetní\\klient\\Kvela 1");
  TKvelaDirs values{"", "", ""};
  std::optional<SeenBox> installed;
  const bool confirmed = RunDialog(values, [&](HWND dialog) {
    ASSERT_TRUE(SetText(dialog, ids::LocDir, L"  " + local + L"  "));
    ASSERT_TRUE(SetText(dialog, ids::LanDir, L" " + network_ + L" "));
    ASSERT_TRUE(SetText(dialog, ids::AppName, L"  KvelaGen.exe /p x  "));
    ASSERT_TRUE(PressButton(dialog, ids::OkButton));
    // The test program does not run from the local folder: the installation says where it went.
    installed = AnswerBox(L"Nastaveno");
    EXPECT_TRUE(WaitForWindowGone(dialog, kWaitMs));
  });
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(values.LocalDir, WideToAnsi(local));
  EXPECT_EQ(values.NetworkDir, WideToAnsi(network_));
  EXPECT_EQ(values.AppCommand, "KvelaGen.exe /p x");
  ASSERT_TRUE(installed.has_value());
  EXPECT_TRUE(installed->Text.starts_with(L"Klient byl nastaven do složky\r\n" + local + L", ")) << installed->Text;

  const std::vector<std::wstring> entries = FolderEntryNames(local);
  for (const wchar_t* name : {L"BIN", L"KvelaClient.exe", L"KvelaClient.ini", L"KvelaClient.cmd"})
    EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end()) << name;
  const std::optional<std::string> ini = ReadFileBytes(local + L"\\KvelaClient.ini");
  ASSERT_TRUE(ini.has_value());
  for (const std::string& line :
       {"local=" + WideToAnsi(local) + "\r\n", "network=" + WideToAnsi(network_) + "\r\n",
        std::string("app=KvelaGen.exe /p x\r\n")})
    EXPECT_NE(ini->find(line), std::string::npos) << line << "\nin\n" << *ini;
}

// A folder among the user's documents for the folder browser to select. The browser finds a folder
// in its tree by comparing the stored facts of each level, times included; the temporary folder,
// where other tests come and go all the time, changes too often for that.
class DocumentsFolder {
public:
  DocumentsFolder() {
    wchar_t documents[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, TRUE))
      throw std::runtime_error("no documents folder");
    root_ = std::wstring(documents) + L"\\kvela-výběr-" + std::to_wstring(GetCurrentProcessId());
    path_ = root_ + L"\\Vybraná složka";
    if (!CreateDirectoryW(root_.c_str(), nullptr) || !CreateDirectoryW(path_.c_str(), nullptr))
      throw std::runtime_error("cannot create the folder to pick");
    // Under Wine those facts include the last access. The first listing of a changed folder moves
    // it; done here, the browser sees the same time when it reads a level and when it compares it.
    for (const std::wstring& level : {std::wstring(documents), root_, path_}) (void)FolderEntryNames(level);
  }
  ~DocumentsFolder() { (void)DeleteTree(root_); }
  DocumentsFolder(const DocumentsFolder&) = delete;
  DocumentsFolder& operator=(const DocumentsFolder&) = delete;

  [[nodiscard]] const std::wstring& Path() const noexcept { return path_; }

private:
  std::wstring root_, path_;
};

TEST_F(SetupDialogTest, BrowseButtonsPickFoldersWithAndWithoutTheNewFolderButton) {
  const DocumentsFolder folder;
  const std::wstring& picked = folder.Path();
  const std::wstring newFolder = L"Nová složka";
  TKvelaDirs values{"C:\\KvelaClient", "\\\\server\\kvela", "KvelaGen.exe"};
  const bool confirmed = RunDialog(values, [&](HWND dialog) {
    // Local folder: the new-folder button is offered; a confirmed choice lands in LocDir.
    ASSERT_TRUE(PressButton(dialog, ids::BrowseLocal));
    HWND browser = WaitForFolderBrowser(dialog);
    ASSERT_NE(browser, nullptr);
    const HWND create = VisibleButtonWithText(browser, newFolder);
    EXPECT_NE(create, nullptr) << "no visible button \"Nová složka\"";
    if (create != nullptr) {
      EXPECT_TRUE(IsWindowEnabled(create));
    }
    DWORD_PTR result = 0;
    ASSERT_NE(SendMessageTimeoutW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(picked.c_str()),
                                  SMTO_ABORTIFHUNG, 5000, &result),
              0);
    EXPECT_EQ(WaitForCurrentFolderLabel(browser, L"Aktuální složka:\n" + picked), L"Aktuální složka:\n" + picked);
    ASSERT_TRUE(PressButton(browser, IDOK));
    ASSERT_TRUE(WaitForWindowGone(browser, kWaitMs));
    EXPECT_EQ(Text(dialog, ids::LocDir), picked);

    // Network folder: no new-folder button; the browser opens at the folder chosen last; a cancel
    // leaves the box alone.
    ASSERT_TRUE(PressButton(dialog, ids::BrowseNetwork));
    browser = WaitForFolderBrowser(dialog);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(VisibleButtonWithText(browser, newFolder), nullptr);
    EXPECT_EQ(WaitForCurrentFolderLabel(browser, L"Aktuální složka:\n" + picked), L"Aktuální složka:\n" + picked);
    ASSERT_TRUE(PressButton(browser, IDCANCEL));
    ASSERT_TRUE(WaitForWindowGone(browser, kWaitMs));
    EXPECT_EQ(Text(dialog, ids::LanDir), L"\\\\server\\kvela");
  });
  EXPECT_FALSE(confirmed);
}

}  // namespace
