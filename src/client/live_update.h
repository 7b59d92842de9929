#pragma once
// Start-up after a live update: a new version of the program, put beside it as "<name>.~~UPD~~",
// replaces the program file in three hand-overs between processes. The old program checks the
// update and starts it as the swap copy "<name>.UPD_DOIT"; the swap copy renames the old program
// file aside, takes its place by a rename and starts it as the new program with "/afterliveupdate".
// Each process waits for the next one and ends with its exit code, so that a batch file waiting
// for the old program learns the new program's decision. At every moment a complete program file
// stands under the program's name; a failed step leaves or puts back the old one and keeps the
// update for a later start.
#include <optional>
#include <string>
#include <vector>

#include "system/date_time.h"
#include "system/file_store.h"

// What the hand-over needs from the machine. The Win32 implementation is TWinLiveUpdatePlatform;
// tests give a fake folder.
class ILiveUpdatePlatform {
public:
  virtual ~ILiveUpdatePlatform() = default;
  // Full path of the running program file.
  virtual std::string OwnProgramPath() = 0;
  // The program's arguments without the program path.
  virtual std::vector<std::string> Arguments() = 0;
  // ReadAll refuses (Failed) a file that anyone has open for writing; the update log goes here too.
  virtual IFileStore& Files() = 0;
  virtual TLocalTime Now() = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // Renames a file within its folder, replacing a target that nobody uses when asked to. A running
  // program's file can be renamed, not replaced or deleted.
  virtual bool RenameFile(const std::string& from, const std::string& to, bool replaceExisting) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // Starts the program in the folder, shown normally, and waits for its end; its exit code, or
  // nothing when it could not be started.
  virtual std::optional<unsigned long> RunAndWait(const std::string& program, const std::string& parameters,
                                                  const std::string& folder) = 0;
  virtual void Sleep(unsigned long milliseconds) = 0;
  // Claims the hand-over of the program file (the name from SwapClaimName) for this process until
  // it ends; false when another process holds it.
  virtual bool ClaimSwap(const std::string& name) = 0;
};

// The exit code of a swap copy that did not install the new version: the old program that waits
// for it goes on itself, and the update stays for a later start. Chosen far from the program's own
// codes (0, 1, 2) and from the platform's crash codes.
constexpr unsigned long LiveUpdatePendingCode = 0x4B565550;

// How often and how long the swap copy waits for the old program file to let go of its name.
constexpr int LiveUpdateAttempts = 20;
constexpr unsigned long LiveUpdateAttemptDelayMs = 1000;

// Runs once at start-up, before the entry sequence. Nothing: the program goes on normally.
// A code: the process is to end with it now (the swap copy always ends; the old program ends with
// the exit code of the new one once the update is installed).
[[nodiscard]] std::optional<unsigned long> LiveUpdateStartup(ILiveUpdatePlatform& platform);

// The update log texts of the hand-over.
namespace live_update_log {
std::string InUse(const std::string& path);
std::string NotAProgram(const std::string& path);
std::string NotX64(const std::string& path);
std::string Incomplete(const std::string& path);
std::string NotRenamed(const std::string& from, const std::string& to);
std::string NotStarted(const std::string& path);
std::string Postponed(const std::string& program);
std::string RestoredOld(const std::string& program);
std::string Installed(const std::string& program);
std::string Undone(const std::string& program);
}  // namespace live_update_log
