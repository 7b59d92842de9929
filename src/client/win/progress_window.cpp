#include "client/win/progress_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "build_settings.h"
#include "client/entry_sequence.h"
#include "client/progress_link.h"
#include "client/win/sync_files_win.h"
#include "client/win/sync_launcher.h"
#include "client/win/win_client_environment.h"
#include "client/win/win_folder_lister.h"
#include "files/win/restart_manager_holders.h"
#include "system/win/ansi.h"
#include "system/win/win_system_text.h"
#include "ui/win/designed_window.h"
#include "ui/win/error_box.h"

namespace {

constexpr UINT_PTR kStartTimerId = 1;
// While the run goes on the window shows what it published this often (25 times a second): a few
// dozen redraws a second whether the run copies one large file or thousands of small ones.
constexpr UINT_PTR kRefreshTimerId = 2;
constexpr UINT kRefreshIntervalMs = 40;
// Sent by the run's thread: hide the window (it waits for the answer).
constexpr UINT kHideMessage = WM_APP + 1;
// Posted by the run's thread: the phase or a panel changed, show it now.
constexpr UINT kRefreshMessage = WM_APP + 2;
// Posted by the run's thread as its last act.
constexpr UINT kRunEndedMessage = WM_APP + 3;
// How long a process whose window went before the run began waits for the scan to stop.
constexpr unsigned long kStoppedScanWaitMs = 2000;
// The icon resource of the program file; a program without one shows the system's.
constexpr int kProgramIconId = 1;

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

TControlType TypeOf(Form1::TControlKind kind) noexcept {
  using Form1::TControlKind;
  switch (kind) {
    case TControlKind::Label:
    case TControlKind::BoldLabel: return TControlType::Label;
    case TControlKind::Link: return TControlType::Link;
    case TControlKind::Edit:
    case TControlKind::CounterEdit: return TControlType::ReadOnlyEdit;
    case TControlKind::Group: return TControlType::GroupBox;
    case TControlKind::ProgressBar: return TControlType::ProgressBar;
  }
  return TControlType::Label;
}

const Form1::TControlDesign* DesignOf(int id) noexcept {
  for (const Form1::TControlDesign& design : Form1::Controls())
    if (design.Id == id) return &design;
  return nullptr;
}

bool IsReadOnlyBox(int id) noexcept {
  return id == Form1::RmtDir || id == Form1::Edit1 || id == Form1::Edit2 || id == Form1::Edit3;
}

void RegisterFormClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = procedure;
  form.hInstance = instance;
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIconId));
  if (form.hIcon == nullptr) form.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  form.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                               LR_SHARED));
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  form.lpszClassName = Form1::ClassName;
  // A second form in the same process finds the class registered already.
  RegisterClassExW(&form);
}

// False when the loop broke down rather than ending with a quit message.
bool RunMessageLoop() {
  MSG msg{};
  BOOL result;
  while ((result = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return result == 0;
}

}  // namespace

TForm1::TForm1(const TSyncServices& services)
    : progress_([this] { SendMessageW(window_, kHideMessage, 0, 0); },
                [this] { PostMessageW(window_, kRefreshMessage, 0, 0); }),
      Sync(services, progress_),
      FooterUrl(BuildFooterUrl),
      updates_(*this) {}

TForm1::~TForm1() {
  startGate_.Cancel();
  WaitForRun();
  DestroyForm(TEnding::Discard);
}

void TForm1::DestroyForm(TEnding ending) noexcept {
  if (window_ == nullptr || state_ == TFormState::Closing || state_ == TFormState::Discarded) return;
  state_ = ending == TEnding::EndLoop ? TFormState::Closing : TFormState::Discarded;
  DestroyWindow(window_);
}

bool TForm1::Create() {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterFormClass(instance, &TWindowThunk::WindowProc<TForm1>);
  dpi_ = ScreenDpi(Form1::DesignDpi);
  // The designed size is that of the client area; the frame comes on top.
  RECT frame{0, 0, Scale(Form1::ClientWidth), Scale(Form1::ClientHeight)};
  AdjustWindowRectEx(&frame, kFormStyle, FALSE, 0);
  const std::wstring caption = Utf8ToWide(Form1::Caption);
  if (CreateWindowExW(0, Form1::ClassName, caption.c_str(), kFormStyle, CW_USEDEFAULT, 0, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, instance, this) == nullptr)
    return false;
  bool created = false;
  try {
    created = CreateControls();
  } catch (...) {
    DestroyForm(TEnding::Discard);
    throw;
  }
  if (!created) DestroyForm(TEnding::Discard);
  return created;
}

void TForm1::Show() {
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  // The run's thread starts now, but its scan, which only reads, is all it does until the window has
  // been there for a moment: the start timer then opens the gate to the copies.
  if (state_ != TFormState::Waiting || runThread_.joinable()) return;
  SetTimer(window_, kStartTimerId, Form1::StartTimerInterval, nullptr);
  StartRun();
}

HWND TForm1::Control(int id) const noexcept { return window_ != nullptr ? GetDlgItem(window_, id) : nullptr; }

int TForm1::Scale(int pixels) const noexcept { return MulDiv(pixels, dpi_, Form1::DesignDpi); }

HFONT TForm1::FontOf(Form1::TControlKind kind) const noexcept {
  switch (kind) {
    case Form1::TControlKind::BoldLabel: return boldFont_.get();
    case Form1::TControlKind::CounterEdit: return counterFont_.get();
    case Form1::TControlKind::Link: return linkFont_.valid() ? linkFont_.get() : font_.get();
    default: return font_.get();
  }
}

void TForm1::CreateFonts() {
  font_ = CreatePointFont(L"MS Sans Serif", 8, false, dpi_);
  boldFont_ = CreatePointFont(L"MS Sans Serif", 8, true, dpi_);
  counterFont_ = CreatePointFont(L"Courier New", 8, false, dpi_);
  LOGFONTW underlined{};
  if (font_.valid() && GetObjectW(font_.get(), sizeof underlined, &underlined) != 0) {
    underlined.lfUnderline = TRUE;
    linkFont_.reset(CreateFontIndirectW(&underlined));
  }
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

bool TForm1::CreateControls() {
  CreateFonts();
  if (IsWebAddress(FooterUrl)) webAddress_ = Utf8ToWide(FooterUrl);
  const Form1::TControlDesign* group = DesignOf(Form1::Grp);
  const TDesignScale scale{dpi_, Form1::DesignDpi};
  for (const Form1::TControlDesign& design : Form1::Controls()) {
    std::wstring text = Utf8ToWide(design.Text);
    if (design.Id == Form1::Label7) text = Utf8ToWide(BuildCopyrightNotice);
    if (design.Id == Form1::URLLabel1) text = webAddress_;
    ownVisible_[static_cast<std::size_t>(design.Id - Form1::Label1)] = design.Visible;
    const bool visible = design.Visible && !design.InGroup && (design.Id != Form1::URLLabel1 || !webAddress_.empty());
    const TControlSpec spec{design.Id,
                            TypeOf(design.Kind),
                            design.Left + (design.InGroup ? group->Left : 0),
                            design.Top + (design.InGroup ? group->Top : 0),
                            design.Width,
                            design.Height,
                            std::move(text),
                            visible,
                            FontOf(design.Kind)};
    if (CreateDesignedControl(window_, spec, scale) == nullptr) return false;
  }
  SetFormHeight(Form1::CollapsedHeight);
  PlaceFooter();
  return true;
}

void TForm1::SetFormHeight(int designHeight) {
  RECT outer{};
  GetWindowRect(window_, &outer);
  SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, Scale(designHeight),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::SetGroupHeight(int designHeight) {
  const Form1::TControlDesign* group = DesignOf(Form1::Grp);
  SetWindowPos(Control(Form1::Grp), nullptr, 0, 0, Scale(group->Width), Scale(designHeight),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::PlaceFooter() {
  RECT outer{};
  GetWindowRect(window_, &outer);
  const int top = (outer.bottom - outer.top) - Scale(Form1::FooterOffset);
  for (const int id : {Form1::Label7, Form1::URLLabel1}) {
    SetWindowPos(Control(id), nullptr, Scale(DesignOf(id)->Left), top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TForm1::RepaintAll() {
  // The form grew or shrank under controls that moved: the form and every control are painted anew,
  // the form first. The paints come through the message loop, one window at a time, so that a
  // message sent to the window meanwhile is answered between them.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm1::SetOwnVisible(std::initializer_list<int> ids, bool visible) {
  for (const int id : ids) ownVisible_[static_cast<std::size_t>(id - Form1::Label1)] = visible;
}

void TForm1::ShowGroup(bool show) {
  ShowWindow(Control(Form1::Grp), show ? SW_SHOWNA : SW_HIDE);
  for (const Form1::TControlDesign& design : Form1::Controls()) {
    if (!design.InGroup) continue;
    const bool visible = show && ownVisible_[static_cast<std::size_t>(design.Id - Form1::Label1)];
    ShowWindow(Control(design.Id), visible ? SW_SHOWNA : SW_HIDE);
  }
}

void TForm1::Collapse() {
  ShowGroup(false);
  updates_.Pending().FileBar = 0;
  updates_.Pending().DataBar = 0;
  updates_.Flush();
  SetFormHeight(Form1::CollapsedHeight);
}

void TForm1::ShowPhase(TSyncPhase phase) {
  SetWindowTextW(Control(Form1::Label1), Utf8ToWide(PhaseText(phase)).c_str());
  SizeLabelToText(Control(Form1::Label1));
  shownPhase_ = phase;
}

void TForm1::ShowCopyPanel(bool show) {
  if (show) {
    OpenCopyPanel(progress_.Read());
  } else {
    Collapse();
  }
  PlaceFooter();
  RepaintAll();
}

void TForm1::ShowDeletePanel(bool show) {
  if (show) {
    OpenDeletePanel(progress_.Read());
  } else {
    Collapse();
  }
  PlaceFooter();
  RepaintAll();
}

void TForm1::OpenCopyPanel(const TRunProgressState& state) {
  SetGroupHeight(Form1::CopyGroupHeight);
  SetFormHeight(Form1::CopyPanelHeight);
  SendMessageW(Control(Form1::PB1), PBM_SETRANGE32, 0, std::max(state.Copy.FilesToCopy(), 0));
  SendMessageW(Control(Form1::PB2), PBM_SETRANGE32, 0, DataBarMaximum);
  TProgressValues values;
  values.Path = updates_.Pending().Path;
  values.FilesLeft = std::to_string(state.Copy.FilesToCopy());
  values.BytesLeft = FormatByteCount(state.Copy.BytesToCopy());
  updates_.ShowAll(values);
  SetOwnVisible({Form1::Label3, Form1::Label4, Form1::Label5, Form1::Label6, Form1::Edit1, Form1::Edit2, Form1::Edit3,
                 Form1::PB1, Form1::PB2},
                true);
  ShowGroup(true);
}

void TForm1::OpenDeletePanel(const TRunProgressState& state) {
  SetGroupHeight(Form1::DeleteGroupHeight);
  SetFormHeight(Form1::DeletePanelHeight);
  SendMessageW(Control(Form1::PB1), PBM_SETRANGE32, 0, std::max(state.FilesToDelete, 0));
  SendMessageW(Control(Form1::PB1), PBM_SETPOS, 0, 0);
  updates_.Pending().FileBar = 0;
  updates_.Flush();
  SetOwnVisible({Form1::Label3, Form1::Label4, Form1::Label5, Form1::Label6, Form1::Edit1, Form1::Edit2, Form1::Edit3,
                 Form1::PB2},
                false);
  SetOwnVisible({Form1::PB1}, true);
  ShowGroup(true);
}

void TForm1::RefreshFromRun() {
  if (window_ == nullptr) return;
  const TRunProgressState state = progress_.Read();
  const bool switched = state.PanelSwitches != shownPanelSwitches_;
  // In the order the run made the changes: a panel closes, the phase label changes, the next panel
  // opens. A panel opened and closed again since the last look is not shown at all.
  if (switched && shownPanel_ != TSyncPanel::None) {
    Collapse();
    shownPanel_ = TSyncPanel::None;
    PlaceFooter();
    RepaintAll();
  }
  if (state.Phase != shownPhase_) ShowPhase(state.Phase);
  if (switched) {
    shownPanelSwitches_ = state.PanelSwitches;
    if (state.Panel == TSyncPanel::Copy) OpenCopyPanel(state);
    if (state.Panel == TSyncPanel::Delete) OpenDeletePanel(state);
    shownPanel_ = state.Panel;
    if (state.Panel != TSyncPanel::None) {
      PlaceFooter();
      RepaintAll();
    }
  }
  updates_.Pending() = ShownValues(state);
  updates_.Flush();
}

void TForm1::ShowProgress(const TProgressValues& values, unsigned fields) {
  const auto setText = [this](int id, const std::wstring& text) { SetWindowTextW(Control(id), text.c_str()); };
  if (fields & PathField) setText(Form1::RmtDir, AnsiToWide(values.Path));
  if (fields & FileBarField) SendMessageW(Control(Form1::PB1), PBM_SETPOS, static_cast<WPARAM>(values.FileBar), 0);
  if (fields & DataBarField) SendMessageW(Control(Form1::PB2), PBM_SETPOS, static_cast<WPARAM>(values.DataBar), 0);
  if (fields & FilesLeftField) setText(Form1::Edit1, AnsiToWide(values.FilesLeft));
  if (fields & BytesLeftField) setText(Form1::Edit2, AnsiToWide(values.BytesLeft));
  if (fields & CurrentSizeField) setText(Form1::Edit3, AnsiToWide(values.CurrentSize));
}

void TForm1::StartRun() {
  Sync.AwaitStart = [this] { return startGate_.Wait(); };
  // A window that goes before the start stops the scan at its next folder: nobody waits for it.
  Sync.Stopped = [this] { return startGate_.Cancelled(); };
  const HWND window = window_;
  try {
    runThread_ = std::thread([this, window] {
      try {
        runExitCode_ = Sync.RunSynchronisation();
      } catch (...) {
        runError_ = std::current_exception();
      }
      runDone_ = true;
      PostMessageW(window, kRunEndedMessage, 0, 0);
    });
  } catch (...) {
    runError_ = std::current_exception();
    runDone_ = true;
  }
}

void TForm1::StartTimerTimer() {
  KillTimer(window_, kStartTimerId);
  if (state_ != TFormState::Waiting) return;
  state_ = TFormState::Running;
  SetTimer(window_, kRefreshTimerId, kRefreshIntervalMs, nullptr);
  startGate_.Open();
  // A run that ended before this (its scan failed, or its thread never started) posted its end
  // while nobody listened.
  if (runDone_) PostMessageW(window_, kRunEndedMessage, 0, 0);
}

void TForm1::RunEnded() {
  if (runThread_.joinable()) runThread_.join();
  KillTimer(window_, kRefreshTimerId);
  if (runError_) {
    // The run has removed its drives and closed its panel; the local copy is not up to date. The
    // exit code holds whatever arrives while the box is open, and the window stays until it closes.
    exitCode_ = ExitStartNetwork;
    RefreshFromRun();
    ShowErrorNow(std::exchange(runError_, nullptr), TFormState::RunErrorShown);
  } else {
    exitCode_ = runExitCode_;
  }
  if (state_ == TFormState::Running) state_ = TFormState::Finished;
  DestroyForm(TEnding::EndLoop);
}

void TForm1::WaitForRun() noexcept { (void)WaitForRunEnd(INFINITE); }

bool TForm1::WaitForRunEnd(unsigned long timeoutMs) noexcept {
  if (!runThread_.joinable()) return true;
  // The run may be sending to this thread's window (the hide): answer while waiting.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!runDone_) {
    if (timeoutMs != INFINITE && GetTickCount64() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  runThread_.join();
  return true;
}

void TForm1::ShowErrorNow(std::exception_ptr error, TFormState whileShown) noexcept {
  const TFormState before = state_;
  state_ = whileShown;
  try {
    ShowErrorBox(ErrorBoxText(error));
  } catch (...) {
    // Nothing is left to tell the user with.
  }
  // A window destroyed meanwhile keeps the state its end gave it.
  if (state_ == whileShown) state_ = before;
}

void TForm1::CancelStart() {
  state_ = TFormState::Finished;
  startGate_.Cancel();
  if (window_ != nullptr) KillTimer(window_, kStartTimerId);
}

void TForm1::FooterLinkClick() {
  if (webAddress_.empty()) return;
  ShellExecuteW(window_, L"open", webAddress_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool TForm1::RunGoesOn() const noexcept {
  return state_ == TFormState::Running || state_ == TFormState::RunErrorShown;
}

void TForm1::HandleError(std::exception_ptr error) noexcept {
  if (RunGoesOn()) {
    // The run's next step raises it, and the run ends as for its own errors.
    progress_.Fail(error);
    return;
  }
  // Set before the box: a close while it is open ends the loop with this code.
  exitCode_ = ExitStartNetwork;
  // The box runs a message loop of its own, in which the start timer would still fire.
  if (state_ == TFormState::Waiting) CancelStart();
  ShowErrorNow(error, TFormState::ErrorShown);
  if (window_ != nullptr && state_ != TFormState::Closing && state_ != TFormState::Discarded)
    DestroyForm(TEnding::EndLoop);
  else if (state_ != TFormState::Discarded)
    PostQuitMessage(exitCode_);
}

LRESULT TForm1::MessageFailed(UINT, std::exception_ptr error) noexcept {
  HandleError(error);
  return 0;
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  std::optional<LRESULT> result;
  switch (message) {
    case WM_TIMER: result = OnTimer(wParam); break;
    case kRefreshMessage:
      if (RunGoesOn()) RefreshFromRun();
      return 0;
    case kHideMessage:
      RefreshFromRun();
      ShowWindow(window_, SW_HIDE);
      return 0;
    case kRunEndedMessage:
      if (state_ == TFormState::Running && runDone_) RunEnded();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == Form1::URLLabel1 && HIWORD(wParam) == STN_CLICKED) {
        FooterLinkClick();
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == Control(Form1::URLLabel1) && !webAddress_.empty()) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_CTLCOLORSTATIC:
      result = OnColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
      break;
    case WM_QUERYENDSESSION: result = OnQueryEndSession(); break;
    case WM_ENDSESSION: return OnEndSession(wParam != FALSE);
    case WM_CLOSE:
      // Closing does not interrupt a run, nor take the window from under its error box: the program
      // ends when the run hands over or the user has read the error.
      if (state_ == TFormState::Waiting || state_ == TFormState::Finished) DestroyForm(TEnding::EndLoop);
      return 0;
    case WM_DESTROY: return OnDestroy();
    default: break;
  }
  return result ? *result : DefWindowProcW(window_, message, wParam, lParam);
}

std::optional<LRESULT> TForm1::OnTimer(WPARAM timerId) {
  if (timerId == kStartTimerId) {
    StartTimerTimer();
    return 0;
  }
  if (timerId == kRefreshTimerId) {
    RefreshFromRun();
    return 0;
  }
  return std::nullopt;
}

std::optional<LRESULT> TForm1::OnColorStatic(HDC dc, HWND control) const noexcept {
  const int id = GetDlgCtrlID(control);
  if (id == Form1::URLLabel1) {
    SetTextColor(dc, RGB(0, 0, 255));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  // Read-only boxes keep the look of boxes rather than of labels.
  if (IsReadOnlyBox(id)) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  return std::nullopt;
}

std::optional<LRESULT> TForm1::OnQueryEndSession() {
  // A logoff or shutdown during a run waits until the copies under way have ended; the run stops
  // handing out files, changes nothing more and starts nothing, so the process ends soon after and
  // the next start finds the mirror marked unfinished.
  if (!runThread_.joinable() || runDone_) return std::nullopt;
  // Asked again, the reason is only set anew; the window's end removes it.
  (void)ShutdownBlockReasonCreate(window_, Utf8ToWide(SessionEndBlockReason).c_str());
  Sync.StopHandingOut();
  return FALSE;
}

LRESULT TForm1::OnEndSession(bool ending) {
  // The session ends now (the user chose so, or it was never held back): the process may be ended
  // as soon as this returns, so the run is stopped and its workers joined first.
  if (ending && runThread_.joinable()) {
    Sync.StopHandingOut();
    startGate_.Open();
    WaitForRun();
  }
  return 0;
}

LRESULT TForm1::OnDestroy() {
  // A window that held the session's end back no longer does; without a reason this does nothing.
  (void)ShutdownBlockReasonDestroy(window_);
  startGate_.Cancel();
  KillTimer(window_, kStartTimerId);
  KillTimer(window_, kRefreshTimerId);
  // Destroyed by its owner, the window ends no message loop; otherwise its end ends the loop.
  if (state_ != TFormState::Discarded) {
    state_ = TFormState::Closing;
    PostQuitMessage(exitCode_);
  }
  return 0;
}

int RunProgressWindow(TClientState& state, TClientSetup setup, bool useErrorLevel) {
  MarkStart(state.Trace, "windowing");
  TWinFolderLister lister;
  TWinSyncFiles files;
  TWinClientEnvironment environment(state);
  TWinClientLauncher launcher(state, useErrorLevel);
  TWinSystemText text;
  TRestartManagerHolders holders;
  TForm1 form({lister, files, environment, launcher, &text, &holders});
  form.Sync.LocalRoot = std::move(setup.LocalDir);
  form.Sync.NetworkRoot = std::move(setup.NetworkDir);
  form.Sync.AppCommand = std::move(setup.AppCommand);
  form.Sync.RequiredStamp = std::move(setup.MarkerText);
  form.Sync.SkipList = std::move(setup.SkipList);
  // Without its window the local copy cannot be brought up to date: the start goes to the network.
  if (!form.Create()) return launcher.RunNetworkClient(form.Sync.NetworkRoot, form.Sync.AppCommand);
  MarkStart(state.Trace, "created");
  form.Show();
  MarkStart(state.Trace, "shown");
  // The window decides the code; a quit message that someone else posted carries none of its own.
  const bool quit = RunMessageLoop();
  MarkStart(state.Trace, "closed");
  if (!quit) return ExitStartNetwork;
  const int code = form.ExitCode();
  // A run that never began leaves only its scan, which stops at its next folder. One that hangs in
  // a listing of a share that does not answer would keep the process alive without a window: the
  // process ends here instead. The scan has written nothing, and holds nothing that must be undone.
  if (form.RunCancelled() && !form.WaitForRunEnd(kStoppedScanWaitMs)) ExitProcess(static_cast<UINT>(code));
  return code;
}
