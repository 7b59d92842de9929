#pragma once
// The client's view of the running Windows: files, own path, clock, installation.
#include "client/client_environment.h"
#include "system/win/win_file_store.h"

class TWinClientEnvironment final : public IClientEnvironment {
public:
  IFileStore& Files() override { return files_; }
  std::string OwnProgramPath() override;
  TLocalTime Now() override;
  bool FileExists(const std::string& path) override;
  TDateTime FileDate(const std::string& path) override;
  void InstallClient(const std::string& localDir, const std::string& networkDir, const std::string& appCommand,
                     bool fromDialog) override;

private:
  WinFileStore files_;
};
