#pragma once
// The live-update hand-over over the Win32 file and process calls.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/liveupdate/live_update.h"
#include "base/win/handles.h"
#include "fs/win/win_file_store.h"
#include "process/win/start_process.h"

class TWinLiveUpdatePlatform final : public ILiveUpdatePlatform {
public:
  // The running program with its own path and arguments, sleeping for real.
  TWinLiveUpdatePlatform();
  // Another program path, other arguments and another sleep: a test runs a role in its own process
  // on real files without waiting for real.
  TWinLiveUpdatePlatform(std::string ownProgramPath, std::vector<std::string> arguments,
                         std::function<void(unsigned long)> sleep);

  std::string OwnProgramPath() override { return ownPath_; }
  std::vector<std::string> Arguments() override { return arguments_; }
  IFileStore& Files() override { return files_; }
  TLocalTime Now() override;
  bool FileExists(const std::string& path) override;
  TReadResult CheckProgram(const std::string& path, TProgramImage& image) override;
  TFileStep RenameFile(const std::string& from, const std::string& to, bool replaceExisting) override;
  TFileStep RemoveFile(const std::string& path) override;
  void ClearReadOnly(const std::string& path) override;
  std::string CreateReadySignal() override;
  void SignalReady(const std::string& token) override;
  bool StartChild(const std::string& program, const std::string& parameters, const std::string& folder) override;
  TStartUp WaitForStartUp(const std::string& token, unsigned long milliseconds) override;
  void EndChild() override;
  unsigned long WaitForChildEnd() override;
  void Sleep(unsigned long milliseconds) override { sleep_(milliseconds); }
  bool ClaimSwap(const std::string& name) override;

private:
  std::string ownPath_;
  std::vector<std::string> arguments_;
  std::function<void(unsigned long)> sleep_;
  WinFileStore files_;
  TKernelHandle claim_;  // a mutex held while this process swaps the program file
  TKernelHandle ready_;  // the signal of the child this process started last
  std::string readyToken_;
  std::optional<TStartedProcess> child_;
  unsigned signals_ = 0;
};

// The name of the event behind a ready signal's token.
[[nodiscard]] std::wstring ReadySignalName(const std::string& token);
