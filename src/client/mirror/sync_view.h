#pragma once
// What the synchronisation run shows, and where: the run publishes it (TRunProgress), the progress
// window reads what was published, tests record it.
#include <cstdint>
#include <string>

#include "client/mirror/folder_scan.h"
#include "client/mirror/progress_counters.h"

enum class TSyncPhase { Scan, Copy, Delete, Wait };

// The phase label's text (UTF-8).
[[nodiscard]] const char* PhaseText(TSyncPhase phase) noexcept;

// Why the window holds back a logoff or shutdown during a run (UTF-8).
inline constexpr const char* SessionEndBlockReason =
    "Kvela aktualizuje lokálního klienta. Počkejte prosím, až se rozpracované soubory dokopírují.";

// The run calls its view from its own threads, one call at a time (the copy workers take turns);
// none of the calls waits for the window except HideWindow. ShowPath (of the scan) is the network
// file just compared.
class ISyncView : public IScanProgress {
public:
  // The phase label; the path box starts empty in each phase.
  virtual void ShowPhase(TSyncPhase phase) = 0;
  // What the snapshot found to do: the files and bytes to copy and the surplus files to delete.
  // Given once after the scan, before a panel opens.
  virtual void ShowTotals(int32_t filesToCopy, int64_t bytesToCopy, int32_t filesToDelete) = 0;
  // Opens (true) or closes the panel of the copy phase; opening sets the bars to 0 with the file
  // bar's range the files to copy and the data bar's range DataBarMaximum.
  virtual void ShowCopyPanel(bool show) = 0;
  // Opens (true) or closes the panel of the deletion phase; opening sets the file bar to 0 with the
  // range of the files to delete.
  virtual void ShowDeletePanel(bool show) = 0;
  // A copy worker has begun a file: its size and its network path, and the counters as the progress
  // has them (the file's bytes count as done from now on).
  virtual void ShowCopyFile(const TCopyProgress& progress, const std::string& source) = 0;
  // A copy has ended (copied or failed): the counters as the progress has them.
  virtual void ShowCopyCounters(const TCopyProgress& progress) = 0;
  // The surplus file about to be deleted: its path, and the file bar at `handled`.
  virtual void ShowDeleteFile(int32_t handled, const std::string& path) = 0;
  // Hides the window before the hand-over; returns once it is hidden.
  virtual void HideWindow() = 0;
};
