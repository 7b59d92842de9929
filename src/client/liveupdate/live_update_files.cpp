/*
 * Derives the file names of a live update from the running program's path, and builds and reads
 * the command lines its processes hand on. The functions share no state. A parent puts its
 * signal's token into SwapCopyParameters or NewProgramParameters, and the child takes it out again
 * with ReadyTokenIn. PassedOnArguments drops both switches first, so each hand-over adds its own
 * and none pile up.
 */
#include "client/liveupdate/live_update_files.h"

#include <cstdint>

#include "fs/shared_file_names.h"
#include "process/command_line_quoting.h"
#include "paths/paths.h"
#include "text/text.h"

namespace {

constexpr std::string_view kReadyName = "liveupdateready:";
constexpr std::size_t kMaxTokenLength = 64;

// The argument without its leading "/", "-" or "--" when it is one of ours; empty otherwise.
std::string SwitchBody(std::string_view argument) {
  std::string lower = LowerCaseCz(argument);
  // The double hyphen is tested first; the single-character test would leave "-liveupdateready:"
  // of it, which matches nothing.
  if (lower.rfind("--", 0) == 0) return lower.substr(2);
  if (!lower.empty() && (lower[0] == '/' || lower[0] == '-')) return lower.substr(1);
  return std::string();
}

// The token becomes part of an event name, where a backslash would separate a namespace.
bool IsTokenCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

std::string Joined(std::string text, std::string_view more) {
  if (!more.empty()) {
    if (!text.empty()) text += ' ';
    text += more;
  }
  return text;
}

}  // namespace

TLiveUpdateFiles LiveUpdateFiles(std::string_view ownProgramPath) {
  TLiveUpdateFiles files;
  // The swap copy derives the same five names as the program, since only the extension changes:
  // "client.UPD_DOIT" gives "client.exe" here.
  files.Program = ChangeExt(ownProgramPath, "exe");
  files.Update = ChangeExt(ownProgramPath, SharedFile::UpdateExt);
  files.SwapCopy = ChangeExt(ownProgramPath, SharedFile::SwapCopyExt);
  files.OldProgram = ChangeExt(ownProgramPath, SharedFile::OldProgramExt);
  files.Rejected = ChangeExt(ownProgramPath, SharedFile::RejectedExt);
  return files;
}

std::string SwapClaimName(std::string_view programPath) {
  // Object names may not hold backslashes, so the path goes in as a hash (64-bit FNV-1a).
  uint64_t hash = 14695981039346656037ull;
  for (const char c : UpperCaseCz(programPath)) {
    // Without the cast a signed char above 0x7F would be sign-extended and flip the upper 56 bits
    // too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static const char digits[] = "0123456789ABCDEF";
  std::string name = "Global\\KvelaClient.LiveUpdate.";
  // Sixteen digits from the top four bits down, leading zeros kept, so the name's length is fixed.
  for (int shift = 60; shift >= 0; shift -= 4) name += digits[(hash >> shift) & 0xF];
  return name;
}

bool IsSwapCopyPath(std::string_view ownProgramPath) {
  std::string extension = ExtractExt(ownProgramPath);
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension == SharedFile::SwapCopyExt;
}

bool IsAfterLiveUpdateSwitch(std::string_view argument) {
  const std::string lower = LowerCaseCz(argument);
  return lower == "/afterliveupdate" || lower == "-afterliveupdate" || lower == "--afterliveupdate";
}

bool HasAfterLiveUpdateSwitch(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (IsAfterLiveUpdateSwitch(argument)) return true;
  return false;
}

bool IsReadySwitch(std::string_view argument) { return SwitchBody(argument).rfind(kReadyName, 0) == 0; }

std::string ReadySwitch(std::string_view token) { return "/" + std::string(kReadyName) + std::string(token); }

// The token is cut off by its length, counted from the end: "/LiveUpdateReady:1A-2" has a body of
// 20 characters, less 16 for the name leaves 4, so "1A-2". This needs LowerCaseCz to keep the
// length.
std::string ReadyTokenIn(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (!IsReadySwitch(argument)) continue;
    // The token as written: the letter case of the switch does not matter, the token's does.
    const std::string token = argument.substr(argument.size() - (SwitchBody(argument).size() - kReadyName.size()));
    // A malformed first token ends the search; a later ready switch is not tried.
    if (token.empty() || token.size() > kMaxTokenLength) return std::string();
    for (const char c : token)
      if (!IsTokenCharacter(c)) return std::string();
    return token;
  }
  return std::string();
}

std::string PassedOnArguments(const std::vector<std::string>& arguments) {
  std::string text;
  bool first = true;
  for (const std::string& argument : arguments) {
    if (IsAfterLiveUpdateSwitch(argument) || IsReadySwitch(argument)) continue;
    // Depends on what was kept, not on the position, so a dropped switch in front leaves no
    // leading blank.
    if (!first) text += ' ';
    text += QuotedArgument(argument);
    first = false;
  }
  return text;
}

std::string SwapCopyParameters(std::string_view token, std::string_view passedOn) {
  return Joined(ReadySwitch(token), passedOn);
}

std::string NewProgramParameters(std::string_view token, std::string_view passedOn) {
  // Nothing of the arguments is trimmed away.
  return Joined(Joined("/afterliveupdate", ReadySwitch(token)), passedOn);
}
