/*
 * Compares each argument with the wanted name after trimming and upper-casing both, so blanks and
 * letter case do not matter.
 */
#include "process/switches.h"

#include "text/text.h"

bool HasSwitchIn(const std::vector<std::string>& arguments, std::string_view name) {
  const std::string wanted = UpperCaseCz(Trim(name));
  for (const std::string& argument : arguments) {
    std::string arg = UpperCaseCz(Trim(argument));
    if (arg.size() > 255) arg.resize(255);
    if (arg.empty()) continue;
    // "--edit" loses one dash and then passes as "-edit"; an argument without a lead character is
    // skipped.
    if (arg.compare(0, 2, "--") == 0) arg.erase(0, 1);
    const char lead = arg[0];
    if (lead != '-' && lead != '/' && lead != '\\') continue;
    if (Trim(std::string_view(arg).substr(1)) == wanted) return true;
  }
  return false;
}
