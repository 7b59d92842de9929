#pragma once
// The installation's copy of the running program into the client's folder, made so that the
// program name never stands for a half-written file.
#include <string>

enum class TProgramInstall {
  Installed,     // the target is the new copy
  LeftAsUpdate,  // the target is in use (running): the copy waits as its update file
  Failed,        // nothing changed: the copy could not be made, or was not a whole program
};

// Copies the program to a temporary name beside the target, puts every byte of it on the disk,
// checks that it is a whole program of the source's size and renames it over the target (clearing
// a read-only target). A target that cannot be replaced, because it is running, gets the copy as
// its update file "<target name>.~~UPD~~", which its next start installs. 8-bit paths.
[[nodiscard]] TProgramInstall InstallProgramFile(const std::string& source, const std::string& target);

// The update file that InstallProgramFile leaves beside a target in use.
[[nodiscard]] std::string PendingUpdatePath(const std::string& target);
