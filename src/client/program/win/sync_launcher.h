#pragma once
// The synchronisation run's hand-over on Windows: the launchers of the main program.
#include "client/mirror/sync_run.h"

class TWinClientLauncher final : public IClientLauncher {
public:
  // useErrorLevel: the /useerrorlevel switch; nothing is started, the exit code tells which start.
  TWinClientLauncher(const TClientState& state, bool useErrorLevel) noexcept
      : state_(state), useErrorLevel_(useErrorLevel) {}
  [[nodiscard]] int RunLocalClient(const std::string& binDir, const std::string& appCommand) override;
  [[nodiscard]] int RunNetworkClient(const std::string& networkDir, const std::string& appCommand) override;

private:
  const TClientState& state_;
  bool useErrorLevel_;
};
