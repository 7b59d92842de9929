#pragma once
// The progress window: a small window with the phase text and the path being handled that
// grows into a panel with two progress bars and three counters while files are copied, and into a
// smaller panel with one bar while surplus files are deleted. Shown, it starts the synchronisation
// run on a thread of its own at once; the run's scan, which only reads, goes ahead, and the start
// timer lets the rest of the run begin 250 ms later. The window only shows what the run publishes,
// reading it a few dozen times a second, so that it answers at once however long a copy takes. The
// run ends with the hand-over; the window's message loop then ends with the hand-over's exit code.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "client/core/exit_codes.h"
#include "client/core/start_trace.h"
#include "client/progress/progress_updates.h"
#include "client/progress/run_progress.h"
#include "client/progress/run_start_gate.h"
#include "client/mirror/sync_run.h"
#include "client/progress/win/progress_window_layout.h"
#include "ui/win/designed_window.h"
#include "ui/win/point_font.h"

class TProgressWindow final : private IProgressSink {
  // Before Sync, which publishes into it.
  TRunProgress progress_;

public:
  explicit TProgressWindow(const TSyncServices& services);
  // Waits for a run that is still going on, then destroys the window.
  ~TProgressWindow() override;
  TProgressWindow(const TProgressWindow&) = delete;
  TProgressWindow& operator=(const TProgressWindow&) = delete;

  // The run with its inputs (LocalRoot, NetworkRoot, AppCommand, RequiredStamp, SkipList), its
  // snapshot and its counters. Set the inputs before Show; while the run goes on it belongs to the
  // run's thread.
  TSyncRun Sync;
  // The web page the footer link opens (UTF-8); no link unless it is an http or https address. The
  // build's setting; a test may set another before Create.
  std::string FooterUrl;

  // Creates the window hidden with all its controls, collapsed. False when the window could not be
  // created.
  [[nodiscard]] bool Create();
  // Shows the window, starts the run's thread and the start timer that opens the run's gate.
  void Show();
  // Shows the window and runs the message loop until it is gone, noting the moments on the trace;
  // returns what the process ends with: ExitCode, or ExitStartNetwork when the loop ended on a quit
  // message the window did not post. A run that never began and whose scan does not stop within a
  // moment ends the process here.
  [[nodiscard]] int ShowAndRun(IStartTrace* trace);
  [[nodiscard]] HWND Handle() const noexcept { return window_; }
  [[nodiscard]] HWND Control(int id) const noexcept;
  // What the message loop ends with once the window is gone: the hand-over's exit code, 1 after an
  // error, and when the window was closed before the run, 0, or 1 for a mirror that an earlier run
  // left unfinished (a mix that must not be started).
  [[nodiscard]] int ExitCode() const noexcept { return exitCode_; }
  // The mirror is marked unfinished: a close before the run ends with 1. Set before Show.
  void MirrorUnfinished() noexcept { exitCode_ = ExitStartNetwork; }
  // True once the user asked the window to close (it stays while a run goes on; a run that still
  // waits for its turn gives up).
  [[nodiscard]] bool CloseRequested() const noexcept { return closeRequested_; }

  // Where the run publishes its progress (its view).
  [[nodiscard]] TRunProgress& Progress() noexcept { return progress_; }
  // Shows what the run published last: the phase, the panel, the path, the bars and counters.
  // Called on the window's thread by its timer while the run goes on.
  void RefreshFromRun();

  // An error raised on the window's thread (by a message handler): handed to the run when one is
  // going on, else shown at once, after which the window closes. Shown before the run began, it
  // cancels the run's start first: nothing is copied, deleted or started behind the box.
  void HandleError(std::exception_ptr error) noexcept;
  // True once the run can no longer begin (the window went, or an error came, first): only its
  // scan, which reads, may still be going on.
  [[nodiscard]] bool RunCancelled() noexcept { return startGate_.Cancelled(); }
  // Waits up to the time for the run's thread to end, answering the messages it sends; true once
  // it has ended.
  [[nodiscard]] bool WaitForRunEnd(unsigned long timeoutMs) noexcept;

  // Puts the footer at its place for the current height.
  void PlaceFooter();
  // Switch between the collapsed window and a phase panel; opening takes the totals the run
  // published.
  void ShowCopyPanel(bool show);
  void ShowDeletePanel(bool show);

private:
  // The window's life, in the order it goes through the states. An error box is open in
  // RunErrorShown (the run's own error, after its end) and ErrorShown (one raised on the window's
  // thread outside a run).
  enum class TWindowState {
    Waiting,        // the start timer has not fired: only the run's scan may be going on
    Running,        // from the start of the run until its end has been shown
    RunErrorShown,
    ErrorShown,
    Finished,       // the run ended, or will never begin; the window is still there
    Closing,        // destroyed: the message loop ends with the exit code
    Discarded,      // destroyed by its owner: no message loop ends
  };
  enum class TEnding { EndLoop, Discard };

  friend struct TWindowThunk;
  void Attach(HWND window) noexcept { window_ = window; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT MessageFailed(UINT message, std::exception_ptr error) noexcept;
  std::optional<LRESULT> OnTimer(WPARAM timerId);
  std::optional<LRESULT> OnColorStatic(HDC dc, HWND control) const noexcept;
  std::optional<LRESULT> OnQueryEndSession();
  LRESULT OnEndSession(bool ending);
  LRESULT OnDestroy();
  // The one place that destroys the window; nothing happens once it is going.
  void DestroyOnce(TEnding ending) noexcept;
  [[nodiscard]] bool RunGoesOn() const noexcept;
  void CreateFonts();
  [[nodiscard]] HFONT FontOf(ProgressLayout::TControlKind kind) const noexcept;
  [[nodiscard]] bool CreateControls();
  // Starts the run's thread: its scan begins at once, the rest once OnStartTimer opens the gate.
  void StartRun();
  void OnStartTimer();
  // The run's thread has ended: shows its error, if any, and closes the window with the exit code.
  void RunEnded();
  void OnFooterLinkClick();
  // The start timer has not fired yet: it never will, and the run ends after its scan.
  void CancelStart();
  // Shows the error in the application's error box and waits for the user, in the given state.
  void ShowErrorNow(std::exception_ptr error, TWindowState whileShown) noexcept;
  void ShowProgress(const TProgressValues& values, unsigned fields) override;
  // Waits for the run's thread while answering the messages it sends.
  void WaitForRun() noexcept;

  void ShowPhase(TSyncPhase phase);
  void OpenCopyPanel(const TRunProgressState& state);
  void OpenDeletePanel(const TRunProgressState& state);
  [[nodiscard]] int Scale(int pixels) const noexcept;
  void SetWindowHeight(int designHeight);
  void SetGroupHeight(int designHeight);
  // The form's height, and the group box's for a panel, of the state with this panel open.
  void SizeForPanel(TSyncPanel panel);
  // Shows the controls of this panel's state and hides those of the others (the group box with
  // what it holds); controls shown in every state are left alone.
  void ShowPanelControls(TSyncPanel panel);
  // Hides the group box, sets both bars to 0 and the form to its collapsed height.
  void Collapse();
  void RepaintAll();

  // Written on the window's thread, read by the run's thread when it asks the window to refresh or
  // to hide.
  std::atomic<HWND> window_{nullptr};
  int dpi_ = ProgressLayout::DesignDpi;
  TFontHandle font_;
  TFontHandle boldFont_;
  TFontHandle counterFont_;
  TFontHandle linkFont_;
  TProgressUpdates updates_;
  TSyncPhase shownPhase_ = TSyncPhase::Scan;
  TSyncPanel shownPanel_ = TSyncPanel::None;
  uint32_t shownPanelSwitches_ = 0;
  std::wstring webAddress_;  // empty: no link
  TWindowState state_ = TWindowState::Waiting;
  int exitCode_ = 0;
  std::atomic<bool> closeRequested_{false};
  TRunStartGate startGate_;
  std::thread runThread_;
  std::atomic<bool> runDone_{false};
  int runExitCode_ = 0;            // written by the run's thread before runDone_
  std::exception_ptr runError_;    // likewise
};
