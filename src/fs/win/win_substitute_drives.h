/*
 * Declares overloads that need no drive system from the caller and forward to those that take one;
 * ListDrives may be called without a list for lines.
 */
#pragma once
// The substitute-drive operations on the running Windows.
#include <cstdint>
#include <string>
#include <vector>

#include "fs/substitute_drives.h"

uint32_t DriveKind(char letter);
TDriveTarget QueryDriveTarget(char letter);
bool CanOpenDriveRoot(char letter);
[[nodiscard]] char CreateSubst(const std::string& folder) noexcept;
[[nodiscard]] bool RunSubst(char letter, const std::string& folder) noexcept;
[[nodiscard]] bool RemoveSubst(char letter) noexcept;
std::string ListDrives(std::vector<std::string>* lines = nullptr);
