// The progress window's footer link with a web address set, in this process: what the user sees of it
// (visible, blue, underlined, the hand over it) and a click, which opens the address with the shell.
// The shell finds the program for https in the registry; for this process a stand-in (this test
// program, started to run only FooterLinkStandIn) takes the place of the browser there.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "base/win/handles.h"
#include "client/fake_client_environment.h"
#include "client/fake_client_launcher.h"
#include "client/fake_folder_lister.h"
#include "client/fake_sync_files.h"
#include "client/progress/win/progress_window.h"
#include "support/wait.h"
#include "support/win/scratch_folder.h"
#include "support/win/self_child.h"
#include "support/win/test_text.h"
#include "support/win/ui_driver.h"
#include "text/win/ansi.h"

namespace {

constexpr wchar_t kReportVariable[] = L"KVELA_TEST_OPENED_REPORT";
constexpr char kAddress[] = "https://kvela.example/klient?verze=1";

// Not a test of its own: the stand-in browser. It records the command line it was started with.
TEST(FooterLinkStandIn, DISABLED_Record) {
  wchar_t report[MAX_PATH * 2] = {};
  ASSERT_NE(GetEnvironmentVariableW(kReportVariable, report, MAX_PATH * 2), 0u) << "started by FooterLinkTest";
  ASSERT_TRUE(WriteFileBytes(report, WideBytes(GetCommandLineW(), false)));
}

// For this process only, the classes the shell looks up are a key of their own in which https is
// opened by the stand-in browser.
class ShellStandIn {
public:
  ShellStandIn() : name_(L"Software\\KvelaTest\\classes-" + std::to_wstring(GetCurrentProcessId())) {
    (void)RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    if (RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key_.put(), nullptr) !=
        ERROR_SUCCESS)
      return;
    TRegistryKey command;
    if (RegCreateKeyExW(key_.get(), L"https\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, command.put(),
                        nullptr) != ERROR_SUCCESS)
      return;
    const std::wstring line =
        CommandLineOf({SelfPath(), SelfChildArguments(L"FooterLinkStandIn.DISABLED_Record"), {}}) + L" \"%1\"";
    const LONG set = RegSetValueExW(command.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(line.c_str()),
                                    static_cast<DWORD>((line.size() + 1) * sizeof(wchar_t)));
    command.reset();
    active_ = set == ERROR_SUCCESS && RegOverridePredefKey(HKEY_CLASSES_ROOT, key_.get()) == ERROR_SUCCESS;
  }
  ~ShellStandIn() {
    if (active_) RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    key_.reset();
    (void)RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
  }
  ShellStandIn(const ShellStandIn&) = delete;
  ShellStandIn& operator=(const ShellStandIn&) = delete;

  [[nodiscard]] bool Active() const noexcept { return active_; }

private:
  std::wstring name_;
  TRegistryKey key_;
  bool active_ = false;
};

// Every copy fails with access denied.
class NoFiles : public FakeSyncFiles {
public:
  uint32_t Copy(const std::wstring&, const std::wstring&, const TSearchRec64&, bool) override { return 5; }
};

void PumpMessages() {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// True when some pixel of the control, as it paints itself, has exactly this colour.
bool PaintsInColour(HWND control, COLORREF colour) {
  RECT rect{};
  GetClientRect(control, &rect);
  const int width = rect.right, height = rect.bottom;
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HDC dc = CreateCompatibleDC(TWindowDc(nullptr).dc());
  const TBitmapHandle bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  bool found = false;
  if (bitmap.valid() && bits != nullptr) {
    const HGDIOBJ old = SelectObject(dc, bitmap.get());
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    const auto* pixel = static_cast<const DWORD*>(bits);
    const DWORD wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (int i = 0; i < width * height && !found; ++i) found = (pixel[i] & 0xFFFFFF) == wanted;
    SelectObject(dc, old);
  }
  DeleteDC(dc);
  return found;
}

struct FormWorld {
  FakeFolderLister tree;
  FakeClientEnvironment env;
  NoFiles files;
  FakeClientLauncher launcher;
  TProgressWindow form{{tree, files, env, launcher}};
};

TEST(FooterLinkTest, WebAddressIsABlueUnderlinedLinkThatTheShellOpens) {
  ScratchFolder scratch(L"kvela-odkaz");
  const std::wstring report = scratch.Join(L"opened.txt");
  const ShellStandIn shell;
  ASSERT_TRUE(shell.Active()) << "cannot stand in for the shell's https handler";

  FormWorld w;
  w.form.FooterUrl = kAddress;
  ASSERT_TRUE(w.form.Create());
  const HWND form = w.form.Handle();
  ShowWindow(form, SW_SHOWNOACTIVATE);
  const HWND link = GetDlgItem(form, ProgressLayout::FooterLink);
  const HWND notice = GetDlgItem(form, ProgressLayout::CopyrightLabel);

  EXPECT_TRUE(IsWindowVisible(link));
  EXPECT_EQ(WindowText(link), Utf8ToWide(kAddress));
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(link, WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_TRUE(font.lfUnderline);
  EXPECT_TRUE(PaintsInColour(link, RGB(0, 0, 255))) << "the link is not painted blue";
  EXPECT_FALSE(PaintsInColour(notice, RGB(0, 0, 255))) << "the copyright notice is painted blue as well";

  // The mouse over the link shows the hand, over the notice the arrow.
  const LPARAM move = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  SendMessageW(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), move);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  SendMessageW(notice, WM_SETCURSOR, reinterpret_cast<WPARAM>(notice), move);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));

  // A click opens the address with the shell.
  std::optional<std::string> opened;
  {
    const ScopedEnvironment browser(kReportVariable, report);
    PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    (void)WaitUntil(
        [&] {
          PumpMessages();
          opened = ReadFileBytes(report);
          return opened.has_value();
        },
        std::chrono::seconds(20), std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(opened.has_value()) << "the shell started nothing";
  const std::wstring line(reinterpret_cast<const wchar_t*>(opened->data()), opened->size() / sizeof(wchar_t));
  EXPECT_TRUE(line.ends_with(L" \"" + Utf8ToWide(kAddress) + L"\"")) << WideToUtf8(line);
}

TEST(FooterLinkTest, NoLinkForAnAddressThatIsNotAWebPage) {
  for (const char* address : {"", "file:///C:/Windows/system32/calc.exe", "C:\\Windows\\system32\\calc.exe"}) {
    SCOPED_TRACE(address);
    FormWorld w;
    w.form.FooterUrl = address;
    ASSERT_TRUE(w.form.Create());
    ShowWindow(w.form.Handle(), SW_SHOWNOACTIVATE);
    const HWND link = GetDlgItem(w.form.Handle(), ProgressLayout::FooterLink);
    EXPECT_FALSE(IsWindowVisible(link));
    EXPECT_EQ(WindowText(link), L"");
  }
}

}  // namespace
