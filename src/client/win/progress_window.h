#pragma once
// The progress window TForm1: a small window with the phase text and the path being handled that
// grows into a panel with two progress bars and three counters while files are copied, and into a
// smaller panel with one bar while surplus files are deleted. It owns the synchronisation run and
// starts it by itself 250 ms after it has been shown; the run ends with the hand-over, and the
// window's message loop then ends with the hand-over's exit code.
#include <windows.h>

#include <array>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>

#include "client/client_config.h"
#include "client/progress_updates.h"
#include "client/sync_run.h"
#include "client/win/font_handle.h"
#include "client/win/progress_window_layout.h"

class TForm1 final : public ISyncView, private IProgressSink {
public:
  explicit TForm1(const TSyncServices& services);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The run with its inputs (LocalRoot, NetworkRoot, AppCommand, RequiredStamp, SkipList), its
  // snapshot and its counters. Set the inputs before Show.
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

  // Puts the footer at its place for the current height.
  void PlaceFooter();

  // What the run shows.
  void ShowPath(const std::string& path) override;
  void ShowPhase(TSyncPhase phase) override;
  void ShowPathNow(const std::string& path) override;
  void ShowCopyPanel(bool show) override;
  void ShowDeletePanel(bool show) override;
  void ShowCopyCounters(const TCopyProgress& progress) override;
  void ShowCopyFile(const TCopyProgress& progress, const std::string& source) override;
  void ShowDeleteFile(int32_t handled, const std::string& path) override;
  void FlushProgress() override;
  void ProcessMessages() override;
  void HideWindow() override;

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  [[nodiscard]] bool FormCreate();
  void StartTimerTimer();
  void URLLabel1Click();
  // An error raised by a message handler: taken up by the run when one is going on, else shown.
  void HandleError(std::exception_ptr error) noexcept;
  // Shows the error in the application's error box and waits for the user.
  void ShowErrorNow(std::exception_ptr error) noexcept;
  void ShowProgress(const TProgressValues& values, unsigned fields) override;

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
  // Lets the window process every pending message now.
  void PumpMessages();
  [[nodiscard]] static uint64_t Now() noexcept;

  HWND window_ = nullptr;
  int dpi_ = Form1::DesignDpi;
  TFontHandle font_;
  TFontHandle boldFont_;
  TFontHandle counterFont_;
  TFontHandle linkFont_;
  TProgressUpdates updates_;
  uint64_t copyStartMs_ = 0;  // when the last copied file began; 0 before the first
  uint64_t lastPumpMs_ = 0;   // when the message queue was last looked at
  bool shownSincePump_ = false;
  std::wstring webAddress_;  // empty: no link
  std::array<bool, Form1::URLLabel1 - Form1::Label1 + 1> ownVisible_{};
  bool started_ = false;
  bool running_ = false;
  bool showingError_ = false;    // the error box is open
  bool destroying_ = false;       // WM_DESTROY has come
  bool destroyedByOwner_ = false; // the object goes: the window ends without ending a message loop
  int exitCode_ = 0;
  std::exception_ptr pendingError_;
};

// The progress-window run mode: creates the window over the configuration's values, shows it, runs
// the message loop and returns the exit code (0: start locally, 1: start from the network).
// useErrorLevel is the /useerrorlevel switch: the hand-over then starts nothing.
[[nodiscard]] int RunProgressWindow(TClientSetup setup, bool useErrorLevel);
