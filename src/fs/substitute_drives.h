#pragma once
// Drive letters and substitute drives ("subst" mappings of a folder to a free letter), over the
// platform's drive queries in IDriveSystem.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fs/drive_system.h"

// Kinds of a drive letter; other platform types are passed through as the platform numbers them.
constexpr uint32_t DriveKindNone = 0;
constexpr uint32_t DriveKindRemovable = 2;
constexpr uint32_t DriveKindFixed = 3;
constexpr uint32_t DriveKindNetwork = 4;
constexpr uint32_t DriveKindCdDvd = 5;
constexpr uint32_t DriveKindRamDisk = 6;
constexpr uint32_t DriveKindSubst = 129;

struct TDriveTarget {
  std::string Target;
  bool IsSubst = false;  // the device table maps the letter to a folder
};

// The upper-case form of a drive letter "A" to "Z" (either case); nothing for any other character,
// 0 ("no letter") included.
std::optional<char> DriveLetter(char letter) noexcept;

// The letter's entry in the device table; empty and not a substitute for a character that is no
// drive letter.
TDriveTarget QueryDriveTarget(IDriveSystem& drives, char letter);
// One of the DriveKind constants; DriveKindNone for a letter in no use and for a non-letter.
uint32_t DriveKind(IDriveSystem& drives, char letter);
// True when the drive's root folder can be made the current folder.
bool CanOpenDriveRoot(IDriveSystem& drives, char letter);

// The arguments of the subst command that maps the folder to the letter: the letter, ":", a blank
// and the folder quoted so that the command reads it back as one argument. Nothing when the letter
// is no drive letter or the folder cannot be handed over as one safe argument (empty, a double
// quote or a control character in it, or a leading "/" that subst would take for a switch).
std::optional<std::string> SubstMapArguments(char letter, const std::string& folder);
// True when the device table's entry is a folder mapping of exactly this folder: compared without
// letter case (UpperCaseCz), without trailing separators, with "/" read as "\", and with the
// long-path forms "\\?\C:\..." and "\\?\UNC\server\..." read as "C:\..." and "\\server\...";
// the table writes a mapped share as "UNC\server\...".
[[nodiscard]] bool SubstMapsFolder(const TDriveTarget& target, const std::string& folder);
// The arguments that remove the mapping of the letter ("F: /d"); nothing for a non-letter.
std::optional<std::string> SubstRemoveArguments(char letter);

// Maps the folder to the first free letter from "F" to "Z" and waits until it is usable. The
// letter, or 0 when no letter is free or its mapping did not come up (only one letter is tried).
[[nodiscard]] char CreateSubst(IDriveSystem& drives, const std::string& folder) noexcept;
// Maps the folder to this letter and waits (about 5 seconds at most) until the letter maps that
// folder: a letter that comes up as anything else (a mapping or a drive that someone else made
// meanwhile) is never taken for ours.
[[nodiscard]] bool RunSubst(IDriveSystem& drives, char letter, const std::string& folder) noexcept;
// Removes the mapping of the letter and waits (about 5 seconds at most) until the letter is free.
[[nodiscard]] bool RemoveSubst(IDriveSystem& drives, char letter) noexcept;

// The letters "C" to "Z" in use, as one text; with a list, the list is replaced by one line per
// drive: letter + ":\   " and the kind's short description.
std::string ListDrives(IDriveSystem& drives, std::vector<std::string>* lines = nullptr);
