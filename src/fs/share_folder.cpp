/*
 * Settles by the prefix alone what is a share or a device, and asks driveType only about a path
 * that starts with a letter and a colon.
 */
#include "fs/share_folder.h"

namespace {

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsShareFolder(std::string_view path, const std::function<uint32_t(char)>& driveType) {
  if (StartsWithFolded(path, "\\\\?\\UNC\\")) return true;
  // "\\?\Z:\data" goes on as "Z:\data" to the drive test.
  if (path.starts_with("\\\\?\\")) path.remove_prefix(4);
  else if (path.starts_with("\\\\.\\")) return false;  // a device
  else if (path.starts_with("\\\\")) return true;
  if (path.size() < 2 || path[1] != ':' || !IsDriveLetter(path[0])) return false;
  const char letter = path[0] >= 'a' ? static_cast<char>(path[0] - 'a' + 'A') : path[0];
  return driveType(letter) == NetworkDriveType;
}
