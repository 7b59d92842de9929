/*
 * Reads the rig's settings from four environment variables once, in the constructor; the other
 * methods only join paths below the two roots or read the log. A setup that cannot be used leaves
 * its reason in problem_, so a caller checks Problem() before relying on the rest.
 */
#include "client/slow/slow_share.h"

#include <windows.h>

#include <cstdlib>
#include <sstream>

#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"
#include "text/win/ansi.h"

namespace {

std::string Variable(const wchar_t* name) {
  wchar_t value[4096] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, 4096);
  // A result of 4096 or more is the size the value would have needed, not a length within the
  // buffer, so an overlong value reads as empty, just like an unset one.
  return length > 0 && length < 4096 ? WideToUtf8(std::wstring_view(value, length)) : std::string();
}

std::wstring Below(const std::wstring& root, std::wstring_view relative) {
  return relative.empty() ? root : root + L"\\" + std::wstring(relative);
}

}  // namespace

SlowShare::SlowShare() {
  const std::string exported = Variable(L"KVELA_SLOW_EXPORT");
  const std::string log = Variable(L"KVELA_SLOW_LOG");
  unc_ = Utf8ToWide(Variable(L"KVELA_SLOW_UNC"));
  // An unset delay becomes 0 and is not reported as a problem, unlike the three values tested
  // below.
  delayMs_ = std::atoi(Variable(L"KVELA_SLOW_DELAY_MS").c_str());
  if (exported.empty() || log.empty() || unc_.empty()) {
    problem_ = "no slow share: these tests run inside scripts/lib/slow-link-rig (ctest starts it; see tests/CMakeLists.txt)";
    return;
  }
  served_ = WindowsPathFromHost(exported);
  log_ = WindowsPathFromHost(log);
  if (GetFileAttributesW(unc_.c_str()) == INVALID_FILE_ATTRIBUTES) {
    problem_ = "the slow share " + WideToUtf8(unc_) + " does not answer (error " + std::to_string(GetLastError()) + ")";
  }
}

std::wstring SlowShare::Unc(std::wstring_view relative) const { return Below(unc_, relative); }

std::wstring SlowShare::Served(std::wstring_view relative) const { return Below(served_, relative); }

std::vector<std::string> SlowShare::RoundTrips() const {
  std::vector<std::string> lines;
  // The log is read again on each call, so a later call also sees newer lines; an unreadable log
  // gives the same empty list as no round trips.
  std::istringstream text(ReadFileBytes(log_).value_or(""));
  for (std::string line; std::getline(text, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}
