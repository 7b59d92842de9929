#include "fs/substitute_drives.h"

#include <string_view>

#include "process/command_line_quoting.h"
#include "text/text.h"

namespace {

// The subst command runs on its own; its effect is polled this often and this many times.
constexpr uint32_t kPollMilliseconds = 500;
constexpr int kPollAttempts = 10;

// The device table writes a folder mapping as an object-manager path of the folder.
constexpr std::string_view kSubstPrefix = "\\??\\";

// Polls until ready() holds; false when it never did.
template <typename Ready>
bool WaitUntil(IDriveSystem& drives, Ready ready) {
  for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
    drives.Sleep(kPollMilliseconds);
    if (ready()) return true;
  }
  return false;
}

const char* KindDescription(uint32_t kind) noexcept {
  switch (kind) {
    case DriveKindRemovable: return "USB";
    case DriveKindFixed: return "HDD";
    case DriveKindNetwork: return "LAN";
    case DriveKindCdDvd: return "CD/DVD";
    case DriveKindRamDisk: return "RAM";
    case DriveKindSubst: return "SUBST";
    default: return "";
  }
}

}  // namespace

std::optional<char> DriveLetter(char letter) noexcept {
  if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
  if (letter >= 'A' && letter <= 'Z') return letter;
  return std::nullopt;
}

TDriveTarget QueryDriveTarget(IDriveSystem& drives, char letter) {
  TDriveTarget result;
  const std::optional<char> drive = DriveLetter(letter);
  if (!drive) return result;
  const std::optional<std::string> answer = drives.DosDeviceTarget(*drive);
  if (!answer) return result;
  // Only the first name of the answer counts, and only a leading prefix marks a folder mapping: a
  // "\??\" further inside belongs to some other device's name.
  std::string_view first(*answer);
  first = first.substr(0, first.find('\0'));
  if (first.substr(0, kSubstPrefix.size()) == kSubstPrefix) {
    first.remove_prefix(kSubstPrefix.size());
    result.IsSubst = true;
  }
  result.Target = Trim(first);
  return result;
}

uint32_t DriveKind(IDriveSystem& drives, char letter) {
  const std::optional<char> drive = DriveLetter(letter);
  if (!drive) return DriveKindNone;
  const uint32_t type = drives.DriveType(*drive);
  if (type == 1) return DriveKindNone;  // no root folder
  if (type == DriveKindFixed || type == DriveKindRamDisk) {
    const TDriveTarget target = QueryDriveTarget(drives, *drive);
    if (target.IsSubst && !target.Target.empty()) return DriveKindSubst;
  }
  return type;
}

bool CanOpenDriveRoot(IDriveSystem& drives, char letter) {
  const std::optional<char> drive = DriveLetter(letter);
  return drive && drives.CanEnterRoot(*drive);
}

std::optional<std::string> SubstMapArguments(char letter, const std::string& folder) {
  const std::optional<char> drive = DriveLetter(letter);
  if (!drive || folder.empty() || folder.front() == '/') return std::nullopt;
  if (HasQuoteOrControl(folder)) return std::nullopt;
  return std::string(1, *drive) + ": " + QuotedArgument(folder, TQuoting::Always);
}

namespace {

// The one spelling of a folder path that SubstMapsFolder compares.
std::string FolderKey(std::string_view path) {
  std::string key(path);
  for (char& c : key)
    if (c == '/') c = '\\';
  if (key.starts_with("\\\\?\\")) key.erase(0, 4);
  // Both the long-path form and the device table's entry write a share as "UNC\server\share".
  if (key.size() >= 4 && UpperCaseCz(key.substr(0, 4)) == "UNC\\") key.replace(0, 4, "\\\\");
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return UpperCaseCz(key);
}

}  // namespace

bool SubstMapsFolder(const TDriveTarget& target, const std::string& folder) {
  if (!target.IsSubst || target.Target.empty()) return false;
  const std::string key = FolderKey(folder);
  return !key.empty() && FolderKey(target.Target) == key;
}

std::optional<std::string> SubstRemoveArguments(char letter) {
  const std::optional<char> drive = DriveLetter(letter);
  if (!drive) return std::nullopt;
  return std::string(1, *drive) + ": /d";
}

char CreateSubst(IDriveSystem& drives, const std::string& folder) noexcept {
  try {
    for (char letter = 'F'; letter <= 'Z'; ++letter) {
      if (DriveKind(drives, letter) != DriveKindNone) continue;
      // Only the first free letter is tried: a mapping that does not come up there is not expected
      // to come up on the next one.
      return RunSubst(drives, letter, folder) ? letter : '\0';
    }
  } catch (...) {
  }
  return '\0';
}

bool RunSubst(IDriveSystem& drives, char letter, const std::string& folder) noexcept {
  try {
    const std::optional<std::string> arguments = SubstMapArguments(letter, folder);
    if (!arguments) return false;
    // A root that can be entered belongs to a drive the type query did not see.
    if (CanOpenDriveRoot(drives, letter)) return false;
    if (!drives.StartSubst(*arguments)) return false;
    // Only the device table tells what the letter maps; the drive type or an open root would also
    // be there for a letter someone else took meanwhile, and files copied through it would go there.
    return WaitUntil(drives, [&] { return SubstMapsFolder(QueryDriveTarget(drives, letter), folder); });
  } catch (...) {
    return false;
  }
}

bool RemoveSubst(IDriveSystem& drives, char letter) noexcept {
  try {
    const std::optional<std::string> arguments = SubstRemoveArguments(letter);
    if (!arguments) return false;
    if (!drives.StartSubst(*arguments)) return false;
    return WaitUntil(drives, [&] { return DriveKind(drives, letter) == DriveKindNone; });
  } catch (...) {
    return false;
  }
}

std::string ListDrives(IDriveSystem& drives, std::vector<std::string>* lines) {
  if (lines != nullptr) lines->clear();
  std::string letters;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const uint32_t kind = DriveKind(drives, letter);
    if (kind == DriveKindNone) continue;
    letters += letter;
    if (lines != nullptr) lines->push_back(std::string(1, letter) + ":\\   " + KindDescription(kind));
  }
  return letters;
}
