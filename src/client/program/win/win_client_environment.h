#pragma once
// The client's view of the running Windows: files, own path, clock, installation, and the process's
// state, which the environment is given and shares with the run modes.
#include "client/core/client_environment.h"
#include "fs/win/win_file_store.h"

class TWinClientEnvironment final : public IClientEnvironment {
public:
  explicit TWinClientEnvironment(TClientState& state) noexcept : state_(state) {}
  IFileStore& Files() override { return files_; }
  TClientState& State() override { return state_; }
  std::string OwnProgramPath() override;
  TLocalTime Now() override;
  bool FileExists(const std::string& path) override;
  TDateTime FileDate(const std::string& path) override;
  std::string SystemMessage(uint32_t code) override;
  TWriteAccessFacts WriteAccessFacts(const std::string& path) override;
  void InstallClient(const std::string& localDir, const std::string& networkDir, const std::string& appCommand,
                     bool fromDialog) override;

private:
  TClientState& state_;
  WinFileStore files_;
};
