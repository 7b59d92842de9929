#include "client/mirror/progress_counters.h"

#include <algorithm>
#include <cmath>

#include "text/text.h"

std::string FormatByteCount(int64_t value) {
  // The magnitude as unsigned, so that the most negative value has one too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits;
  int inGroup = 0;
  do {
    if (inGroup == 3) {
      digits += ' ';
      inGroup = 0;
    }
    digits += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++inGroup;
  } while (magnitude != 0);
  if (value < 0) digits += '-';
  std::reverse(digits.begin(), digits.end());
  return PadLeft(digits, 15);
}

TCopyProgress::TCopyProgress(int32_t filesToCopy, int64_t bytesToCopy) noexcept
    : filesToCopy_(filesToCopy), bytesToCopy_(bytesToCopy), filesLeft_(std::max(filesToCopy, 0)) {}

void TCopyProgress::BeginFile(int64_t size) noexcept {
  currentSize_ = size;
  bytesDone_ += size;
}

void TCopyProgress::EndFile() noexcept {
  ++filesDone_;
  filesLeft_ = std::max(filesLeft_ - 1, 0);
}

int32_t TCopyProgress::DataBar() const noexcept {
  // The product first, so that a share that lands on a half step stays exactly a half.
  double bar = 0;
  if (bytesToCopy_ > 0) {
    bar = DataBarMaximum * static_cast<double>(bytesDone_) / static_cast<double>(bytesToCopy_);
  } else if (filesToCopy_ > 0) {
    bar = DataBarMaximum * static_cast<double>(filesDone_) / static_cast<double>(filesToCopy_);
  }
  // nearbyint rounds halves to even in the default rounding mode.
  bar = std::nearbyint(bar);
  return static_cast<int32_t>(std::clamp(bar, 0.0, static_cast<double>(DataBarMaximum)));
}

std::string TCopyProgress::FilesLeftText() const { return CenterText(std::to_string(filesLeft_), 8); }
