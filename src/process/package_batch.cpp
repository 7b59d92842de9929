/*
 * Composes the name and the text of a temporary batch file as plain strings; nothing is written or
 * started here. CanStartFromBatch has to be asked before PackageBatchText, which puts the
 * parameters on the start line as they come.
 */
#include "process/package_batch.h"

#include <cstdio>

#include "paths/paths.h"
#include "process/process_command_line.h"

namespace {

// A path inside double quotes on a batch line: "%" would still start a variable, so it is doubled.
std::string QuotedBatchPath(std::string_view path) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace

uint32_t MillisecondsOfDay(const TLocalTime& now) noexcept {
  // The last millisecond of a day gives 86399999, or "05265BFF" in the file name, so 32 bits are
  // enough.
  return static_cast<uint32_t>((now.Hour * 3600 + now.Minute * 60 + now.Second) * 1000 + now.Millisecond);
}

std::string PackageBatchName(std::string_view folder, std::string_view ownProgramPath, uint32_t stamp,
                             unsigned attempt) {
  // Eight digits and the terminating zero.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(stamp));
  std::string name = AddBackslash(folder);
  name += ExtractBareName(ownProgramPath);
  name += '-';
  name += hex;
  if (attempt > 0) {
    name += '-';
    name += std::to_string(attempt);
  }
  name += ".cmd";
  return name;
}

bool CanStartFromBatch(std::string_view program, std::string_view parameters) {
  // The length 3 is given because the code-0 character would otherwise end the literal early.
  return IsStartablePath(program) && parameters.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string PackageBatchText(std::string_view program, std::string_view parameters, ShowMode showMode,
                             bool waitForExit, std::string_view batchPath) {
  std::string start = "start \"\" ";
  if (showMode == ShowMode::Maximized) start += "/MAX ";
  // "start" has no switch for a hidden window, so Hidden is started minimized.
  if (showMode == ShowMode::Minimized || showMode == ShowMode::Hidden) start += "/MIN ";
  if (waitForExit) start += "/WAIT ";
  start += QuotedBatchPath(program);
  if (!parameters.empty()) {
    start += ' ';
    start += parameters;
  }
  std::string text = "@ECHO OFF\r\n";
  text += start;
  // The interpreter reads a batch file line by line, so the file can delete itself here; with
  // /WAIT that happens only after the program has ended.
  text += "\r\ndel ";
  text += QuotedBatchPath(batchPath);
  text += "\r\n\r\n";
  return text;
}
