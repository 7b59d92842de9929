#pragma once
// Holds back the progress window's text and bar updates so that a run over thousands of small files
// redraws the window a few dozen times a second instead of once per file, and shows the latest
// values whenever it is asked to flush: what the window ends with is always exact.
#include <cstdint>
#include <string>
#include <string_view>

// What the progress window shows while it works.
struct TProgressValues {
  std::string Path;         // RmtDir: the path being handled
  int32_t FileBar = 0;      // PB1
  int32_t DataBar = 0;      // PB2
  std::string FilesLeft;    // Edit1
  std::string BytesLeft;    // Edit2
  std::string CurrentSize;  // Edit3

  friend bool operator==(const TProgressValues&, const TProgressValues&) = default;
};

// The fields of TProgressValues, as bits.
enum TProgressField : unsigned {
  PathField = 1u << 0,
  FileBarField = 1u << 1,
  DataBarField = 1u << 2,
  FilesLeftField = 1u << 3,
  BytesLeftField = 1u << 4,
  CurrentSizeField = 1u << 5,
  AllProgressFields = (1u << 6) - 1,
};

// Where the values go: the window's controls.
class IProgressSink {
public:
  virtual ~IProgressSink() = default;
  // Shows the fields named by the bits of `fields`, taking them from `values`.
  virtual void ShowProgress(const TProgressValues& values, unsigned fields) = 0;
};

class TProgressUpdates {
public:
  // Shows at most once per interval unless flushed.
  TProgressUpdates(IProgressSink& sink, uint32_t intervalMs) noexcept;
  TProgressUpdates(const TProgressUpdates&) = delete;
  TProgressUpdates& operator=(const TProgressUpdates&) = delete;

  // The values to show next; nothing is shown yet.
  [[nodiscard]] TProgressValues& Pending() noexcept { return pending_; }
  [[nodiscard]] const TProgressValues& Shown() const noexcept { return shown_; }

  // Shows the pending values that differ from the shown ones when the last showing lies at least
  // the interval back (or there was none), or at once when `now` is set. nowMs is a steady clock.
  void Offer(uint64_t nowMs, bool now = false);
  // Shows the pending values that differ from the shown ones.
  void Flush(uint64_t nowMs);
  // Makes these the pending values and shows every field, whatever was shown before: for a control
  // state set anew (a panel opened or closed).
  void ShowAll(const TProgressValues& values, uint64_t nowMs);

private:
  IProgressSink& sink_;
  uint32_t intervalMs_;
  TProgressValues pending_;
  TProgressValues shown_;
  uint64_t lastShownMs_ = 0;
  bool everShown_ = false;
};
