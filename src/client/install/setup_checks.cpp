#include "client/install/setup_checks.h"

#include <vector>

#include "client/core/app_command.h"
#include "client/core/client_ini_layout.h"
#include "paths/paths.h"

namespace {

// The levels of a folder path that do not exist yet, deepest first, so that the ones made for it
// can be removed again. Only empty folders are removed: nothing that someone put there meanwhile goes.
std::vector<std::string> MissingLevels(const std::string& folder, ISetupFolders& folders) {
  std::vector<std::string> missing;
  for (std::string level = RemoveBackslash(folder); !level.empty() && !folders.FolderExists(level);) {
    missing.push_back(level);
    const std::string parent = RemoveBackslash(ExtractDir(level));
    if (parent.size() >= level.size()) break;
    level = parent;
  }
  return missing;
}

std::optional<TSetupProblem> Fail(TSetupFailure failure, std::string path = {}) {
  return TSetupProblem{failure, std::move(path)};
}

std::optional<TSetupProblem> CheckNetworkSide(const TKvelaDirs& entries, ISetupFolders& folders) {
  if (entries.AppCommand.empty()) return Fail(TSetupFailure::NoAppCommand);
  if (!folders.FolderExists(entries.NetworkDir)) return Fail(TSetupFailure::NetworkMissing);
  // The installed batch file can change into a folder with blanks only by its drive letter.
  if (entries.NetworkDir.starts_with("\\\\") && entries.NetworkDir.find(' ') != std::string::npos)
    return Fail(TSetupFailure::BlankInNetworkPath);
  std::string program, parameters;
  SplitAppCommand(entries.AppCommand, program, parameters);
  const std::string programPath = AddBackslash(entries.NetworkDir) + program;
  if (!folders.FileExists(programPath)) return Fail(TSetupFailure::ProgramMissing, programPath);
  return std::nullopt;
}

}  // namespace

std::optional<TSetupProblem> CheckSetupEntries(const TKvelaDirs& entries, ISetupFolders& folders) {
  if (auto problem = CheckNetworkSide(entries, folders)) return problem;
  // The folders are created only now that the network side has passed; a failure is told by the check.
  const std::string binDir = BinDirOf(entries.LocalDir);
  const std::vector<std::string> made = MissingLevels(binDir, folders);
  folders.CreateFolders(entries.LocalDir);
  if (!folders.FolderExists(entries.LocalDir)) return Fail(TSetupFailure::LocalNotCreated);
  folders.CreateFolders(binDir);
  if (!folders.FolderExists(binDir)) return Fail(TSetupFailure::BinNotCreated);
  // The mirror would copy into the network folder and delete the network's own files.
  if (folders.FoldersOverlap(binDir, entries.NetworkDir)) {
    for (const std::string& level : made) folders.RemoveEmptyFolder(level);
    return Fail(TSetupFailure::MirrorOverlapsNetwork);
  }
  return std::nullopt;
}

const char* SetupFailureText(TSetupFailure failure) noexcept {
  switch (failure) {
    case TSetupFailure::NoAppCommand: return "Není vyplněno jméno hlavní aplikace.";
    case TSetupFailure::NetworkMissing: return "Zadaná síťová složka Kvely neexistuje, nebo není dostupná.";
    case TSetupFailure::BlankInNetworkPath:
      return "Pokud je zadaná síťová složka pomocí názvu síťové cesty (bez písmena disku), "
             "nesmí obsahovat mezeru.";
    case TSetupFailure::ProgramMissing: return "Není dostupná aplikace: ";
    case TSetupFailure::LocalNotCreated: return "Zadaná lokální složka neexistuje a nelze vytvořit.";
    case TSetupFailure::BinNotCreated: return "Lokální složka klienta nelze vytvořit.";
    case TSetupFailure::MirrorOverlapsNetwork:
      return "Lokální kopie klienta (složka BIN v lokální složce Kvely) a síťová složka Kvely "
             "nesmějí být jedna a tatáž složka a žádná z nich nesmí ležet uvnitř druhé.";
  }
  return "";
}
