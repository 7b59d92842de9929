/*
 * Derives the file names, the claim name and the argument texts of the hand-over from the running
 * program's path and arguments. The processes' paths differ only in the extension, so each one
 * computes the same names for itself. The switch is filtered out of the arguments passed on and
 * put in front again for the new program alone.
 */
#include "client/live_update_files.h"

#include <cstdint>

#include "system/command_line_quoting.h"
#include "system/paths.h"
#include "system/text.h"

TLiveUpdateFiles LiveUpdateFiles(std::string_view ownProgramPath) {
  TLiveUpdateFiles files;
  files.Program = ChangeExt(ownProgramPath, "exe");
  files.Update = ChangeExt(ownProgramPath, "~~UPD~~");
  files.SwapCopy = ChangeExt(ownProgramPath, "UPD_DOIT");
  files.OldProgram = ChangeExt(ownProgramPath, "UPD_OLD");
  return files;
}

std::string SwapClaimName(std::string_view programPath) {
  // Object names may not hold backslashes, so the path goes in as a hash (64-bit FNV-1a).
  uint64_t hash = 14695981039346656037ull;
  // Upper case first, so that spellings differing only in case claim the same name.
  for (const char c : UpperCaseCz(programPath)) {
    // Without the cast a negative char would sign-extend into the hash's upper bits.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static const char digits[] = "0123456789ABCDEF";
  std::string name = "Local\\KvelaClient.LiveUpdate.";
  // Shifts 60 down to 0 give 16 digits, leading zeros included.
  for (int shift = 60; shift >= 0; shift -= 4) name += digits[(hash >> shift) & 0xF];
  return name;
}

bool IsSwapCopyPath(std::string_view ownProgramPath) {
  std::string extension = ExtractExt(ownProgramPath);
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension == "UPD_DOIT";
}

bool IsAfterLiveUpdateSwitch(std::string_view argument) {
  // The whole argument must match, in any case: "/afterliveupdate1" is passed on as an ordinary
  // one.
  const std::string lower = LowerCaseCz(argument);
  return lower == "/afterliveupdate" || lower == "-afterliveupdate" || lower == "--afterliveupdate";
}

bool HasAfterLiveUpdateSwitch(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (IsAfterLiveUpdateSwitch(argument)) return true;
  return false;
}

std::string PassedOnArguments(const std::vector<std::string>& arguments) {
  std::string text;
  bool first = true;
  for (const std::string& argument : arguments) {
    if (IsAfterLiveUpdateSwitch(argument)) continue;
    if (!first) text += ' ';
    text += QuotedArgument(argument);
    first = false;
  }
  return text;
}

std::string NewProgramParameters(std::string_view passedOn) {
  // No blank after the switch when nothing follows it; nothing of the arguments is trimmed away.
  if (passedOn.empty()) return "/afterliveupdate";
  return "/afterliveupdate " + std::string(passedOn);
}
