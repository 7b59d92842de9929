#pragma once
// The run modes of the client on Windows.
#include "client/start/entry_sequence.h"

class TWinRunModes final : public IRunModes {
public:
  // state: the process's values, shared with the environment the entry sequence is given.
  TWinRunModes(TClientState& state, bool useErrorLevel) noexcept : state_(state), useErrorLevel_(useErrorLevel) {}
  int RunLocalClient(const std::string& binDir, const std::string& appCommand) override;
  int RunNetworkClient(const std::string& networkDir, const std::string& appCommand) override;
  bool EditClientDirs(std::string& localDir, std::string& networkDir, std::string& appCommand) override;
  int RunSynchronisationWindow(TClientSetup setup) override;
  int ReportNotConfigured() override;

private:
  TClientState& state_;
  bool useErrorLevel_;
};
