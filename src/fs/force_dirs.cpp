#include "fs/force_dirs.h"

#include <string_view>

#include "paths/long_path.h"
#include "paths/paths.h"

namespace {

std::string WithoutOneSeparator(std::string_view path) {
  if (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

// Short paths the platform's way: the parent chain first, then the folder.
bool ForceShort(const std::string& path, IFolderMaker& folders) {
  const std::string p = WithoutOneSeparator(path);
  if (p.size() < 3 || folders.IsFolder(p)) return true;
  const std::string parent = ExtractDir(p);
  // A parent no shorter than the folder would never end (e.g. "\\\"); it cannot be made here.
  if (parent.size() >= p.size()) return false;
  if (!parent.empty() && !ForceShort(parent, folders)) return false;
  return folders.CreateDir(p) || folders.IsFolder(p);
}

bool IsDriveRoot(std::string_view path) noexcept { return path.size() == 3 && path[1] == ':' && path[2] == '\\'; }

bool IsBareServerName(std::string_view path) noexcept {
  return path.substr(0, 2) == "\\\\" && path.find('\\', 2) == std::string_view::npos;
}

}  // namespace

bool ForceDirs(const std::string& path, IFolderMaker& folders) {
  std::string_view p = path;
  // The prefix goes: the platform's folder test and the parent chain work on plain paths, and the
  // creation adds it back where the length needs it. "\\?\UNC\server\share" is "\\server\share".
  const bool unc = p.substr(0, 8) == "\\\\?\\UNC\\";
  if (p.substr(0, 4) == "\\\\?\\") p.remove_prefix(unc ? 8 : 4);
  if (p.empty()) return true;
  const std::string rest = unc ? "\\\\" + std::string(p) : std::string(p);
  if (rest.size() <= kLongPathLimit && ForceShort(rest, folders)) return true;
  if (IsDriveRoot(rest) || IsBareServerName(rest) || folders.DirExists(rest)) return true;
  const std::string parent = ExtractDir(rest);
  if (parent.empty() || parent.size() >= rest.size()) return false;
  // The folder may exist when create fails: a trailing separator names the parent's new folder
  // again, or another program made it meanwhile.
  return ForceDirs(parent, folders) && (folders.CreateDir(rest) || folders.DirExists(rest));
}
