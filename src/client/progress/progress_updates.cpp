/*
 * Compares the pending values with those last shown and hands the sink only the fields that
 * differ, as bits; when nothing differs the sink is not called at all.
 */
#include "client/progress/progress_updates.h"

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

TProgressUpdates::TProgressUpdates(IProgressSink& sink) noexcept : sink_(sink) {}

void TProgressUpdates::Flush() {
  const unsigned fields = ChangedFields(shown_, pending_);
  if (fields == 0) return;
  // Updated before the call, so the sink reads the new values and the next Flush sends a field
  // only if it has changed again.
  shown_ = pending_;
  sink_.ShowProgress(shown_, fields);
}

void TProgressUpdates::ShowAll(const TProgressValues& values) {
  pending_ = values;
  shown_ = values;
  sink_.ShowProgress(shown_, AllProgressFields);
}
