#pragma once
// The numbers the progress window shows while files are copied: the two bar positions, the files and
// bytes still to go and the size of the current file, with their text forms.
#include <cstdint>
#include <string>

// The range of the data bar.
inline constexpr int32_t DataBarMaximum = 10000;

// The value in decimal digits grouped in threes from the right with one blank between the groups,
// right-aligned in 15 characters; a longer text is kept whole. A negative value keeps its sign in
// front of the first group.
[[nodiscard]] std::string FormatByteCount(int64_t value);

// The counters of one copy phase over the files and bytes the snapshot found to copy. Each file is
// begun (its size counts as done from then on) and then ended (it counts as one file done).
class TCopyProgress {
public:
  TCopyProgress(int32_t filesToCopy, int64_t bytesToCopy) noexcept;

  void BeginFile(int64_t size) noexcept;
  void EndFile() noexcept;

  [[nodiscard]] int32_t FilesToCopy() const noexcept { return filesToCopy_; }
  [[nodiscard]] int64_t BytesToCopy() const noexcept { return bytesToCopy_; }
  // Files ended so far: the file bar's position.
  [[nodiscard]] int32_t FilesDone() const noexcept { return filesDone_; }
  // Files still to go, never below 0.
  [[nodiscard]] int32_t FilesLeft() const noexcept { return filesLeft_; }
  // The sizes of the files begun so far, the current one included.
  [[nodiscard]] int64_t BytesDone() const noexcept { return bytesDone_; }
  [[nodiscard]] int64_t BytesLeft() const noexcept { return bytesToCopy_ - bytesDone_; }
  [[nodiscard]] int64_t CurrentSize() const noexcept { return currentSize_; }
  // The data bar's position, 0 to DataBarMaximum: the share of the bytes done, rounded to the
  // nearest step (halves to even). When there are files but no bytes to copy it follows the share of
  // the files done instead, so that it still moves to its end.
  [[nodiscard]] int32_t DataBar() const noexcept;

  // FilesLeftEdit: the files left, centred in 8 characters.
  [[nodiscard]] std::string FilesLeftText() const;
  // BytesLeftEdit: the bytes left.
  [[nodiscard]] std::string BytesLeftText() const { return FormatByteCount(BytesLeft()); }
  // CurrentSizeEdit: the current file's size.
  [[nodiscard]] std::string CurrentSizeText() const { return FormatByteCount(currentSize_); }

private:
  int32_t filesToCopy_;
  int64_t bytesToCopy_;
  int32_t filesDone_ = 0;
  int32_t filesLeft_;
  int64_t bytesDone_ = 0;
  int64_t currentSize_ = 0;
};
