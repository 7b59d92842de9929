/*
 * Binds the substitute-drive operations to the real machine: each function builds a
 * TWinDriveSystem on the stack and hands it to the overload of the same name. That extra first
 * argument selects the other overload, so the calls do not recurse.
 */
#include "fs/win/win_substitute_drives.h"

#include "fs/win/win_drive_system.h"

uint32_t DriveKind(char letter) {
  TWinDriveSystem drives;
  return DriveKind(drives, letter);
}

TDriveTarget QueryDriveTarget(char letter) {
  TWinDriveSystem drives;
  return QueryDriveTarget(drives, letter);
}

bool CanOpenDriveRoot(char letter) {
  TWinDriveSystem drives;
  return CanOpenDriveRoot(drives, letter);
}

char CreateSubst(const std::string& folder) noexcept {
  TWinDriveSystem drives;
  return CreateSubst(drives, folder);
}

bool RunSubst(char letter, const std::string& folder) noexcept {
  TWinDriveSystem drives;
  return RunSubst(drives, letter, folder);
}

bool RemoveSubst(char letter) noexcept {
  TWinDriveSystem drives;
  return RemoveSubst(drives, letter);
}

std::string ListDrives(std::vector<std::string>* lines) {
  TWinDriveSystem drives;
  return ListDrives(drives, lines);
}
