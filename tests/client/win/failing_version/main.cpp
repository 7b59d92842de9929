// A new version of KvelaClient.exe that fails, for the live update's tests: it runs the program's
// own start-up step over the real files and processes, and fails where KVELA_TEST_FAIL says:
//   "start"    - started as the new program, it crashes before its start-up step;
//   "hang"     - started as the new program, it hangs before its start-up step;
//   "entry"    - it crashes right after its start-up step, where the entry sequence would begin;
//   "between"  - as the swap copy it is killed between its two renames.
// The setting reaches every process of the hand-over through the environment.
#include <windows.h>

#include <string>

#include "client/liveupdate/live_update.h"
#include "client/liveupdate/live_update_files.h"
#include "client/liveupdate/win/win_live_update.h"
#include "process/win/process_facts.h"

namespace {

std::wstring FailAt() {
  wchar_t value[32] = {};
  const DWORD length = GetEnvironmentVariableW(L"KVELA_TEST_FAIL", value, 32);
  return length > 0 && length < 32 ? std::wstring(value, length) : std::wstring();
}

[[noreturn]] void Crash() {
  RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  ExitProcess(1);
}

// The platform of the real program, killed from inside just before the swap copy renames itself
// into the program's place: the moment at which no file has the program's name.
class TFailingPlatform final : public ILiveUpdatePlatform {
public:
  explicit TFailingPlatform(bool killBetweenRenames) : killBetweenRenames_(killBetweenRenames) {}
  std::string OwnProgramPath() override { return real_.OwnProgramPath(); }
  std::vector<std::string> Arguments() override { return real_.Arguments(); }
  IFileStore& Files() override { return real_.Files(); }
  TLocalTime Now() override { return real_.Now(); }
  bool FileExists(const std::string& path) override { return real_.FileExists(path); }
  TReadResult CheckProgram(const std::string& path, TProgramImage& image) override {
    return real_.CheckProgram(path, image);
  }
  TFileStep RenameFile(const std::string& from, const std::string& to, bool replaceExisting) override {
    const TLiveUpdateFiles files = LiveUpdateFiles(real_.OwnProgramPath());
    if (killBetweenRenames_ && from == real_.OwnProgramPath() && to == files.Program)
      TerminateProcess(GetCurrentProcess(), 1);
    return real_.RenameFile(from, to, replaceExisting);
  }
  TFileStep RemoveFile(const std::string& path) override { return real_.RemoveFile(path); }
  void ClearReadOnly(const std::string& path) override { real_.ClearReadOnly(path); }
  std::string CreateReadySignal() override { return real_.CreateReadySignal(); }
  void SignalReady(const std::string& token) override { real_.SignalReady(token); }
  bool StartChild(const std::string& program, const std::string& parameters, const std::string& folder) override {
    return real_.StartChild(program, parameters, folder);
  }
  TStartUp WaitForStartUp(const std::string& token, unsigned long milliseconds) override {
    return real_.WaitForStartUp(token, milliseconds);
  }
  void EndChild() override { real_.EndChild(); }
  unsigned long WaitForChildEnd() override { return real_.WaitForChildEnd(); }
  void Sleep(unsigned long milliseconds) override { real_.Sleep(milliseconds); }
  bool ClaimSwap(const std::string& name) override { return real_.ClaimSwap(name); }

private:
  bool killBetweenRenames_;
  TWinLiveUpdatePlatform real_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring failAt = FailAt();
  const bool newProgram = HasAfterLiveUpdateSwitch(ProgramArguments());
  if (failAt == L"start" && newProgram) Crash();
  if (failAt == L"hang" && newProgram) {
    // Hangs until it is ended: it waits on its own process, which never ends by itself.
    (void)WaitForSingleObject(GetCurrentProcess(), INFINITE);
  }
  TFailingPlatform platform(failAt == L"between");
  if (const auto code = LiveUpdateStartup(platform)) return static_cast<int>(*code);
  if (failAt == L"entry") Crash();
  return 0;
}
