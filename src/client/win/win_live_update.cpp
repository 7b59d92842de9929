#include "client/win/win_live_update.h"

#include <windows.h>

#include <utility>

#include "files/win/file_facts.h"
#include "files/win/file_ops.h"
#include "system/long_path.h"
#include "system/paths.h"
#include "system/win/ansi.h"
#include "system/win/process_facts.h"
#include "system/win/run_and_wait.h"

TWinLiveUpdatePlatform::TWinLiveUpdatePlatform()
    : TWinLiveUpdatePlatform(::OwnProgramPath(), ProgramArguments(),
                             [](unsigned long milliseconds) { ::Sleep(milliseconds); }) {}

TWinLiveUpdatePlatform::TWinLiveUpdatePlatform(std::string ownProgramPath, std::vector<std::string> arguments,
                                               std::function<void(unsigned long)> sleep)
    : ownPath_(std::move(ownProgramPath)), arguments_(std::move(arguments)), sleep_(std::move(sleep)) {}

TLocalTime TWinLiveUpdatePlatform::Now() { return LocalNow(); }

bool TWinLiveUpdatePlatform::FileExists(const std::string& path) { return FileExists64(path); }

bool TWinLiveUpdatePlatform::RenameFile(const std::string& from, const std::string& to, bool replaceExisting) {
  // A rename only, never a copy: within one folder it is one step, and the data are already there.
  // Written through, so that a power cut right after it cannot bring back the old name.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
  return MoveFileExW(LongPathW(AnsiToWide(from)).c_str(), LongPathW(AnsiToWide(to)).c_str(), flags) != FALSE;
}

bool TWinLiveUpdatePlatform::RemoveFile(const std::string& path) { return DeleteFile64(path); }

std::optional<unsigned long> TWinLiveUpdatePlatform::RunAndWait(const std::string& program,
                                                                const std::string& parameters,
                                                                const std::string& folder) {
  return RunAndWaitForExitCode(program, parameters, folder);
}

bool TWinLiveUpdatePlatform::ClaimSwap(const std::string& name) {
  TKernelHandle mutex(CreateMutexW(nullptr, FALSE, AnsiToWide(name).c_str()));
  if (!mutex.valid()) return false;
  // An abandoned claim belonged to a swap copy that was killed; its work is ours now.
  const DWORD wait = WaitForSingleObject(mutex.get(), 0);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return false;
  claim_ = std::move(mutex);
  return true;
}
