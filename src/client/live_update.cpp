#include "client/live_update.h"

#include <exception>

#include "client/live_update_files.h"
#include "client/update_log.h"
#include "system/paths.h"
#include "system/program_image.h"

namespace live_update_log {
namespace {
std::string Quoted(const std::string& value) { return "\"" + value + "\""; }
}  // namespace
std::string InUse(const std::string& path) { return "Live Update waits, file in use: " + Quoted(path); }
std::string NotAProgram(const std::string& path) { return "Live Update refused, not a program: " + Quoted(path); }
std::string NotX64(const std::string& path) { return "Live Update refused, not an x64 program: " + Quoted(path); }
std::string Incomplete(const std::string& path) { return "Live Update refused, file incomplete: " + Quoted(path); }
std::string NotRenamed(const std::string& from, const std::string& to) {
  return "Live Update failed, cannot rename: " + Quoted(from) + " <> " + Quoted(to);
}
std::string NotStarted(const std::string& path) { return "Live Update failed, cannot start: " + Quoted(path); }
std::string Postponed(const std::string& program) {
  return "Live Update postponed, program file in use: " + Quoted(program);
}
std::string RestoredOld(const std::string& program) {
  return "Live Update failed, old program put back: " + Quoted(program);
}
std::string Installed(const std::string& program) { return "Live Update installed: " + Quoted(program); }
std::string Undone(const std::string& program) {
  return "Live Update undone, new program did not start: " + Quoted(program);
}
}  // namespace live_update_log

namespace {

namespace msg = live_update_log;

class THandOver {
public:
  explicit THandOver(ILiveUpdatePlatform& platform)
      : P(platform), Own(platform.OwnProgramPath()), Files(LiveUpdateFiles(Own)), Folder(ExtractDir(Own)) {
    const std::vector<std::string> arguments = P.Arguments();
    PassedOn = PassedOnArguments(arguments);
    AfterLiveUpdate = HasAfterLiveUpdateSwitch(arguments);
  }

  [[nodiscard]] bool IsSwapCopy() const { return IsSwapCopyPath(Own); }
  [[nodiscard]] bool IsNewProgram() const { return AfterLiveUpdate; }

  // Swap copy: the old program file is renamed aside (a running program's file can be renamed, so
  // only someone holding it open makes this wait), this file is renamed into its place and started.
  // Between the two renames no copy is made, so the program name never stands for a half-written
  // file; when the second rename fails, the first is undone.
  unsigned long RunSwapCopy() {
    // A second swap copy started from the same file while the first one waits (a user who started
    // the program again) leaves the job to the first.
    if (!P.ClaimSwap(SwapClaimName(Files.Program))) return LiveUpdatePendingCode;
    bool movedAside = false;
    for (int attempt = 1; P.FileExists(Files.Program); ++attempt) {
      if (P.RenameFile(Files.Program, Files.OldProgram, true)) {
        movedAside = true;
        break;
      }
      if (attempt == LiveUpdateAttempts) {
        Log(msg::Postponed(Files.Program));
        return LiveUpdatePendingCode;
      }
      P.Sleep(LiveUpdateAttemptDelayMs);
    }
    if (!P.RenameFile(Own, Files.Program, false)) {
      Log(msg::NotRenamed(Own, Files.Program));
      if (movedAside && P.RenameFile(Files.OldProgram, Files.Program, false)) Log(msg::RestoredOld(Files.Program));
      return LiveUpdatePendingCode;
    }
    Log(msg::Installed(Files.Program));

    if (const auto code = P.RunAndWait(Files.Program, NewProgramParameters(PassedOn), Folder)) return *code;
    // The new program cannot even be started here: the old one goes back and the new one waits as
    // the swap copy for a later start.
    if (movedAside && P.RenameFile(Files.Program, Own, false)) {
      if (P.RenameFile(Files.OldProgram, Files.Program, false)) {
        Log(msg::Undone(Files.Program));
        return LiveUpdatePendingCode;
      }
      (void)P.RenameFile(Own, Files.Program, false);  // the new program is better than none
    }
    Log(msg::NotStarted(Files.Program));
    return LiveUpdatePendingCode;
  }

  // Old program: an update file, or else a swap copy that an earlier start could not install, is
  // taken only when it is a whole program that nobody is still writing. Nothing: go on normally.
  std::optional<unsigned long> RunOldProgram() {
    std::string candidate;
    if (P.FileExists(Files.Update)) {
      candidate = Files.Update;
    } else if (P.FileExists(Files.SwapCopy)) {
      candidate = Files.SwapCopy;
    } else {
      return std::nullopt;
    }
    if (!IsWholeProgram(candidate)) return std::nullopt;
    // A newer update file replaces a swap copy still waiting from an earlier start.
    if (candidate == Files.Update && !P.RenameFile(Files.Update, Files.SwapCopy, true)) {
      Log(msg::NotRenamed(Files.Update, Files.SwapCopy));
      return std::nullopt;
    }
    const auto code = P.RunAndWait(Files.SwapCopy, PassedOn, Folder);
    if (!code) {
      Log(msg::NotStarted(Files.SwapCopy));
      return std::nullopt;
    }
    if (*code == LiveUpdatePendingCode) return std::nullopt;
    return code;
  }

  // The old program file renamed aside by an earlier swap. Tried once: while the old program of
  // this very hand-over still waits for us its file cannot go, and a later start removes it.
  void CleanUp() {
    if (P.FileExists(Files.OldProgram)) (void)P.RemoveFile(Files.OldProgram);
  }

private:
  bool IsWholeProgram(const std::string& path) {
    std::string bytes;
    switch (P.Files().ReadAll(path, bytes)) {
      case TReadResult::Ok: break;
      case TReadResult::Missing: return false;
      case TReadResult::Failed: Log(msg::InUse(path)); return false;
    }
    switch (CheckProgramImage(bytes)) {
      case TProgramImage::Complete: return true;
      case TProgramImage::NotAProgram:
      case TProgramImage::NoPeHeader: Log(msg::NotAProgram(path)); return false;
      case TProgramImage::NotX64Program: Log(msg::NotX64(path)); return false;
      case TProgramImage::Truncated: Log(msg::Incomplete(path)); return false;
    }
    return false;
  }

  void Log(const std::string& text) { WriteUpdateLog(P.Files(), Own, P.Now(), text); }

  ILiveUpdatePlatform& P;
  const std::string Own;
  const TLiveUpdateFiles Files;
  const std::string Folder;
  std::string PassedOn;
  bool AfterLiveUpdate = false;
};

}  // namespace

std::optional<unsigned long> LiveUpdateStartup(ILiveUpdatePlatform& platform) {
  THandOver handOver(platform);
  if (handOver.IsSwapCopy()) {
    try {
      return handOver.RunSwapCopy();
    } catch (const std::exception&) {
      // Whatever was done, the program file is complete; the old program goes on.
      return LiveUpdatePendingCode;
    }
  }
  if (!handOver.IsNewProgram()) {
    try {
      if (const auto code = handOver.RunOldProgram()) return code;
    } catch (const std::exception&) {
      // The update stays where it is; this start goes on with the program it has.
    }
  }
  try {
    handOver.CleanUp();
  } catch (const std::exception&) {
  }
  return std::nullopt;
}
