#pragma once
// What the setup dialog's OK button checks, in the order the user is told: the command, the
// network folder and the program in it, then the local folder and its BIN folder (created only
// once the network side has passed), and last that the mirror stays apart from the network folder.
#include <optional>
#include <string>

// The three values the dialog edits, 8-bit text in the ANSI code page.
struct TKvelaDirs {
  std::string LocalDir;
  std::string NetworkDir;
  std::string AppCommand;
};

enum class TSetupFailure {
  NoAppCommand,
  NetworkMissing,
  BlankInNetworkPath,
  ProgramMissing,
  LocalNotCreated,
  BinNotCreated,
  MirrorOverlapsNetwork,
};

struct TSetupProblem {
  TSetupFailure Failure;
  std::string Path;  // the program that is missing (ANSI); empty for the other failures

  friend bool operator==(const TSetupProblem&, const TSetupProblem&) = default;
};

// The file system as the checks see it.
class ISetupFolders {
public:
  virtual ~ISetupFolders() = default;
  [[nodiscard]] virtual bool FolderExists(const std::string& path) = 0;
  [[nodiscard]] virtual bool FileExists(const std::string& path) = 0;
  // Creates the folder with its missing parents; a failure shows in FolderExists.
  virtual void CreateFolders(const std::string& path) = 0;
  // Removes the folder when it is empty.
  virtual void RemoveEmptyFolder(const std::string& path) = 0;
  [[nodiscard]] virtual bool FoldersOverlap(const std::string& first, const std::string& second) = 0;
};

// Checks the trimmed entries; nothing when all passed. Folders made for an overlapping mirror are
// removed again, so that nothing of the attempt is left in the network folder.
[[nodiscard]] std::optional<TSetupProblem> CheckSetupEntries(const TKvelaDirs& entries, ISetupFolders& folders);

// The error box's text for the failure (UTF-8); a missing program's path follows it on a line of its own.
[[nodiscard]] const char* SetupFailureText(TSetupFailure failure) noexcept;
