#pragma once
// The progress window's texts and bars as last shown, so that a refresh touches only the controls
// whose value changed. How often the window refreshes is its timer's business: what it ends with is
// always exact.
#include <cstdint>
#include <string>
#include <string_view>

// What the progress window shows while it works.
struct TProgressValues {
  std::string Path;         // PathEdit: the path being handled
  int32_t FileBar = 0;      // FileCountBar
  int32_t DataBar = 0;      // DataSizeBar
  std::string FilesLeft;    // FilesLeftEdit
  std::string BytesLeft;    // BytesLeftEdit
  std::string CurrentSize;  // CurrentSizeEdit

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
  explicit TProgressUpdates(IProgressSink& sink) noexcept;
  TProgressUpdates(const TProgressUpdates&) = delete;
  TProgressUpdates& operator=(const TProgressUpdates&) = delete;

  // The values to show next; nothing is shown yet.
  [[nodiscard]] TProgressValues& Pending() noexcept { return pending_; }
  [[nodiscard]] const TProgressValues& Shown() const noexcept { return shown_; }

  // Shows the pending values that differ from the shown ones.
  void Flush();
  // Makes these the pending values and shows every field, whatever was shown before: for a control
  // state set anew (a panel opened or closed).
  void ShowAll(const TProgressValues& values);

private:
  IProgressSink& sink_;
  TProgressValues pending_;
  TProgressValues shown_;
};
