/*
 * Appends time-stamped lines to the update log and keeps its size in check. Both WriteUpdateLog
 * forms only work out the log's path from the program's and pass on to WriteUpdateLogAt, which
 * halves a log that is too big and then appends.
 */
#include "client/core/update_log.h"

#include "paths/paths.h"
#include "text/text_lines.h"

std::string UpdateLogLine(const TLocalTime& now, const std::string& text) {
  return FormatDatePicture("dd.mm.yyyy", now) + " " + FormatTimePicture("hh:mm:ss", now) + " | " + text;
}

namespace {

// Keeps the newer half of the lines. The rewrite goes through a temporary file, so a failure
// leaves the log as it was.
void HalveLog(IFileStore& files, const std::string& logPath) {
  std::string bytes;
  if (files.ReadAll(logPath, bytes) != TReadResult::Ok) return;
  std::vector<std::string> lines = SplitLines(bytes);
  // Frees the raw text before the lines are joined again, so that a big log is not held in memory
  // once more.
  bytes.clear();
  bytes.shrink_to_fit();
  // The division rounds down: of 5 lines the first 2 go and 3 stay.
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2));
  (void)files.ReplaceAll(logPath, JoinLines(lines));
}

}  // namespace

void WriteUpdateLog(IClientEnvironment& env, const std::string& text) {
  WriteUpdateLogAt(env.Files(), ChangeExt(env.OwnProgramPath(), "log"), env.Now(), text);
}

void WriteUpdateLog(IFileStore& files, const std::string& ownProgramPath, const TLocalTime& now,
                    const std::string& text) {
  WriteUpdateLogAt(files, ChangeExt(ownProgramPath, "log"), now, text);
}

void WriteUpdateLogAt(IFileStore& files, const std::string& logPath, const TLocalTime& now, const std::string& text) {
  // The size is tested before the append, so the log may pass the limit by the line just added.
  if (files.Size(logPath) > UpdateLogLimit) HalveLog(files, logPath);
  (void)files.Append(logPath, UpdateLogLine(now, text) + "\r\n");
}

std::string LogValue(std::string value) {
  for (char& c : value) {
    // Without the cast, where char is signed, letters above 127 would be negative and turn into
    // blanks too.
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return "\"" + value + "\"";
}
