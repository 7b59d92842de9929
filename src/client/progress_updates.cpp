/*
 * Gathers changes in the pending values and sends the sink just the fields that differ from those
 * last shown; a change held back by Offer stays pending until a later Offer or Flush.
 */
#include "client/progress_updates.h"

namespace {

unsigned ChangedFields(const TProgressValues& shown, const TProgressValues& pending) {
  unsigned fields = 0;
  if (shown.Path != pending.Path) fields |= PathField;
  if (shown.FileBar != pending.FileBar) fields |= FileBarField;
  if (shown.DataBar != pending.DataBar) fields |= DataBarField;
  if (shown.FilesLeft != pending.FilesLeft) fields |= FilesLeftField;
  if (shown.BytesLeft != pending.BytesLeft) fields |= BytesLeftField;
  if (shown.CurrentSize != pending.CurrentSize) fields |= CurrentSizeField;
  return fields;
}

}  // namespace

TProgressUpdates::TProgressUpdates(IProgressSink& sink, uint32_t intervalMs) noexcept
    : sink_(sink), intervalMs_(intervalMs) {}

void TProgressUpdates::Offer(uint64_t nowMs, bool now) {
  // A clock that went back counts as due, so that a wrong clock can only cost redraws.
  if (now || !everShown_ || nowMs < lastShownMs_ || nowMs - lastShownMs_ >= intervalMs_) Flush(nowMs);
}

void TProgressUpdates::Flush(uint64_t nowMs) {
  const unsigned fields = ChangedFields(shown_, pending_);
  // Returning before the time is noted keeps an empty flush from delaying the next real change.
  if (fields == 0) return;
  shown_ = pending_;
  lastShownMs_ = nowMs;
  everShown_ = true;
  sink_.ShowProgress(shown_, fields);
}

void TProgressUpdates::ShowAll(const TProgressValues& values, uint64_t nowMs) {
  // Without this, the next Flush would put the older pending values back.
  pending_ = values;
  shown_ = values;
  lastShownMs_ = nowMs;
  everShown_ = true;
  sink_.ShowProgress(shown_, AllProgressFields);
}
