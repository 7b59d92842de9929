/*
 * Turns a run's copy failures into update log lines. CopyFailureLines builds the texts through
 * FailureLine, which has HoldersText look up the processes only when the error code says the file
 * was in use; LogCopyFailures then writes them in order.
 */
#include "client/mirror/copy_failure_log.h"

#include "client/core/update_log.h"

namespace {

std::string HolderText(const TFileHolder& holder, ISystemText& text) {
  const std::string id = "PID " + std::to_string(holder.ProcessId);
  // A holder without a name is still listed by its process id, as "PID 4120".
  if (holder.Name.empty()) return id;
  return LogValue(text.Ansi(holder.Name)) + " (" + id + ")";
}

std::string HoldersText(const std::wstring& path, ISystemText& text, IFileHolders& holders) {
  std::vector<TFileHolder> found;
  // Tested before the empty list, so that a failed look-up is not reported as a file without
  // holders.
  if (!holders.Find(path, found)) return "holder look-up failed";
  if (found.empty()) return "holder not found";
  std::string result = "held by ";
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (i > 0) result += ", ";
    result += HolderText(found[i], text);
  }
  return result;
}

std::string FailureLine(const TCopyFailure& failure, ISystemText& text, IFileHolders& holders) {
  std::string line = "Copy failed: " + LogValue(text.Ansi(failure.Path));
  // Code 0 means success to the platform, so its message would mislead here.
  if (failure.Error == 0) return line;
  line += " <> " + LogValue(text.ErrorText(failure.Error));
  if (failure.Error == ErrorSharingViolation || failure.Error == ErrorLockViolation) {
    line += " <> " + HoldersText(failure.Path, text, holders);
  }
  return line;
}

}  // namespace

std::vector<std::string> CopyFailureLines(const std::vector<TCopyFailure>& failures, ISystemText& text,
                                          IFileHolders& holders) {
  std::vector<std::string> lines;
  // With 25 failures, 20 get a line and the last line counts 5; with exactly 20 there is no count
  // line.
  const std::size_t listed = failures.size() < CopyFailuresListed ? failures.size() : CopyFailuresListed;
  lines.reserve(listed + 1);
  for (std::size_t i = 0; i < listed; ++i) lines.push_back(FailureLine(failures[i], text, holders));
  if (failures.size() > listed) {
    lines.push_back("Copy failed, more files: " + LogValue(std::to_string(failures.size() - listed)));
  }
  return lines;
}

void LogCopyFailures(IClientEnvironment& env, const std::vector<TCopyFailure>& failures, ISystemText& text,
                     IFileHolders& holders) {
  for (const std::string& line : CopyFailureLines(failures, text, holders)) WriteUpdateLog(env, line);
}
