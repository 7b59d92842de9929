/*
 * Lets the user edit the local folder, the network folder and the program command in a modal
 * dialog, and installs the client when OK is pressed. EditClientDirs fills in defaults and
 * ShowModal runs the dialog on a copy of the values, which the message handlers reach through
 * values_ while it is open. The controls are built and filled during WM_INITDIALOG. OK reads them
 * back, has them checked, installs, and only then stores them and closes, so a failed check leaves
 * the dialog open with nothing installed.
 */
#include "client/install/win/setup_dialog.h"

#include <algorithm>
#include <optional>
#include <string>

#include "client/install/win/install_client.h"
#include "client/install/win/setup_dialog_layout.h"
#include "fs/win/file_facts.h"
#include "fs/win/file_ops.h"
#include "fs/win/win_folder_overlap.h"
#include "text/text.h"
#include "text/win/ansi.h"
#include "ui/win/designed_window.h"
#include "ui/win/dialog_template.h"
#include "ui/win/error_box.h"

namespace {

// The icon resource of the program file; a program without one shows the system's.
constexpr int kProgramIconId = 1;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The file system the checks look at and create folders in.
class TWinSetupFolders final : public ISetupFolders {
public:
  bool FolderExists(const std::string& path) override { return DirExists64(path); }
  bool FileExists(const std::string& path) override { return FileExists64(path); }
  void CreateFolders(const std::string& path) override { (void)ForceDirs64(path); }
  void RemoveEmptyFolder(const std::string& path) override { (void)RemoveDir64(path); }
  bool FoldersOverlap(const std::string& first, const std::string& second) override {
    // The leading :: is needed: without it the name would find this member, which hides the free
    // function.
    return ::FoldersOverlap(AnsiToWide(first), AnsiToWide(second));
  }
};

// The message is UTF-8 and the path ANSI, so each is widened by its own conversion before they are
// joined.
std::wstring ProblemText(const TSetupProblem& problem) {
  std::wstring text = Utf8ToWide(SetupFailureText(problem.Failure));
  if (!problem.Path.empty()) text += L"\r\n" + AnsiToWide(problem.Path);
  return text;
}

// Gives the window a client area of the size and centres it in the work area of its monitor.
void PlaceWindow(HWND window, int clientWidth, int clientHeight) noexcept {
  RECT frame{0, 0, clientWidth, clientHeight};
  // The rectangle grows outwards from the client area, so its left and top turn negative: 400 wide
  // with a 3 pixel border becomes -3 to 403, a width of 406.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is set first; after a failure the window goes to 0, 0.
  monitor.cbSize = sizeof monitor;
  int left = 0;
  int top = 0;
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    const RECT& area = monitor.rcWork;
    // A window larger than the work area keeps its left and top edges visible: height 1200 in an
    // area of 1040 gives -80, raised to 0.
    left = area.left + std::max(0L, (area.right - area.left - width) / 2);
    top = area.top + std::max(0L, (area.bottom - area.top - height) / 2);
  }
  SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool TSetupDialog::ShowModal(TKvelaDirs& values) {
  const TDialogTemplate dialog(kDialogStyle, Utf8ToWide(frmKvelaDirs::Caption));
  TKvelaDirs edited = values;
  values_ = &edited;
  // Returns only after the dialog has ended, so the pointer to the local copy stays valid for
  // every handler. A dialog that could not be created gives a result other than IDOK and counts as
  // not confirmed.
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), nullptr,
                              &TWindowThunk::DialogProc<TSetupDialog>, reinterpret_cast<LPARAM>(this));
  values_ = nullptr;
  window_ = nullptr;
  if (result != IDOK) return false;
  values = std::move(edited);
  return true;
}

INT_PTR TSetupDialog::MessageFailed(UINT message, std::exception_ptr error) noexcept {
  // An error nobody expected, told the user before the dialog goes on.
  try {
    // Composing or showing the text may itself throw, and an exception leaving this noexcept
    // function would end the program.
    ShowErrorBox(ErrorBoxText(error));
  } catch (...) {
  }
  // A dialog that could not even be built is of no use; otherwise it stays open for another try.
  if (message == WM_INITDIALOG) EndDialog(window_, IDABORT);
  return TRUE;
}

INT_PTR TSetupDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      if (!CreateControls()) EndDialog(window_, IDABORT);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      // Enter and Escape also arrive with a zero high word, which equals BN_CLICKED, so they pass;
      // edit box notifications such as EN_CHANGE stop here.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case frmKvelaDirs::BrowseLocal: BrowseLocalClick(); return TRUE;
        case frmKvelaDirs::BrowseNetwork: BrowseNetworkClick(); return TRUE;
        case frmKvelaDirs::OkButton: OkClick(); return TRUE;
        // Escape: the form has no cancel button, only its close box ends it without OK.
        case IDCANCEL: return TRUE;
        default: return FALSE;
      }
    case WM_CLOSE:
      // The default handling of WM_CLOSE would only send IDCANCEL, which is swallowed above, so
      // the dialog has to be ended here.
      EndDialog(window_, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

bool TSetupDialog::CreateControls() {
  const TDesignScale scale{ScreenDpi(frmKvelaDirs::DesignDpi), frmKvelaDirs::DesignDpi};
  // The controls use the fonts without owning them, so both are kept in members that outlast this
  // call.
  font_ = CreatePointFont(L"MS Sans Serif", 8, false, scale.Dpi);
  browseFont_ = CreatePointFont(L"MS Sans Serif", 10, true, scale.Dpi);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  for (const frmKvelaDirs::TControlDesign& design : frmKvelaDirs::Controls()) {
    const HFONT font = design.Type == TControlType::Button ? browseFont_.get() : font_.get();
    const TControlSpec spec{design.Id,    design.Type,          design.Left, design.Top, design.Width,
                            design.Height, Utf8ToWide(design.Text), true,      font};
    if (CreateDesignedControl(window_, spec, scale) == nullptr) return false;
  }
  SetBoxText(frmKvelaDirs::LocDir, values_->LocalDir);
  SetBoxText(frmKvelaDirs::LanDir, values_->NetworkDir);
  SetBoxText(frmKvelaDirs::AppName, values_->AppCommand);
  SetIcons();
  PlaceWindow(window_, scale(frmKvelaDirs::ClientWidth), scale(frmKvelaDirs::ClientHeight));

  // Makes Enter press OK from the edit boxes.
  SendMessageW(window_, DM_SETDEFID, frmKvelaDirs::OkButton, 0);
  // The network folder is the one value without a default, so the user starts there, with its text
  // selected for overwriting.
  const HWND lanDir = GetDlgItem(window_, frmKvelaDirs::LanDir);
  SetFocus(lanDir);
  SendMessageW(lanDir, EM_SETSEL, 0, -1);
  return true;
}

void TSetupDialog::SetIcons() const {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const auto icon = [instance](int metricX, int metricY) {
    // LR_SHARED leaves the icons to the system, so nothing here destroys them. A missing resource
    // gives null, and that WM_SETICON is skipped.
    return LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, GetSystemMetrics(metricX),
                      GetSystemMetrics(metricY), LR_SHARED);
  };
  if (const HANDLE big = icon(SM_CXICON, SM_CYICON))
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (const HANDLE small = icon(SM_CXSMICON, SM_CYSMICON))
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void TSetupDialog::BrowseLocalClick() {
  // Both browse buttons use the same picker, so each sets both options again before opening it.
  // The local folder may be a new one.
  folderPicker_.SetNewFolderVisible(true);
  folderPicker_.SetNewFolderEnabled(true);
  if (folderPicker_.Execute(window_)) SetDlgItemTextW(window_, frmKvelaDirs::LocDir, folderPicker_.Folder().c_str());
}

void TSetupDialog::BrowseNetworkClick() {
  // The network folder has to exist already, so the picker offers no way to create one.
  folderPicker_.SetNewFolderVisible(false);
  folderPicker_.SetNewFolderEnabled(false);
  if (folderPicker_.Execute(window_)) SetDlgItemTextW(window_, frmKvelaDirs::LanDir, folderPicker_.Folder().c_str());
}

void TSetupDialog::OkClick() {
  // The values are given by position, in the order of TKvelaDirs: local folder, network folder,
  // command.
  const TKvelaDirs entries{Trim(BoxText(frmKvelaDirs::LocDir)), Trim(BoxText(frmKvelaDirs::LanDir)),
                           Trim(BoxText(frmKvelaDirs::AppName))};
  // The user sees what is checked and, after a failed check, corrects the trimmed values.
  SetBoxText(frmKvelaDirs::LocDir, entries.LocalDir);
  SetBoxText(frmKvelaDirs::LanDir, entries.NetworkDir);
  SetBoxText(frmKvelaDirs::AppName, entries.AppCommand);
  TWinSetupFolders folders;
  if (const std::optional<TSetupProblem> problem = CheckSetupEntries(entries, folders))
    return ShowErrorBox(ProblemText(*problem));
  // Comes before the values are stored and the dialog ends: an exception from the installation
  // skips both steps.
  InstallClient(state_, entries.LocalDir, entries.NetworkDir, entries.AppCommand, true);
  *values_ = entries;
  EndDialog(window_, IDOK);
}

std::string TSetupDialog::BoxText(int id) const {
  const HWND box = GetDlgItem(window_, id);
  // The extra character is for the terminating null, which GetWindowTextW counts in the buffer
  // size: four characters need five. Its return value leaves the null out, so the resize trims the
  // text to what was really copied, and an empty box gives an empty string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  return WideToAnsi(text);
}

void TSetupDialog::SetBoxText(int id, const std::string& text) const {
  SetDlgItemTextW(window_, id, AnsiToWide(text).c_str());
}

bool EditClientDirs(TClientState& state, std::string& localDir, std::string& networkDir, std::string& appCommand) {
  // The defaults go straight into the caller's strings and stay there even when the dialog is
  // closed without OK; edited values are handed over only after OK.
  if (localDir.empty()) localDir = "C:\\KvelaClient";
  if (appCommand.empty()) appCommand = "KvelaGen.exe";
  TKvelaDirs values{localDir, networkDir, appCommand};
  TSetupDialog form(state);
  if (!form.ShowModal(values)) return false;
  localDir = std::move(values.LocalDir);
  networkDir = std::move(values.NetworkDir);
  appCommand = std::move(values.AppCommand);
  return true;
}
