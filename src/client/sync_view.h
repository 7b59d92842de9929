#pragma once
// What the synchronisation run shows, and where: the progress window implements it, tests record it.
#include <cstdint>
#include <string>

#include "client/folder_scan.h"
#include "client/progress_counters.h"

enum class TSyncPhase { Scan, Copy, Delete };

// The phase label's text (UTF-8).
[[nodiscard]] const char* PhaseText(TSyncPhase phase) noexcept;

// ShowPath (of the scan) shows each compared network file and processes pending messages.
class ISyncView : public IScanProgress {
public:
  // The phase label.
  virtual void ShowPhase(TSyncPhase phase) = 0;
  // The path box, at once (an empty text clears it).
  virtual void ShowPathNow(const std::string& path) = 0;
  // Opens (true) or closes the panel of the copy phase; opening sets the bars to 0 with the file
  // bar's range FilesToCopy and the data bar's range DataBarMaximum.
  virtual void ShowCopyPanel(bool show) = 0;
  // Opens (true) or closes the panel of the deletion phase; opening sets the file bar to 0 with the
  // range of the delete list's length.
  virtual void ShowDeletePanel(bool show) = 0;
  // The bars, the files left and the bytes left as the progress has them.
  virtual void ShowCopyCounters(const TCopyProgress& progress) = 0;
  // The file just begun: its size, its network path, and the file bar one step further.
  virtual void ShowCopyFile(const TCopyProgress& progress, const std::string& source) = 0;
  // The surplus file about to be deleted: its path, and the file bar at `handled`.
  virtual void ShowDeleteFile(int32_t handled, const std::string& path) = 0;
  // Shows at once whatever updates were held back.
  virtual void FlushProgress() = 0;
  // Lets the window process its pending messages.
  virtual void ProcessMessages() = 0;
  // Hides the window before the hand-over.
  virtual void HideWindow() = 0;
};
