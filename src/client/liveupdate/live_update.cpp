#include "client/liveupdate/live_update.h"

#include <cstdio>
#include <exception>
#include <functional>

#include "client/liveupdate/live_update_files.h"
#include "client/liveupdate/ready_timeout.h"
#include "client/core/client_ini_layout.h"
#include "client/core/update_log.h"
#include "paths/paths.h"
#include "process/process_command_line.h"

namespace live_update_log {
namespace {
// Small codes as they are written in a batch file; crash codes as the platform lists them.
std::string ExitCodeText(unsigned long code) {
  if (code <= 0xFFFF) return std::to_string(code);
  char hex[24];
  std::snprintf(hex, sizeof hex, "0x%08lX", code);
  return hex;
}
}  // namespace
std::string InUse(const std::string& path) { return "Live Update waits, file in use: " + LogValue(path); }
std::string NotAProgram(const std::string& path) { return "Live Update refused, not a program: " + LogValue(path); }
std::string NotX64(const std::string& path) { return "Live Update refused, not an x64 program: " + LogValue(path); }
std::string Incomplete(const std::string& path) { return "Live Update refused, file incomplete: " + LogValue(path); }
std::string PathTooLong(const std::string& path) {
  return "Live Update refused, path longer than 255 characters: " + LogValue(path);
}
std::string NotRenamed(const std::string& from, const std::string& to) {
  return "Live Update failed, cannot rename: " + LogValue(from) + " <> " + LogValue(to);
}
std::string NotStarted(const std::string& path) { return "Live Update failed, cannot start: " + LogValue(path); }
std::string Postponed(const std::string& program) {
  return "Live Update postponed, program file in use: " + LogValue(program);
}
std::string ClaimHeld(const std::string& program) {
  return "Live Update left to the start that is installing it: " + LogValue(program);
}
std::string RestoredOld(const std::string& program) {
  return "Live Update failed, old program put back: " + LogValue(program);
}
std::string Installed(const std::string& program) { return "Live Update installed: " + LogValue(program); }
std::string Undone(const std::string& program) {
  return "Live Update undone, new program did not start: " + LogValue(program);
}
std::string Refused(const std::string& path, unsigned long exitCode, bool startedUp) {
  return "Live Update refused: " + LogValue(path) + " ended with exit code " + ExitCodeText(exitCode) +
         (startedUp ? "" : " before its start-up was done");
}
std::string NoStartUp(const std::string& path, unsigned long seconds) {
  return "Live Update refused: " + LogValue(path) + " did not start up within " + std::to_string(seconds) + " seconds";
}
std::string PutBackWaits(const std::string& path) {
  return "Live Update waits to put back, file in use: " + LogValue(path);
}
std::string SetAside(const std::string& path, const std::string& rejected) {
  return "Live Update set aside: " + LogValue(path) + " as " + LogValue(rejected);
}
std::string Repaired(const std::string& from, const std::string& program) {
  return "Live Update repaired the missing program file: " + LogValue(from) + " renamed to " + LogValue(program);
}
std::string NoProgramFile(const std::string& program) {
  return "Live Update failed, no program file: " + LogValue(program);
}
std::string RemovedOld(const std::string& path) { return "Live Update removed the previous program: " + LogValue(path); }
std::string OldNotRemoved(const std::string& path) {
  return "Live Update cannot remove the previous program: " + LogValue(path);
}
std::string Error(const std::string& what) { return "Live Update error: " + what; }
}  // namespace live_update_log

namespace {

namespace msg = live_update_log;

// What a child of the hand-over did.
struct TChildEnd {
  enum TKind { NotStarted, Proved, Failed } Kind = NotStarted;
  unsigned long Code = 0;
  bool StartedUp = false;    // it set its signal
  unsigned long Hung = 0;    // it did not set it within these seconds and was ended; 0 otherwise
};

// The codes with which a process of the hand-over may end: the program's own (start locally, from
// the network, configuration needed) and the swap copy's "pending". Anything else is a crash, a
// kill or a program that is not this one.
bool IsHandOverCode(unsigned long code) { return code <= 2 || code == LiveUpdatePendingCode; }

class THandOver {
public:
  explicit THandOver(ILiveUpdatePlatform& platform)
      : P(platform), Own(platform.OwnProgramPath()), Files(LiveUpdateFiles(Own)), Folder(ExtractDir(Own)) {
    const std::vector<std::string> arguments = P.Arguments();
    PassedOn = PassedOnArguments(arguments);
    AfterLiveUpdate = HasAfterLiveUpdateSwitch(arguments);
    ReadyToken = ReadyTokenIn(arguments);
  }

  [[nodiscard]] bool IsSwapCopy() const { return IsSwapCopyPath(Own); }

  std::optional<unsigned long> Run() {
    if (IsSwapCopy()) return RunSwapCopy();
    // A start of the new program by the swap copy takes no update: a new version that brought an
    // update file of its own along would otherwise hand over for ever.
    if (AfterLiveUpdate) return std::nullopt;
    return RunOldProgram();
  }

  // The start-up step is done, whatever it did: the process that started this one learns that this
  // program runs.
  void SignalParent() {
    if (!ReadyToken.empty()) P.SignalReady(ReadyToken);
  }

  void RemovePreviousProgram() {
    if (IsSwapCopy() || AfterLiveUpdate || !P.FileExists(Files.OldProgram)) return;
    // A hand-over that could not put the previous program back leaves it as the only program: the
    // batch file's next start renames it into place.
    if (!P.FileExists(Files.Program)) return;
    P.ClearReadOnly(Files.OldProgram);
    if (P.RemoveFile(Files.OldProgram) == TFileStep::Done) {
      Log(msg::RemovedOld(Files.OldProgram));
    } else {
      Log(msg::OldNotRemoved(Files.OldProgram));
    }
  }

  void Log(const std::string& text) { WriteUpdateLog(P.Files(), Own, P.Now(), text); }

private:
  // Swap copy: the old program file is renamed aside (a running program's file can be renamed, so
  // only someone holding it open makes this wait), this file is renamed into its place and started.
  unsigned long RunSwapCopy() {
    // A second swap copy started from the same file while the first one works (a user who started
    // the program again) leaves the job to the first.
    if (!P.ClaimSwap(SwapClaimName(Files.Program))) {
      Log(msg::ClaimHeld(Files.Program));
      return LiveUpdatePendingCode;
    }
    bool movedAside = false;
    if (P.FileExists(Files.Program)) {
      if (WhileHeld([this] { return Replace(Files.Program, Files.OldProgram); }) != TFileStep::Done) {
        Log(msg::Postponed(Files.Program));
        return LiveUpdatePendingCode;
      }
      movedAside = true;
    }
    // From here to the next rename the program name stands for no file. A process that dies in
    // between is repaired by the one that waits for it; should the whole machine go down, the
    // previous program stands as UPD_OLD for the next start through the batch file.
    if (P.RenameFile(Own, Files.Program, false) != TFileStep::Done) {
      Log(msg::NotRenamed(Own, Files.Program));
      if (movedAside) PutBack();
      return LiveUpdatePendingCode;
    }
    Log(msg::Installed(Files.Program));

    const TChildEnd end = RunChild(Files.Program, true);
    if (end.Kind == TChildEnd::Proved) {
      EnsureProgramFile();
      return end.Code;
    }
    if (end.Kind == TChildEnd::NotStarted) {
      // The new program cannot even be started here: the old one goes back and the new one waits
      // as the swap copy for a later start.
      if (movedAside && P.RenameFile(Files.Program, Own, false) == TFileStep::Done) {
        if (P.RenameFile(Files.OldProgram, Files.Program, false) == TFileStep::Done) {
          Log(msg::Undone(Files.Program));
          return LiveUpdatePendingCode;
        }
        (void)P.RenameFile(Own, Files.Program, false);  // the new program is better than none
      }
      Log(msg::NotStarted(Files.Program));
      EnsureProgramFile();
      return LiveUpdatePendingCode;
    }
    // The new program crashed, hung or was not this program: it goes aside for good and the previous
    // one back, so that the old program, which waits for this one, goes on with the ERP. Without a
    // previous program the new one stays: a program file that fails is no worse than none.
    LogRefused(Files.Program, end);
    if (movedAside && SetAside(Files.Program)) PutBack();
    EnsureProgramFile();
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
    // The platform starts no program by a longer path; the update would be renamed and then wait.
    if (!IsStartablePath(Files.SwapCopy) || !IsStartablePath(Files.Program)) {
      Log(msg::PathTooLong(candidate));
      return std::nullopt;
    }
    if (!IsWholeProgram(candidate)) return std::nullopt;
    // A newer update file replaces a swap copy still waiting from an earlier start.
    if (candidate == Files.Update && Replace(Files.Update, Files.SwapCopy) != TFileStep::Done) {
      Log(msg::NotRenamed(Files.Update, Files.SwapCopy));
      return std::nullopt;
    }
    const TChildEnd end = RunChild(Files.SwapCopy, false);
    switch (end.Kind) {
      case TChildEnd::NotStarted:
        Log(msg::NotStarted(Files.SwapCopy));
        break;
      case TChildEnd::Proved:
        if (end.Code == LiveUpdatePendingCode) break;
        EnsureProgramFile();
        return end.Code;
      case TChildEnd::Failed:
        LogRefused(Files.SwapCopy, end);
        SetAsideAfterFailedSwap();
        break;
    }
    EnsureProgramFile();
    return std::nullopt;
  }

  // Starts a child of the hand-over with a signal of its own and waits for its end. A child that
  // has not started up within its time hangs: it is ended and has failed.
  TChildEnd RunChild(const std::string& program, bool newProgram) {
    TChildEnd end;
    const std::string token = P.CreateReadySignal();
    // Without a signal the child's start could not be judged: it is not made.
    if (token.empty()) return end;
    const std::string parameters =
        newProgram ? NewProgramParameters(token, PassedOn) : SwapCopyParameters(token, PassedOn);
    const unsigned long readySeconds = ReadyTimeoutSeconds(P.Files(), ChangeExt(Own, ClientIni::Extension));
    const unsigned long seconds = newProgram ? readySeconds : SwapCopyReadyTimeoutSeconds(readySeconds);
    if (!P.StartChild(program, parameters, Folder)) return end;
    const TStartUp startUp = P.WaitForStartUp(token, seconds * 1000);
    // This process's own start-up step ends with its child's, whichever way that went: a swap copy
    // lets the old program know now, not when the new program ends, which may be hours later.
    SignalParent();
    if (startUp == TStartUp::TimedOut) {
      P.EndChild();
      end.Hung = seconds;
    }
    end.Code = P.WaitForChildEnd();
    end.StartedUp = startUp == TStartUp::Done;
    end.Kind = end.StartedUp && IsHandOverCode(end.Code) ? TChildEnd::Proved : TChildEnd::Failed;
    return end;
  }

  void LogRefused(const std::string& path, const TChildEnd& end) {
    Log(end.Hung != 0 ? msg::NoStartUp(path, end.Hung) : msg::Refused(path, end.Code, end.StartedUp));
  }

  // Runs a file step again, a second apart, while someone holds the file open, LiveUpdateAttempts
  // times at most; a refusal ends it at once. `held` runs once, at the first attempt that found the
  // file held.
  template <class Step>
  TFileStep WhileHeld(Step&& step, const std::function<void()>& held = nullptr) {
    for (int attempt = 1;; ++attempt) {
      const TFileStep result = step();
      if (result != TFileStep::Busy || attempt == LiveUpdateAttempts) return result;
      if (attempt == 1 && held) held();
      P.Sleep(LiveUpdateAttemptDelayMs);
    }
  }

  // The swap copy failed somewhere on its way: the new version is the swap copy file until its
  // rename into place, then the program file, with the previous program beside it as UPD_OLD.
  void SetAsideAfterFailedSwap() {
    if (P.FileExists(Files.SwapCopy)) {
      (void)SetAside(Files.SwapCopy);
    } else if (P.FileExists(Files.Program) && P.FileExists(Files.OldProgram)) {
      if (SetAside(Files.Program)) PutBack();
    }
  }

  // Renames a failed new version to the rejected name, replacing an older one; it is never taken
  // again. Waits for someone who holds it open, as for the program file.
  bool SetAside(const std::string& path) {
    if (WhileHeld([&] { return Replace(path, Files.Rejected); }) == TFileStep::Done) {
      Log(msg::SetAside(path, Files.Rejected));
      return true;
    }
    Log(msg::NotRenamed(path, Files.Rejected));
    return false;
  }

  // The previous program back under the program's name. A scanner or a backup that holds it just
  // then is waited for: giving up leaves no program file until the next start through the batch file.
  void PutBack() {
    const TFileStep step = WhileHeld([this] { return P.RenameFile(Files.OldProgram, Files.Program, false); },
                                     [this] { Log(msg::PutBackWaits(Files.OldProgram)); });
    if (step == TFileStep::Done) {
      Log(msg::RestoredOld(Files.Program));
    } else {
      Log(msg::NotRenamed(Files.OldProgram, Files.Program));
    }
  }

  // After a child of the hand-over has ended the program name must stand for a program: a child
  // that died between its two renames left it empty. The previous program comes back, or else the
  // swap copy when it is whole; one that someone holds open is waited for as at the put-back (it
  // cannot even be read then).
  void EnsureProgramFile() {
    if (P.FileExists(Files.Program)) return;
    for (const std::string& from : {Files.OldProgram, Files.SwapCopy}) {
      if (!P.FileExists(from)) continue;
      const auto repair = [&] {
        TProgramImage image = TProgramImage::NotAProgram;
        switch (P.CheckProgram(from, image)) {
          case TReadResult::Ok: break;
          case TReadResult::Missing: return TFileStep::Refused;
          case TReadResult::Failed: return TFileStep::Busy;
        }
        if (image != TProgramImage::Complete) return TFileStep::Refused;
        return P.RenameFile(from, Files.Program, false);
      };
      if (WhileHeld(repair, [&] { Log(msg::PutBackWaits(from)); }) == TFileStep::Done) {
        Log(msg::Repaired(from, Files.Program));
        return;
      }
    }
    Log(msg::NoProgramFile(Files.Program));
  }

  // A rename over a target that may be there already, read-only or not.
  TFileStep Replace(const std::string& from, const std::string& to) {
    if (P.FileExists(to)) P.ClearReadOnly(to);
    return P.RenameFile(from, to, true);
  }

  bool IsWholeProgram(const std::string& path) {
    TProgramImage image = TProgramImage::NotAProgram;
    switch (P.CheckProgram(path, image)) {
      case TReadResult::Ok: break;
      case TReadResult::Missing: return false;
      case TReadResult::Failed: Log(msg::InUse(path)); return false;
    }
    switch (image) {
      case TProgramImage::Complete: return true;
      case TProgramImage::NotAProgram:
      case TProgramImage::NoPeHeader: Log(msg::NotAProgram(path)); return false;
      case TProgramImage::NotX64Program: Log(msg::NotX64(path)); return false;
      case TProgramImage::Truncated: Log(msg::Incomplete(path)); return false;
    }
    return false;
  }

  ILiveUpdatePlatform& P;
  const std::string Own;
  const TLiveUpdateFiles Files;
  const std::string Folder;
  std::string PassedOn;
  bool AfterLiveUpdate = false;
  std::string ReadyToken;
};

}  // namespace

void LogLiveUpdateError(IFileStore& files, const std::string& ownProgramPath, const TLocalTime& now,
                        const std::string& what) {
  WriteUpdateLog(files, ownProgramPath, now, msg::Error(what));
}

std::optional<unsigned long> LiveUpdateStartup(ILiveUpdatePlatform& platform) {
  std::optional<THandOver> handOver;
  try {
    handOver.emplace(platform);
  } catch (const std::exception& error) {
    try {
      LogLiveUpdateError(platform.Files(), platform.OwnProgramPath(), platform.Now(), error.what());
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }
  std::optional<unsigned long> code;
  try {
    code = handOver->Run();
  } catch (const std::exception& error) {
    // Whatever was done, each parent of the hand-over checks the program file once its child ends;
    // an old program goes on with what it has, a swap copy hands back to it.
    try {
      handOver->Log(msg::Error(error.what()));
    } catch (const std::exception&) {
    }
    if (handOver->IsSwapCopy()) code = LiveUpdatePendingCode;
  }
  try {
    handOver->SignalParent();
  } catch (const std::exception&) {
  }
  return code;
}

void LiveUpdateAfterStart(ILiveUpdatePlatform& platform) {
  try {
    THandOver handOver(platform);
    try {
      handOver.RemovePreviousProgram();
    } catch (const std::exception& error) {
      handOver.Log(msg::Error(error.what()));
    }
  } catch (const std::exception&) {
    // Nothing to log with: the previous program stays for a later start.
  }
}
