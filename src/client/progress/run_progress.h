#pragma once
// The progress the synchronisation run publishes while it works on threads of its own, and the
// window reads on its thread a few dozen times a second: the phase, the open panel, the path being
// handled, the totals and the counts done. Every call of the run replaces a part of one state under
// a lock; the window takes a copy of the whole and shows it.
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include "client/progress/progress_updates.h"
#include "client/mirror/sync_view.h"

enum class TSyncPanel { None, Copy, Delete };

struct TRunProgressState {
  TSyncPhase Phase = TSyncPhase::Scan;
  TSyncPanel Panel = TSyncPanel::None;
  // Counts every opening and closing of a panel, so that a reader that missed a few still sees that
  // the panel was switched (after the copy panel the window collapses before the delete panel opens).
  uint32_t PanelSwitches = 0;
  std::string Path;  // PathEdit: the network file compared or copied, the local file deleted
  TCopyProgress Copy{0, 0};
  bool CopyBegun = false;  // a file has begun: CurrentSizeEdit shows a size
  int32_t FilesToDelete = 0;
  int32_t DeletesHandled = 0;
  bool Hidden = false;
};

// The texts and bar positions the window shows for a state.
[[nodiscard]] TProgressValues ShownValues(const TRunProgressState& state);

class TRunProgress final : public ISyncView {
public:
  // `hide` hides the window and returns once it is hidden; `changed` tells the window that the
  // phase or a panel changed (it must not wait for the window). Both are called on the run's thread
  // with nothing locked; either may be empty.
  explicit TRunProgress(std::function<void()> hide = {}, std::function<void()> changed = {});
  TRunProgress(const TRunProgress&) = delete;
  TRunProgress& operator=(const TRunProgress&) = delete;

  // A copy of what the run published last.
  [[nodiscard]] TRunProgressState Read() const;
  // An error raised on the window's side while the run goes on: the run's next step raises it (not
  // the closing of a panel nor the hide), and the run ends as for its own errors. Only the first is
  // kept.
  void Fail(std::exception_ptr error);

  void ShowPath(const std::string& path) override;
  void ShowPhase(TSyncPhase phase) override;
  void ShowTotals(int32_t filesToCopy, int64_t bytesToCopy, int32_t filesToDelete) override;
  void ShowCopyPanel(bool show) override;
  void ShowDeletePanel(bool show) override;
  void ShowCopyFile(const TCopyProgress& progress, const std::string& source) override;
  void ShowCopyCounters(const TCopyProgress& progress) override;
  void ShowDeleteFile(int32_t handled, const std::string& path) override;
  void HideWindow() override;

private:
  // Changes the state under the lock; with `raise`, raises the window's error first, if there is one.
  template <typename Change>
  void Publish(Change change, bool raise = true);
  void SwitchPanel(TSyncPanel panel);
  void Changed() const;

  std::function<void()> hide_;
  std::function<void()> changed_;
  mutable std::mutex mutex_;
  TRunProgressState state_;
  std::exception_ptr failure_;
};
