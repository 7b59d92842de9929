#include "client/core/app_command.h"

#include "text/text.h"

namespace {

// Position of the first ".exe": lower case first; any letter case when there is none, so that
// "KvelaGen.EXE" still splits (callers append the program to a folder).
std::string::size_type FindExe(const std::string& command) {
  auto pos = command.find(".exe");
  if (pos != std::string::npos) return pos;
  const std::string upper = UpperCaseCz(command);
  return upper.find(".EXE");
}

}  // namespace

void SplitAppCommand(const std::string& command, std::string& program, std::string& parameters) {
  const auto pos = FindExe(command);
  if (pos == std::string::npos) {
    program = Trim(command);
    parameters.clear();
    return;
  }
  program = Trim(std::string_view(command).substr(0, pos + 4));
  // The one character after ".exe" is the separator and is skipped.
  const auto rest = pos + 5;
  parameters = rest < command.size() ? Trim(std::string_view(command).substr(rest)) : std::string();
}
