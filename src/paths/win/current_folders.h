#pragma once
// The process's current folders, from the platform: for ExpandPath and for full path names.
#include <string>
#include <string_view>

#include "paths/paths.h"

class TWinCurrentFolders final : public ICurrentFolders {
public:
  std::string CurrentFolder() override;
  std::string DriveCurrentFolder(char driveLetter) override;
};

// ExpandPath against the process's current folders.
[[nodiscard]] std::string ExpandPath(std::string_view path);

// The platform's full form of the path: relative to the current folders, "/" as "\", "." and ".."
// resolved. The path unchanged when the platform cannot resolve it.
[[nodiscard]] std::string FullPathName(const std::string& path);
