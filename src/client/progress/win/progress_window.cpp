#include "client/progress/win/progress_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "build_settings.h"
#include "client/core/exit_codes.h"
#include "client/progress/progress_link.h"
#include "text/win/ansi.h"
#include "ui/win/designed_window.h"
#include "ui/win/error_box.h"

namespace layout = ProgressLayout;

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

constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

TControlType TypeOf(layout::TControlKind kind) noexcept {
  using layout::TControlKind;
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

// False for a control that is none of the window's.
bool IsReadOnlyBox(int id) noexcept {
  const layout::TControlDesign* design = layout::Find(id);
  return design != nullptr && TypeOf(design->Kind) == TControlType::ReadOnlyEdit;
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIconId));
  if (windowClass.hIcon == nullptr) windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hIconSm =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = layout::ClassName;
  // A second window in the same process finds the class registered already.
  RegisterClassExW(&windowClass);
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

TProgressWindow::TProgressWindow(const TSyncServices& services)
    : progress_([this] { SendMessageW(window_, kHideMessage, 0, 0); },
                [this] { PostMessageW(window_, kRefreshMessage, 0, 0); }),
      Sync(services, progress_),
      FooterUrl(BuildFooterUrl),
      updates_(*this) {}

TProgressWindow::~TProgressWindow() {
  startGate_.Cancel();
  WaitForRun();
  DestroyOnce(TEnding::Discard);
}

void TProgressWindow::DestroyOnce(TEnding ending) noexcept {
  if (window_ == nullptr || state_ == TWindowState::Closing || state_ == TWindowState::Discarded) return;
  state_ = ending == TEnding::EndLoop ? TWindowState::Closing : TWindowState::Discarded;
  DestroyWindow(window_);
}

bool TProgressWindow::Create() {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterWindowClass(instance, &TWindowThunk::WindowProc<TProgressWindow>);
  dpi_ = ScreenDpi(layout::DesignDpi);
  // The designed size is that of the client area; the frame comes on top.
  RECT frame{0, 0, Scale(layout::ClientWidth), Scale(layout::ClientHeight)};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
  const std::wstring caption = Utf8ToWide(layout::Caption);
  if (CreateWindowExW(0, layout::ClassName, caption.c_str(), kWindowStyle, CW_USEDEFAULT, 0, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, instance, this) == nullptr)
    return false;
  bool created = false;
  try {
    created = CreateControls();
  } catch (...) {
    DestroyOnce(TEnding::Discard);
    throw;
  }
  if (!created) DestroyOnce(TEnding::Discard);
  return created;
}

void TProgressWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  // The run's thread starts now, but its scan, which only reads, is all it does until the window has
  // been there for a moment: the start timer then opens the gate to the copies.
  if (state_ != TWindowState::Waiting || runThread_.joinable()) return;
  SetTimer(window_, kStartTimerId, layout::StartTimerInterval, nullptr);
  StartRun();
}

HWND TProgressWindow::Control(int id) const noexcept { return window_ != nullptr ? GetDlgItem(window_, id) : nullptr; }

int TProgressWindow::Scale(int pixels) const noexcept { return MulDiv(pixels, dpi_, layout::DesignDpi); }

HFONT TProgressWindow::FontOf(layout::TControlKind kind) const noexcept {
  switch (kind) {
    case layout::TControlKind::BoldLabel: return boldFont_.get();
    case layout::TControlKind::CounterEdit: return counterFont_.get();
    case layout::TControlKind::Link: return linkFont_.valid() ? linkFont_.get() : font_.get();
    default: return font_.get();
  }
}

void TProgressWindow::CreateFonts() {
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

bool TProgressWindow::CreateControls() {
  CreateFonts();
  if (IsWebAddress(FooterUrl)) webAddress_ = Utf8ToWide(FooterUrl);
  constexpr const layout::TControlDesign& group = layout::Design(layout::PanelGroup);
  const TDesignScale scale{dpi_, layout::DesignDpi};
  for (const layout::TControlDesign& design : layout::Controls()) {
    std::wstring text = Utf8ToWide(design.Text);
    if (design.Id == layout::CopyrightLabel) text = Utf8ToWide(BuildCopyrightNotice);
    if (design.Id == layout::FooterLink) text = webAddress_;
    const bool visible =
        (design.ShownIn & layout::InCollapsed) != 0 && (design.Id != layout::FooterLink || !webAddress_.empty());
    const bool inGroup = design.Place == layout::TControlPlace::Group;
    const TControlSpec spec{design.Id,
                            TypeOf(design.Kind),
                            design.Left + (inGroup ? group.Left : 0),
                            design.Top + (inGroup ? group.Top : 0),
                            design.Width,
                            design.Height,
                            std::move(text),
                            visible,
                            FontOf(design.Kind)};
    if (CreateDesignedControl(window_, spec, scale) == nullptr) return false;
  }
  SetWindowHeight(layout::PanelDesign(TSyncPanel::None).FormHeight);
  PlaceFooter();
  return true;
}

void TProgressWindow::SetWindowHeight(int designHeight) {
  RECT outer{};
  GetWindowRect(window_, &outer);
  SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, Scale(designHeight),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TProgressWindow::SetGroupHeight(int designHeight) {
  constexpr const layout::TControlDesign& group = layout::Design(layout::PanelGroup);
  SetWindowPos(Control(layout::PanelGroup), nullptr, 0, 0, Scale(group.Width), Scale(designHeight),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TProgressWindow::PlaceFooter() {
  RECT outer{};
  GetWindowRect(window_, &outer);
  const int top = (outer.bottom - outer.top) - Scale(layout::FooterOffset);
  for (const layout::TControlDesign& design : layout::Controls()) {
    if (design.Place != layout::TControlPlace::Footer) continue;
    SetWindowPos(Control(design.Id), nullptr, Scale(design.Left), top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TProgressWindow::RepaintAll() {
  // The form grew or shrank under controls that moved: the form and every control are painted anew,
  // the form first. The paints come through the message loop, one window at a time, so that a
  // message sent to the window meanwhile is answered between them.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TProgressWindow::ShowPanelControls(TSyncPanel panel) {
  const layout::TShownIn shows = layout::PanelDesign(panel).Shows;
  // In creation order: the group box before what it holds.
  for (const layout::TControlDesign& design : layout::Controls()) {
    if (design.ShownIn == layout::InEveryState) continue;
    ShowWindow(Control(design.Id), (design.ShownIn & shows) != 0 ? SW_SHOWNA : SW_HIDE);
  }
}

void TProgressWindow::SizeForPanel(TSyncPanel panel) {
  const layout::TPanelDesign& design = layout::PanelDesign(panel);
  if (design.GroupHeight != 0) SetGroupHeight(design.GroupHeight);
  SetWindowHeight(design.FormHeight);
}

void TProgressWindow::Collapse() {
  ShowPanelControls(TSyncPanel::None);
  updates_.Pending().FileBar = 0;
  updates_.Pending().DataBar = 0;
  updates_.Flush();
  SizeForPanel(TSyncPanel::None);
}

void TProgressWindow::ShowPhase(TSyncPhase phase) {
  SetWindowTextW(Control(layout::PhaseLabel), Utf8ToWide(PhaseText(phase)).c_str());
  SizeLabelToText(Control(layout::PhaseLabel));
  shownPhase_ = phase;
}

void TProgressWindow::ShowCopyPanel(bool show) {
  if (show) {
    OpenCopyPanel(progress_.Read());
  } else {
    Collapse();
  }
  PlaceFooter();
  RepaintAll();
}

void TProgressWindow::ShowDeletePanel(bool show) {
  if (show) {
    OpenDeletePanel(progress_.Read());
  } else {
    Collapse();
  }
  PlaceFooter();
  RepaintAll();
}

void TProgressWindow::OpenCopyPanel(const TRunProgressState& state) {
  SizeForPanel(TSyncPanel::Copy);
  SendMessageW(Control(layout::FileCountBar), PBM_SETRANGE32, 0, std::max(state.Copy.FilesToCopy(), 0));
  SendMessageW(Control(layout::DataSizeBar), PBM_SETRANGE32, 0, DataBarMaximum);
  TProgressValues values;
  values.Path = updates_.Pending().Path;
  values.FilesLeft = std::to_string(state.Copy.FilesToCopy());
  values.BytesLeft = FormatByteCount(state.Copy.BytesToCopy());
  updates_.ShowAll(values);
  ShowPanelControls(TSyncPanel::Copy);
}

void TProgressWindow::OpenDeletePanel(const TRunProgressState& state) {
  SizeForPanel(TSyncPanel::Delete);
  SendMessageW(Control(layout::FileCountBar), PBM_SETRANGE32, 0, std::max(state.FilesToDelete, 0));
  SendMessageW(Control(layout::FileCountBar), PBM_SETPOS, 0, 0);
  updates_.Pending().FileBar = 0;
  updates_.Flush();
  ShowPanelControls(TSyncPanel::Delete);
}

void TProgressWindow::RefreshFromRun() {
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

void TProgressWindow::ShowProgress(const TProgressValues& values, unsigned fields) {
  const auto setText = [this](int id, const std::wstring& text) { SetWindowTextW(Control(id), text.c_str()); };
  if (fields & PathField) setText(layout::PathEdit, AnsiToWide(values.Path));
  const auto setBar = [this](int id, int32_t position) {
    SendMessageW(Control(id), PBM_SETPOS, static_cast<WPARAM>(position), 0);
  };
  if (fields & FileBarField) setBar(layout::FileCountBar, values.FileBar);
  if (fields & DataBarField) setBar(layout::DataSizeBar, values.DataBar);
  if (fields & FilesLeftField) setText(layout::FilesLeftEdit, AnsiToWide(values.FilesLeft));
  if (fields & BytesLeftField) setText(layout::BytesLeftEdit, AnsiToWide(values.BytesLeft));
  if (fields & CurrentSizeField) setText(layout::CurrentSizeEdit, AnsiToWide(values.CurrentSize));
}

void TProgressWindow::StartRun() {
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

void TProgressWindow::OnStartTimer() {
  KillTimer(window_, kStartTimerId);
  if (state_ != TWindowState::Waiting) return;
  state_ = TWindowState::Running;
  SetTimer(window_, kRefreshTimerId, kRefreshIntervalMs, nullptr);
  startGate_.Open();
  // A run that ended before this (its scan failed, or its thread never started) posted its end
  // while nobody listened.
  if (runDone_) PostMessageW(window_, kRunEndedMessage, 0, 0);
}

void TProgressWindow::RunEnded() {
  if (runThread_.joinable()) runThread_.join();
  KillTimer(window_, kRefreshTimerId);
  if (runError_) {
    // The run has removed its drives and closed its panel; the local copy is not up to date. The
    // exit code holds whatever arrives while the box is open, and the window stays until it closes.
    exitCode_ = ExitStartNetwork;
    RefreshFromRun();
    ShowErrorNow(std::exchange(runError_, nullptr), TWindowState::RunErrorShown);
  } else {
    exitCode_ = runExitCode_;
  }
  if (state_ == TWindowState::Running) state_ = TWindowState::Finished;
  DestroyOnce(TEnding::EndLoop);
}

void TProgressWindow::WaitForRun() noexcept { (void)WaitForRunEnd(INFINITE); }

bool TProgressWindow::WaitForRunEnd(unsigned long timeoutMs) noexcept {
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

void TProgressWindow::ShowErrorNow(std::exception_ptr error, TWindowState whileShown) noexcept {
  const TWindowState before = state_;
  state_ = whileShown;
  try {
    ShowErrorBox(ErrorBoxText(error));
  } catch (...) {
    // Nothing is left to tell the user with.
  }
  // A window destroyed meanwhile keeps the state its end gave it.
  if (state_ == whileShown) state_ = before;
}

void TProgressWindow::CancelStart() {
  state_ = TWindowState::Finished;
  startGate_.Cancel();
  if (window_ != nullptr) KillTimer(window_, kStartTimerId);
}

void TProgressWindow::OnFooterLinkClick() {
  if (webAddress_.empty()) return;
  ShellExecuteW(window_, L"open", webAddress_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool TProgressWindow::RunGoesOn() const noexcept {
  return state_ == TWindowState::Running || state_ == TWindowState::RunErrorShown;
}

void TProgressWindow::HandleError(std::exception_ptr error) noexcept {
  if (RunGoesOn()) {
    // The run's next step raises it, and the run ends as for its own errors.
    progress_.Fail(error);
    return;
  }
  // Set before the box: a close while it is open ends the loop with this code.
  exitCode_ = ExitStartNetwork;
  // The box runs a message loop of its own, in which the start timer would still fire.
  if (state_ == TWindowState::Waiting) CancelStart();
  ShowErrorNow(error, TWindowState::ErrorShown);
  if (window_ != nullptr && state_ != TWindowState::Closing && state_ != TWindowState::Discarded)
    DestroyOnce(TEnding::EndLoop);
  else if (state_ != TWindowState::Discarded)
    PostQuitMessage(exitCode_);
}

LRESULT TProgressWindow::MessageFailed(UINT, std::exception_ptr error) noexcept {
  HandleError(error);
  return 0;
}

LRESULT TProgressWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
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
      if (state_ == TWindowState::Running && runDone_) RunEnded();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == layout::FooterLink && HIWORD(wParam) == STN_CLICKED) {
        OnFooterLinkClick();
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == Control(layout::FooterLink) && !webAddress_.empty()) {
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
      // ends when the run hands over or the user has read the error. A run that still waits for
      // its turn gives up.
      closeRequested_ = true;
      if (state_ == TWindowState::Waiting || state_ == TWindowState::Finished) DestroyOnce(TEnding::EndLoop);
      return 0;
    case WM_DESTROY: return OnDestroy();
    default: break;
  }
  return result ? *result : DefWindowProcW(window_, message, wParam, lParam);
}

std::optional<LRESULT> TProgressWindow::OnTimer(WPARAM timerId) {
  if (timerId == kStartTimerId) {
    OnStartTimer();
    return 0;
  }
  if (timerId == kRefreshTimerId) {
    RefreshFromRun();
    return 0;
  }
  return std::nullopt;
}

std::optional<LRESULT> TProgressWindow::OnColorStatic(HDC dc, HWND control) const noexcept {
  const int id = GetDlgCtrlID(control);
  if (id == layout::FooterLink) {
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

std::optional<LRESULT> TProgressWindow::OnQueryEndSession() {
  // A logoff or shutdown during a run waits until the copies under way have ended; the run stops
  // handing out files, changes nothing more and starts nothing, so the process ends soon after and
  // the next start finds the mirror marked unfinished.
  if (!runThread_.joinable() || runDone_) return std::nullopt;
  // Asked again, the reason is only set anew; the window's end removes it.
  (void)ShutdownBlockReasonCreate(window_, Utf8ToWide(SessionEndBlockReason).c_str());
  Sync.StopHandingOut();
  return FALSE;
}

LRESULT TProgressWindow::OnEndSession(bool ending) {
  // The session ends now (the user chose so, or it was never held back): the process may be ended
  // as soon as this returns, so the run is stopped and its workers joined first.
  if (ending && runThread_.joinable()) {
    Sync.StopHandingOut();
    startGate_.Open();
    WaitForRun();
  }
  return 0;
}

LRESULT TProgressWindow::OnDestroy() {
  // A window that held the session's end back no longer does; without a reason this does nothing.
  (void)ShutdownBlockReasonDestroy(window_);
  startGate_.Cancel();
  KillTimer(window_, kStartTimerId);
  KillTimer(window_, kRefreshTimerId);
  // Destroyed by its owner, the window ends no message loop; otherwise its end ends the loop.
  if (state_ != TWindowState::Discarded) {
    state_ = TWindowState::Closing;
    PostQuitMessage(exitCode_);
  }
  return 0;
}

int TProgressWindow::ShowAndRun(IStartTrace* trace) {
  Show();
  MarkStart(trace, "shown");
  // The window decides the code; a quit message that someone else posted carries none of its own.
  const bool quit = RunMessageLoop();
  MarkStart(trace, "closed");
  if (!quit) return ExitStartNetwork;
  const int code = ExitCode();
  // A run that never began leaves only its scan, which stops at its next folder. One that hangs in
  // a listing of a share that does not answer would keep the process alive without a window: the
  // process ends here instead. The scan has written nothing, and holds nothing that must be undone.
  if (RunCancelled() && !WaitForRunEnd(kStoppedScanWaitMs)) ExitProcess(static_cast<UINT>(code));
  return code;
}
