/*
 * Cuts and joins 8-bit paths as plain text and completes partial ones. ExtractDir and ExtractName
 * share one search for the last delimiter, where a colon counts too, so "C:a.txt" splits after the
 * drive. ExpandPath sorts a path by how it begins and takes what it lacks from the ICurrentFolders
 * it is given; "." and ".." names stay as they are.
 */
#include "paths/paths.h"

namespace {

// Last "\", "/", ":" or code-0 character; npos when there is none.
size_t LastDelimiter(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (IsSeparator(c) || c == ':' || c == '\0') return i - 1;
  }
  return std::string_view::npos;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// "C:" for "C:\Work", "\\srv\share" for "\\srv\share\x"; empty when the folder names no drive.
std::string DriveOf(const std::string& folder) {
  if (folder.size() >= 2 && folder[1] == ':') return folder.substr(0, 2);
  if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
    size_t pos = 2;
    int separators = 0;
    while (pos < folder.size()) {
      // For "\\srv\share\x" the scan starts at 2, meets separators at 5 and 11 and stops there,
      // leaving "\\srv\share"; without a second separator the whole folder is taken.
      if (IsSeparator(folder[pos]) && ++separators == 2) break;
      ++pos;
    }
    return folder.substr(0, pos);
  }
  return std::string();
}

std::string Join(const std::string& folder, std::string_view rest) {
  if (rest.empty()) return folder;
  return AddBackslash(folder) + std::string(rest);
}

}  // namespace

std::string AddBackslash(std::string_view path) {
  // An empty path stays empty: a lone backslash would mean the root of the current drive.
  if (path.empty() || IsSeparator(path.back())) return std::string(path);
  return std::string(path) + '\\';
}

std::wstring AddBackslashW(std::wstring_view path) {
  if (path.empty() || path.back() == L'\\') return std::wstring(path);
  return std::wstring(path) + L'\\';
}

// Takes off one separator at most, even that of a root: "C:\" becomes "C:", which is
// drive-relative, so a caller that must keep roots has to check first.
std::string RemoveBackslash(std::string_view path) {
  if (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

std::string ExtractDir(std::string_view path) {
  const size_t pos = LastDelimiter(path);
  if (pos == std::string_view::npos) return std::string();
  // Past this test pos is at least 1, which the look at pos - 1 below relies on.
  if (pos == 0) return std::string(path.substr(0, 1));
  if (path[pos] == ':') return std::string(path.substr(0, pos + 1));
  // A root keeps its backslash: "C:\a.txt" gives "C:\", while "C:\Work\a.txt" gives "C:\Work".
  if (IsSeparator(path[pos]) && path[pos - 1] == ':') return std::string(path.substr(0, pos + 1));
  return std::string(path.substr(0, pos));
}

std::string ExtractName(std::string_view path) {
  const size_t pos = LastDelimiter(path);
  if (pos == std::string_view::npos) return std::string(path);
  return std::string(path.substr(pos + 1));
}

std::string ExtractBareName(std::string_view path) {
  std::string name = ExtractName(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string ExtractExt(std::string_view path) {
  // The last dot may belong to a folder: for "C:\v1.2\app" the tail is "2\app", and its separator
  // shows that the name has no extension.
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return std::string();
  const std::string_view ext = path.substr(dot + 1);
  if (ext.find_first_of("\\/") != std::string_view::npos) return std::string();
  return std::string(ext);
}

std::string ChangeExt(std::string_view path, std::string_view extension) {
  if (path.empty()) return std::string();
  const size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && path.find_first_of("\\/", dot + 1) == std::string_view::npos)
    return std::string(path.substr(0, dot + 1)) + std::string(extension);
  return std::string(path) + '.' + std::string(extension);
}

std::string ExpandPath(std::string_view path, ICurrentFolders& folders) {
  if (path.substr(0, 2) == "\\\\") return std::string(path);  // "\\?\" and UNC paths
  const size_t colon = path.find(':');
  if (colon != std::string_view::npos && colon + 1 < path.size() && path[colon + 1] == '\\')
    return std::string(path);
  // With "D:\Data" current on that drive, "d:x.txt" gives "D:\Data\x.txt" and "d:" alone gives
  // "D:\Data".
  if (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]))
    return Join(folders.DriveCurrentFolder(AsciiUpper(path[0])), path.substr(2));
  if (path.empty()) return folders.CurrentFolder();
  // DriveOf ends without a separator, so "\x" under "C:\Work" becomes "C:\x".
  if (path[0] == '\\') return DriveOf(folders.CurrentFolder()) + std::string(path);
  return Join(folders.CurrentFolder(), path);
}
