#pragma once
// The progress window TForm1: a small window with the phase text and the path being handled that
// grows into a panel with two progress bars and three counters while files are copied, and into a
// smaller panel with one bar while surplus files are deleted. 250 ms after it has been shown it
// starts the synchronisation run on a thread of its own and only shows what the run publishes,
// reading it a few dozen times a second, so that it answers at once however long a copy takes. The
// run ends with the hand-over; the window's message loop then ends with the hand-over's exit code.
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <thread>

#include "client/client_config.h"
#include "client/progress_updates.h"
#include "client/run_progress.h"
#include "client/run_start_gate.h"
#include "client/sync_run.h"
#include "client/win/point_font.h"
#include "client/win/progress_window_layout.h"

class TForm1 final : private IProgressSink {
  // Before Sync, which publishes into it.
  TRunProgress progress_;

public:
  explicit TForm1(const TSyncServices& services);
  // Waits for a run that is still going on, then destroys the window.
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The run with its inputs (LocalRoot, NetworkRoot, AppCommand, RequiredStamp, SkipList), its
  // snapshot and its counters. Set the inputs before Show; while the run goes on it belongs to the
  // run's thread.
  TSyncRun Sync;
  // The web page the footer link opens (UTF-8); no link unless it is an http or https address. The
  // build's setting; a test may set another before Create.
  std::string FooterUrl;

  // Creates the window hidden with all its controls, collapsed (FormCreate). False when the window
  // could not be created.
  [[nodiscard]] bool Create();
  // Shows the window and enables StartTimer (FormShow).
  void Show();
  [[nodiscard]] HWND Handle() const noexcept { return window_; }
  [[nodiscard]] HWND Control(int id) const noexcept;
  // What the message loop ends with once the window is gone: the hand-over's exit code, 0 when the
  // window was closed before the run, 1 after an error.
  [[nodiscard]] int ExitCode() const noexcept { return exitCode_; }

  // Where the run publishes its progress (its view).
  [[nodiscard]] TRunProgress& Progress() noexcept { return progress_; }
  // Shows what the run published last: the phase, the panel, the path, the bars and counters.
  // Called on the window's thread by its timer while the run goes on.
  void RefreshFromRun();

  // Puts the footer at its place for the current height.
  void PlaceFooter();
  // Switch between the collapsed window and a phase panel; opening takes the totals the run
  // published.
  void ShowCopyPanel(bool show);
  void ShowDeletePanel(bool show);

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  [[nodiscard]] bool FormCreate();
  // Starts the run's thread: its scan begins at once, the rest once StartTimerTimer opens the gate.
  void StartRun();
  void StartTimerTimer();
  // The run's thread has ended: shows its error, if any, and closes the window with the exit code.
  void RunEnded();
  void URLLabel1Click();
  // An error raised by a message handler: handed to the run when one is going on, else shown.
  void HandleError(std::exception_ptr error) noexcept;
  // Shows the error in the application's error box and waits for the user.
  void ShowErrorNow(std::exception_ptr error) noexcept;
  void ShowProgress(const TProgressValues& values, unsigned fields) override;
  // Waits for the run's thread while answering the messages it sends.
  void WaitForRun() noexcept;

  void ShowPhase(TSyncPhase phase);
  void OpenCopyPanel(const TRunProgressState& state);
  void OpenDeletePanel(const TRunProgressState& state);
  [[nodiscard]] int Scale(int pixels) const noexcept;
  void SetFormHeight(int designHeight);
  void SetGroupHeight(int designHeight);
  // Shows or hides the group box with what it holds, each control as its own flag says.
  void ShowGroup(bool show);
  void SetOwnVisible(std::initializer_list<int> ids, bool visible);
  // Hides the group box, sets both bars to 0 and the form to its collapsed height.
  void Collapse();
  void SizeLabelToText(int id);
  void RepaintAll();
  [[nodiscard]] static uint64_t Now() noexcept;

  HWND window_ = nullptr;
  int dpi_ = Form1::DesignDpi;
  TFontHandle font_;
  TFontHandle boldFont_;
  TFontHandle counterFont_;
  TFontHandle linkFont_;
  TProgressUpdates updates_;
  TSyncPhase shownPhase_ = TSyncPhase::Scan;
  TSyncPanel shownPanel_ = TSyncPanel::None;
  uint32_t shownPanelSwitches_ = 0;
  std::wstring webAddress_;  // empty: no link
  std::array<bool, Form1::URLLabel1 - Form1::Label1 + 1> ownVisible_{};
  bool started_ = false;
  bool running_ = false;           // from the start of the run until its end has been shown
  bool showingError_ = false;      // the error box is open
  bool destroying_ = false;        // WM_DESTROY has come
  bool destroyedByOwner_ = false;  // the object goes: the window ends without ending a message loop
  int exitCode_ = 0;
  TRunStartGate startGate_;
  std::thread runThread_;
  std::atomic<bool> runDone_{false};
  int runExitCode_ = 0;            // written by the run's thread before runDone_
  std::exception_ptr runError_;    // likewise
};

// The progress-window run mode: creates the window over the configuration's values, shows it, runs
// the message loop and returns the exit code (0: start locally, 1: start from the network).
// useErrorLevel is the /useerrorlevel switch: the hand-over then starts nothing. state: the process's
// values, for the configuration's file name and the launchers.
[[nodiscard]] int RunProgressWindow(TClientState& state, TClientSetup setup, bool useErrorLevel);
