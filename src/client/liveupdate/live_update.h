#pragma once
// Start-up after a live update: a new version of the program, put beside it as "<name>.~~UPD~~",
// replaces the program file in three hand-overs between processes. The old program checks the
// update and starts it as the swap copy "<name>.UPD_DOIT"; the swap copy renames the old program
// file aside ("<name>.UPD_OLD"), takes its place by a rename and starts it as the new program with
// "/afterliveupdate". Each process waits for the next one and ends with its exit code, so that a
// batch file waiting for the old program learns the new program's decision.
//
// A hand-over that did not happen is a failed one: each child sets a signal for the process that
// started it once its own start-up step is done, and a child that ends without it, does not set it
// in time (it is ended then), or ends with a code that is not one of the program's, has failed. Its
// parent then sets the new version aside as "<name>.UPD_BAD" (never taken again), puts the previous
// program back and goes on itself. The previous program stays beside the new one until a later start
// of the new one has ended normally.
#include <optional>
#include <string>
#include <vector>

#include "text/date_time.h"
#include "fs/file_store.h"
#include "process/program_image.h"

// How a rename or a deletion went.
enum class TFileStep {
  Done,
  Busy,     // someone holds the file open without letting it go (a sharing violation): worth a wait
  Refused,  // final: access denied to a file that is not in use, a missing file, anything else
};

// How the start-up step of a started child came out.
enum class TStartUp {
  Done,      // it set its signal
  Ended,     // it ended without setting it
  TimedOut,  // it did neither within the time it was given
};

// What the hand-over needs from the machine. The Win32 implementation is TWinLiveUpdatePlatform;
// tests give a fake folder.
class ILiveUpdatePlatform {
public:
  virtual ~ILiveUpdatePlatform() = default;
  // Full path of the running program file.
  virtual std::string OwnProgramPath() = 0;
  // The program's arguments without the program path.
  virtual std::vector<std::string> Arguments() = 0;
  // Where the update log is written.
  virtual IFileStore& Files() = 0;
  virtual TLocalTime Now() = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // Checks a program file by its headers and its size. Failed: someone has it open for writing.
  virtual TReadResult CheckProgram(const std::string& path, TProgramImage& image) = 0;
  // Renames a file within its folder, replacing a target that nobody uses when asked to. A running
  // program's file can be renamed, not replaced or deleted; a read-only file can be renamed, not
  // replaced or deleted.
  virtual TFileStep RenameFile(const std::string& from, const std::string& to, bool replaceExisting) = 0;
  virtual TFileStep RemoveFile(const std::string& path) = 0;
  // Clears the read-only attribute of an existing file.
  virtual void ClearReadOnly(const std::string& path) = 0;
  // A new signal for one child of the hand-over: its token, empty when none could be made.
  virtual std::string CreateReadySignal() = 0;
  // Sets the signal that the process which started this one created under this token.
  virtual void SignalReady(const std::string& token) = 0;
  // Starts the program in the folder, shown normally, as this process's child (one at a time);
  // false when it could not be started.
  virtual bool StartChild(const std::string& program, const std::string& parameters, const std::string& folder) = 0;
  // Waits until the child has set the signal of this token or has ended, for this long at most.
  virtual TStartUp WaitForStartUp(const std::string& token, unsigned long milliseconds) = 0;
  // Ends the child at once: it hangs.
  virtual void EndChild() = 0;
  // Waits without a time limit for the child's end; its exit code.
  virtual unsigned long WaitForChildEnd() = 0;
  virtual void Sleep(unsigned long milliseconds) = 0;
  // Claims the hand-over of the program file (the name from SwapClaimName) for this process until
  // it ends; false when another process holds it.
  virtual bool ClaimSwap(const std::string& name) = 0;
};

// The exit code of a swap copy that did not install the new version: the old program that waits
// for it goes on itself. Chosen far from the program's own codes (0, 1, 2) and from the platform's
// crash codes.
constexpr unsigned long LiveUpdatePendingCode = 0x4B565550;

// How often and how long the hand-over waits for a file that someone holds open.
constexpr int LiveUpdateAttempts = 20;
constexpr unsigned long LiveUpdateAttemptDelayMs = 1000;

// Runs once at start-up, before the entry sequence. Nothing: the program goes on normally.
// A code: the process is to end with it now (the swap copy always ends; the old program ends with
// the exit code of the new one once the update is installed and has run). Errors are logged, never
// raised.
[[nodiscard]] std::optional<unsigned long> LiveUpdateStartup(ILiveUpdatePlatform& platform);

// Runs once the entry sequence has ended normally: this start has proved the program, and the
// previous program that an earlier swap renamed aside is removed. Not in the hand-over's own start
// of the new program, whose old program still runs from that file and may still need it back.
void LiveUpdateAfterStart(ILiveUpdatePlatform& platform);

// Logs an error that kept the start-up step from running at all.
void LogLiveUpdateError(IFileStore& files, const std::string& ownProgramPath, const TLocalTime& now,
                        const std::string& what);

// The update log texts of the hand-over.
namespace live_update_log {
std::string InUse(const std::string& path);
std::string NotAProgram(const std::string& path);
std::string NotX64(const std::string& path);
std::string Incomplete(const std::string& path);
std::string PathTooLong(const std::string& path);
std::string NotRenamed(const std::string& from, const std::string& to);
std::string NotStarted(const std::string& path);
std::string Postponed(const std::string& program);
std::string ClaimHeld(const std::string& program);
std::string RestoredOld(const std::string& program);
std::string Installed(const std::string& program);
std::string Undone(const std::string& program);
// A child that failed: its exit code, and whether it ended before its start-up step was done.
std::string Refused(const std::string& path, unsigned long exitCode, bool startedUp);
// A child that did not set its signal within its time and was ended.
std::string NoStartUp(const std::string& path, unsigned long seconds);
// A rename that puts a program back under the program's name finds the file held; tried again.
std::string PutBackWaits(const std::string& path);
std::string SetAside(const std::string& path, const std::string& rejected);
std::string Repaired(const std::string& from, const std::string& program);
std::string NoProgramFile(const std::string& program);
std::string RemovedOld(const std::string& path);
std::string OldNotRemoved(const std::string& path);
std::string Error(const std::string& what);
}  // namespace live_update_log
