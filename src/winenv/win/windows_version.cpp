#include "winenv/win/windows_version.h"

#include "winenv/win/windows_version_facts.h"
#include "winenv/windows_version.h"

uint8_t ComputeWindowsVersionClass() noexcept {
  try {
    return ClassifyWindowsVersion(QueryWindowsVersionFacts());
  } catch (...) {
    return wvUnknown;  // out of memory while gathering the texts
  }
}

void InitWindowsVersionClass() noexcept { (void)WindowsVersionClass(); }

uint8_t WindowsVersionClass() noexcept {
  // The one process-wide value of the program: set on first use, never changed.
  static const uint8_t versionClass = ComputeWindowsVersionClass();
  return versionClass;
}
