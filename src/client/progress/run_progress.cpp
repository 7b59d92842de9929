/*
 * Keeps one state that the run's calls change piece by piece through Publish, under the mutex,
 * while Read gives the window a copy of the whole. An error stored by Fail travels the other way:
 * the next Publish that may raise throws it on the run's thread instead of making its change. The
 * callbacks are called after Publish has released the lock, because the window may call Read to
 * answer them and the run would otherwise block it.
 */
#include "client/progress/run_progress.h"

#include <utility>

TProgressValues ShownValues(const TRunProgressState& state) {
  TProgressValues values;
  values.Path = state.Path;
  switch (state.Panel) {
    case TSyncPanel::Copy:
      values.FileBar = state.Copy.FilesDone();
      values.DataBar = state.Copy.DataBar();
      values.FilesLeft = state.Copy.FilesLeftText();
      values.BytesLeft = state.Copy.BytesLeftText();
      // The totals are known before the first file begins; until then the size stays empty.
      if (state.CopyBegun) values.CurrentSize = state.Copy.CurrentSizeText();
      break;
    case TSyncPanel::Delete:
      values.FileBar = state.DeletesHandled;
      break;
    case TSyncPanel::None:
      break;
  }
  return values;
}

TRunProgress::TRunProgress(std::function<void()> hide, std::function<void()> changed)
    : hide_(std::move(hide)), changed_(std::move(changed)) {}

TRunProgressState TRunProgress::Read() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

void TRunProgress::Fail(std::exception_ptr error) {
  const std::lock_guard lock(mutex_);
  // Once Publish has raised the stored error the slot is empty again, and a later error can take
  // it.
  if (!failure_) failure_ = std::move(error);
}

template <typename Change>
void TRunProgress::Publish(Change change, bool raise) {
  const std::lock_guard lock(mutex_);
  // The exchange clears failure_, so the error is raised once and later calls go through again.
  if (raise && failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  change(state_);
}

void TRunProgress::Changed() const {
  if (changed_) changed_();
}

void TRunProgress::ShowPath(const std::string& path) {
  Publish([&](TRunProgressState& s) { s.Path = path; });
}

void TRunProgress::ShowPhase(TSyncPhase phase) {
  Publish([&](TRunProgressState& s) {
    s.Phase = phase;
    s.Path.clear();
  });
  Changed();
}

void TRunProgress::ShowTotals(int32_t filesToCopy, int64_t bytesToCopy, int32_t filesToDelete) {
  Publish([&](TRunProgressState& s) {
    s.Copy = TCopyProgress(filesToCopy, bytesToCopy);
    s.CopyBegun = false;
    s.FilesToDelete = filesToDelete;
    s.DeletesHandled = 0;
  });
}

void TRunProgress::SwitchPanel(TSyncPanel panel) {
  // Closing a panel is the run's clean-up after an error: it never raises one itself.
  Publish(
      [&](TRunProgressState& s) {
        s.Panel = panel;
        // If the window last read 1 (copy opened) and now reads 3 (copy closed, delete opened), it
        // knows that a panel closed in between.
        ++s.PanelSwitches;
      },
      panel != TSyncPanel::None);
  Changed();
}

void TRunProgress::ShowCopyPanel(bool show) { SwitchPanel(show ? TSyncPanel::Copy : TSyncPanel::None); }

void TRunProgress::ShowDeletePanel(bool show) {
  // Done before the switch, as the window may read between the two locked steps and must not find
  // the delete panel open with an old count.
  if (show) Publish([](TRunProgressState& s) { s.DeletesHandled = 0; });
  SwitchPanel(show ? TSyncPanel::Delete : TSyncPanel::None);
}

void TRunProgress::ShowCopyFile(const TCopyProgress& progress, const std::string& source) {
  Publish([&](TRunProgressState& s) {
    s.Copy = progress;
    s.CopyBegun = true;
    s.Path = source;
  });
}

void TRunProgress::ShowCopyCounters(const TCopyProgress& progress) {
  Publish([&](TRunProgressState& s) { s.Copy = progress; });
}

void TRunProgress::ShowDeleteFile(int32_t handled, const std::string& path) {
  Publish([&](TRunProgressState& s) {
    s.DeletesHandled = handled;
    s.Path = path;
  });
}

void TRunProgress::HideWindow() {
  // The work is done: what remains is the hand-over.
  Publish([](TRunProgressState& s) { s.Hidden = true; }, false);
  if (hide_) hide_();
}
