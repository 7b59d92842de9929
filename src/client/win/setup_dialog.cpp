#include "client/win/setup_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "client/app_command.h"
#include "client/client_ini_layout.h"
#include "client/win/dialog_template.h"
#include "client/win/install_client.h"
#include "client/win/msg_box.h"
#include "client/win/setup_dialog_layout.h"
#include "files/win/file_facts.h"
#include "files/win/file_ops.h"
#include "files/win/folder_overlap_win.h"
#include "system/paths.h"
#include "system/text.h"
#include "system/win/ansi.h"

namespace {

// The icon resource of the program file; a program without one shows the system's.
constexpr int kProgramIconId = 1;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

void ShowFailure(const std::wstring& text) { (void)MsgBox(text, L"Chyba", {MsgButton::OK}, MsgKind::Error); }

// The levels of a folder path that do not exist yet, so that the ones made for it can be removed
// again. Only empty folders are removed: nothing that someone put there meanwhile goes.
class TMadeFolders {
public:
  explicit TMadeFolders(const std::string& folder) {
    for (std::string level = RemoveBackslash(folder); !level.empty() && !DirExists64(level);) {
      missing_.push_back(level);
      const std::string parent = RemoveBackslash(ExtractDir(level));
      if (parent.size() >= level.size()) break;
      level = parent;
    }
  }
  // Removes the levels that were missing, deepest first, as far as they are empty.
  void Remove() const {
    for (const std::string& level : missing_) (void)RemoveDir64(level);
  }

private:
  std::vector<std::string> missing_;  // deepest first
};

// An error nobody expected, told the user before the dialog goes on; when even that fails, nothing
// is left to tell it with.
void ShowUnexpected(const std::exception* error) noexcept {
  try {
    ShowFailure(error != nullptr ? AnsiToWide(error->what()) : Utf8ToWide("Neočekávaná chyba."));
  } catch (...) {
  }
}

int ScreenDpi() noexcept {
  const TWindowDc screen(nullptr);
  if (!screen.valid()) return frmKvelaDirs::DesignDpi;
  const int dpi = GetDeviceCaps(screen.dc(), LOGPIXELSY);
  return dpi > 0 ? dpi : frmKvelaDirs::DesignDpi;
}

// The size a label takes for its text in the font, as a label sized to its text has it.
SIZE TextSize(HWND label, HFONT font, const std::wstring& text) noexcept {
  SIZE size{0, 0};
  const TWindowDc labelDc(label);
  if (!labelDc.valid()) return size;
  const HDC dc = labelDc.dc();
  const HGDIOBJ old = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  RECT bounds{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  size.cx = bounds.right - bounds.left;
  size.cy = bounds.bottom - bounds.top;
  return size;
}

// Gives the window a client area of the size and centres it in the work area of its monitor.
void PlaceWindow(HWND window, int clientWidth, int clientHeight) noexcept {
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  int left = 0;
  int top = 0;
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    const RECT& area = monitor.rcWork;
    left = area.left + std::max(0L, (area.right - area.left - width) / 2);
    top = area.top + std::max(0L, (area.bottom - area.top - height) / 2);
  }
  SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

struct TControlClass {
  const wchar_t* Name;
  DWORD Style;
  DWORD ExStyle;
};

TControlClass ClassOf(frmKvelaDirs::TControlKind kind) noexcept {
  using frmKvelaDirs::TControlKind;
  switch (kind) {
    case TControlKind::Label: return {WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case TControlKind::Edit: return {WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case TControlKind::Browse: return {WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0};
    case TControlKind::Default: return {WC_BUTTONW, WS_TABSTOP | BS_DEFPUSHBUTTON, 0};
  }
  return {WC_STATICW, 0, 0};
}

}  // namespace

bool TfrmKvelaDirs::ShowModal(TKvelaDirs& values) {
  const TDialogTemplate dialog(kDialogStyle, Utf8ToWide(frmKvelaDirs::Caption));
  TKvelaDirs edited = values;
  values_ = &edited;
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), nullptr,
                                                 &TfrmKvelaDirs::DialogProc, reinterpret_cast<LPARAM>(this));
  values_ = nullptr;
  window_ = nullptr;
  if (result != IDOK) return false;
  values = std::move(edited);
  return true;
}

INT_PTR CALLBACK TfrmKvelaDirs::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<TfrmKvelaDirs*>(lParam)->window_ = window;
  }
  auto* form = reinterpret_cast<TfrmKvelaDirs*>(GetWindowLongPtrW(window, DWLP_USER));
  if (form == nullptr) return FALSE;
  try {
    return form->HandleMessage(message, wParam);
  } catch (const std::exception& error) {
    ShowUnexpected(&error);
  } catch (...) {
    ShowUnexpected(nullptr);
  }
  // A dialog that could not even be built is of no use; otherwise it stays open for another try.
  if (message == WM_INITDIALOG) EndDialog(window, IDABORT);
  return TRUE;
}

INT_PTR TfrmKvelaDirs::HandleMessage(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (!FormCreate()) EndDialog(window_, IDABORT);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case frmKvelaDirs::Button1: Button1Click(); return TRUE;
        case frmKvelaDirs::Button2: Button2Click(); return TRUE;
        case frmKvelaDirs::BitBtn1: BitBtn1Click(); return TRUE;
        // Escape: the form has no cancel button, only its close box ends it without OK.
        case IDCANCEL: return TRUE;
        default: return FALSE;
      }
    case WM_CLOSE:
      EndDialog(window_, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

bool TfrmKvelaDirs::FormCreate() {
  const int dpi = ScreenDpi();
  const auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, frmKvelaDirs::DesignDpi); };
  font_ = CreatePointFont(L"MS Sans Serif", 8, false, dpi);
  browseFont_ = CreatePointFont(L"MS Sans Serif", 10, true, dpi);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const frmKvelaDirs::TControlDesign& design : frmKvelaDirs::Controls()) {
    const TControlClass type = ClassOf(design.Kind);
    const std::wstring text = Utf8ToWide(design.Text);
    const HWND control = CreateWindowExW(type.ExStyle, type.Name, text.c_str(), WS_CHILD | WS_VISIBLE | type.Style,
                                         scale(design.Left), scale(design.Top), scale(design.Width),
                                         scale(design.Height), window_,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.Id)), instance, nullptr);
    if (control == nullptr) return false;
    const HFONT font = design.Kind == frmKvelaDirs::TControlKind::Browse ? browseFont_.get() : font_.get();
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (design.Width == 0 && design.Height == 0) {
      const SIZE size = TextSize(control, font, text);
      SetWindowPos(control, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  SetBoxText(frmKvelaDirs::LocDir, values_->LocalDir);
  SetBoxText(frmKvelaDirs::LanDir, values_->NetworkDir);
  SetBoxText(frmKvelaDirs::AppName, values_->AppCommand);

  const auto icon = [instance](int metricX, int metricY) {
    return LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, GetSystemMetrics(metricX),
                      GetSystemMetrics(metricY), LR_SHARED);
  };
  if (const HANDLE big = icon(SM_CXICON, SM_CYICON))
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (const HANDLE small = icon(SM_CXSMICON, SM_CYSMICON))
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));

  PlaceWindow(window_, scale(frmKvelaDirs::ClientWidth), scale(frmKvelaDirs::ClientHeight));

  SendMessageW(window_, DM_SETDEFID, frmKvelaDirs::BitBtn1, 0);
  const HWND lanDir = GetDlgItem(window_, frmKvelaDirs::LanDir);
  SetFocus(lanDir);
  SendMessageW(lanDir, EM_SETSEL, 0, -1);
  return true;
}

void TfrmKvelaDirs::Button1Click() {
  PBFolderDialog1.SetNewFolderVisible(true);
  PBFolderDialog1.SetNewFolderEnabled(true);
  if (PBFolderDialog1.Execute(window_))
    SetDlgItemTextW(window_, frmKvelaDirs::LocDir, PBFolderDialog1.Folder().c_str());
}

void TfrmKvelaDirs::Button2Click() {
  PBFolderDialog1.SetNewFolderVisible(false);
  PBFolderDialog1.SetNewFolderEnabled(false);
  if (PBFolderDialog1.Execute(window_))
    SetDlgItemTextW(window_, frmKvelaDirs::LanDir, PBFolderDialog1.Folder().c_str());
}

void TfrmKvelaDirs::BitBtn1Click() {
  const std::string localDir = Trim(BoxText(frmKvelaDirs::LocDir));
  const std::string networkDir = Trim(BoxText(frmKvelaDirs::LanDir));
  const std::string appCommand = Trim(BoxText(frmKvelaDirs::AppName));
  // The user sees what is checked and, after a failed check, corrects the trimmed values.
  SetBoxText(frmKvelaDirs::LocDir, localDir);
  SetBoxText(frmKvelaDirs::LanDir, networkDir);
  SetBoxText(frmKvelaDirs::AppName, appCommand);

  if (appCommand.empty()) return ShowFailure(Utf8ToWide("Není vyplněno jméno hlavní aplikace."));
  if (!DirExists64(networkDir))
    return ShowFailure(Utf8ToWide("Zadaná síťová složka Kvely neexistuje, nebo není dostupná."));
  // The installed batch file can change into a folder with blanks only by its drive letter.
  if (networkDir.starts_with("\\\\") && networkDir.find(' ') != std::string::npos)
    return ShowFailure(Utf8ToWide("Pokud je zadaná síťová složka pomocí názvu síťové cesty (bez písmena disku), "
                                  "nesmí obsahovat mezeru."));
  std::string program, parameters;
  SplitAppCommand(appCommand, program, parameters);
  const std::string programPath = AddBackslash(networkDir) + program;
  if (!FileExists64(programPath))
    return ShowFailure(Utf8ToWide("Není dostupná aplikace: ") + L"\r\n" + AnsiToWide(programPath));
  // The folders are created only now that the network side has passed; a failure is told by the check.
  const std::string binDir = BinDirOf(localDir);
  const TMadeFolders made(binDir);
  (void)ForceDirs64(localDir);
  if (!DirExists64(localDir)) return ShowFailure(Utf8ToWide("Zadaná lokální složka neexistuje a nelze vytvořit."));
  (void)ForceDirs64(binDir);
  if (!DirExists64(binDir)) return ShowFailure(Utf8ToWide("Lokální složka klienta nelze vytvořit."));
  // The mirror would copy into the network folder and delete the network's own files. The folders
  // made a moment ago go again, so that nothing of this attempt is left in the network folder.
  if (FoldersOverlap(AnsiToWide(binDir), AnsiToWide(networkDir))) {
    made.Remove();
    return ShowFailure(Utf8ToWide("Lokální kopie klienta (složka BIN v lokální složce Kvely) a síťová složka Kvely "
                                  "nesmějí být jedna a tatáž složka a žádná z nich nesmí ležet uvnitř druhé."));
  }

  InstallClient(state_, localDir, networkDir, appCommand, true);
  *values_ = {localDir, networkDir, appCommand};
  EndDialog(window_, IDOK);
}

std::string TfrmKvelaDirs::BoxText(int id) const {
  const HWND box = GetDlgItem(window_, id);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  return WideToAnsi(text);
}

void TfrmKvelaDirs::SetBoxText(int id, const std::string& text) const {
  SetDlgItemTextW(window_, id, AnsiToWide(text).c_str());
}

bool EditClientDirs(TClientState& state, std::string& localDir, std::string& networkDir, std::string& appCommand) {
  if (localDir.empty()) localDir = "C:\\KvelaClient";
  if (appCommand.empty()) appCommand = "KvelaGen.exe";
  TKvelaDirs values{localDir, networkDir, appCommand};
  TfrmKvelaDirs form(state);
  if (!form.ShowModal(values)) return false;
  localDir = std::move(values.LocalDir);
  networkDir = std::move(values.NetworkDir);
  appCommand = std::move(values.AppCommand);
  return true;
}
