#pragma once
// One network file that the run could not copy, and why.
#include <cstdint>
#include <string>

struct TCopyFailure {
  std::wstring Path;   // the local file that was to be written, as the user knows it (no "\\?\")
  uint32_t Error = 0;  // the platform's error code of the failed step
};
