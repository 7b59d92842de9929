/*
 * Checks a program path and builds the command line from it. The tests and ReduceBackslashes work
 * on text alone, without asking the file system, and ProcessCommandLine does not repeat the
 * checks, so a caller has to make them first.
 */
#include "process/process_command_line.h"

#include "process/command_line_quoting.h"
#include "paths/paths.h"
#include "text/text.h"

namespace {

constexpr std::string_view::size_type kMaxProgramPath = 255;

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

bool IsPackagePath(std::string_view program) { return Trim(AsciiUpper(ExtractExt(program))) == "MSI"; }

std::string ReduceBackslashes(std::string_view path) {
  std::string reduced;
  reduced.reserve(path.size());
  std::string_view::size_type pos = 0;
  if (path.substr(0, 2) == "\\\\") {
    reduced = "\\\\";
    // The whole leading run is skipped, as its pair is already written: "\\\srv\\a" becomes
    // "\\srv\a", and a path of nothing but backslashes becomes "\\".
    pos = path.find_first_not_of('\\');
    if (pos == std::string_view::npos) return reduced;
  }
  for (; pos < path.size(); ++pos) {
    if (path[pos] == '\\' && !reduced.empty() && reduced.back() == '\\') continue;
    reduced += path[pos];
  }
  return reduced;
}

bool IsStartablePath(std::string_view path) {
  return !path.empty() && path.size() <= kMaxProgramPath && !HasQuoteOrControl(path);
}

std::string ProcessCommandLine(std::string_view program, std::string_view parameters) {
  // Always, because an unquoted path without blanks would be left to the platform's own splitting
  // rules.
  std::string line = QuotedArgument(program, TQuoting::Always);
  if (!parameters.empty()) {
    line += ' ';
    line += parameters;
  }
  return line;
}
