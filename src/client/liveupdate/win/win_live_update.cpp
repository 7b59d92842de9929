#include "client/liveupdate/win/win_live_update.h"

#include <windows.h>

#include <cstdio>
#include <utility>

#include "fs/win/file_facts.h"
#include "fs/win/file_ops.h"
#include "paths/paths.h"
#include "text/win/ansi.h"
#include "paths/win/platform_path.h"
#include "process/win/process_facts.h"
#include "process/win/program_file.h"
#include "process/win/run_and_wait.h"
#include "process/win/start_process.h"

namespace {

// A file that someone holds open is worth waiting for; anything else, access denied above all, is
// the same at the next attempt.
TFileStep StepOf(BOOL done) {
  if (done) return TFileStep::Done;
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? TFileStep::Busy : TFileStep::Refused;
}

}  // namespace

std::wstring ReadySignalName(const std::string& token) {
  // Both processes run in one session; the token is checked to hold only letters, digits, dots and
  // hyphens before it gets here.
  return L"Local\\KvelaClient.LiveUpdate.Ready." + AnsiToWide(token);
}

TWinLiveUpdatePlatform::TWinLiveUpdatePlatform()
    : TWinLiveUpdatePlatform(::OwnProgramPath(), ProgramArguments(),
                             [](unsigned long milliseconds) { ::Sleep(milliseconds); }) {}

TWinLiveUpdatePlatform::TWinLiveUpdatePlatform(std::string ownProgramPath, std::vector<std::string> arguments,
                                               std::function<void(unsigned long)> sleep)
    : ownPath_(std::move(ownProgramPath)), arguments_(std::move(arguments)), sleep_(std::move(sleep)) {}

TLocalTime TWinLiveUpdatePlatform::Now() { return LocalNow(); }

bool TWinLiveUpdatePlatform::FileExists(const std::string& path) { return FileExists64(path); }

TReadResult TWinLiveUpdatePlatform::CheckProgram(const std::string& path, TProgramImage& image) {
  return CheckProgramFile(path, image);
}

TFileStep TWinLiveUpdatePlatform::RenameFile(const std::string& from, const std::string& to, bool replaceExisting) {
  // A rename only, never a copy: within one folder it is one step, and the data are already there.
  // Written through, so that a power cut right after it cannot bring back the old name.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
  return StepOf(MoveFileExW(PlatformPath(from).c_str(), PlatformPath(to).c_str(), flags));
}

TFileStep TWinLiveUpdatePlatform::RemoveFile(const std::string& path) {
  return StepOf(DeleteFileW(PlatformPath(path).c_str()));
}

void TWinLiveUpdatePlatform::ClearReadOnly(const std::string& path) { (void)ClearReadOnly64(path); }

std::string TWinLiveUpdatePlatform::CreateReadySignal() {
  // Unique to this process and this child: the process id, a count and the clock.
  char token[64];
  std::snprintf(token, sizeof token, "%lX-%X-%llX", static_cast<unsigned long>(GetCurrentProcessId()), ++signals_,
                static_cast<unsigned long long>(GetTickCount64()));
  TKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, ReadySignalName(token).c_str()));
  // An event of that name that someone else made could be set by anyone: no signal then.
  if (!event.valid() || GetLastError() == ERROR_ALREADY_EXISTS) return std::string();
  ready_ = std::move(event);
  readyToken_ = token;
  return readyToken_;
}

void TWinLiveUpdatePlatform::SignalReady(const std::string& token) {
  const TKernelHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, ReadySignalName(token).c_str()));
  if (event.valid()) (void)SetEvent(event.get());
}

bool TWinLiveUpdatePlatform::StartChild(const std::string& program, const std::string& parameters,
                                        const std::string& folder) {
  child_ = StartProgram(program, parameters, folder, TStartWindow{});
  return child_.has_value();
}

TStartUp TWinLiveUpdatePlatform::WaitForStartUp(const std::string& token, unsigned long milliseconds) {
  if (!child_) return TStartUp::Ended;
  const HANDLE process = child_->Process.get();
  if (token != readyToken_ || !ready_.valid())
    return WaitForSingleObject(process, milliseconds) == WAIT_TIMEOUT ? TStartUp::TimedOut : TStartUp::Ended;
  // The signal first: a child that set it and ended at once has started up all the same.
  const HANDLE objects[2] = {ready_.get(), process};
  switch (WaitForMultipleObjects(2, objects, FALSE, milliseconds)) {
    case WAIT_OBJECT_0: return TStartUp::Done;
    case WAIT_TIMEOUT: return TStartUp::TimedOut;
    default: return TStartUp::Ended;  // ended, or the wait failed (then the end's wait reads no code either)
  }
}

void TWinLiveUpdatePlatform::EndChild() {
  // Our own child: nobody else's process is ended.
  if (child_) (void)TerminateProcess(child_->Process.get(), ERROR_TIMEOUT);
}

unsigned long TWinLiveUpdatePlatform::WaitForChildEnd() {
  if (!child_) return 1;
  const unsigned long code = WaitForExitCode(*child_);
  child_.reset();
  return code;
}

bool TWinLiveUpdatePlatform::ClaimSwap(const std::string& name) {
  // A claim of another user's session may not be opened at all: it is held all the same.
  TKernelHandle mutex(CreateMutexW(nullptr, FALSE, AnsiToWide(name).c_str()));
  if (!mutex.valid()) return false;
  // An abandoned claim belonged to a swap copy that was killed; its work is ours now.
  const DWORD wait = WaitForSingleObject(mutex.get(), 0);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return false;
  claim_ = std::move(mutex);
  return true;
}
