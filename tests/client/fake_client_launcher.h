#pragma once
// The hand-over to the main program as a test stands it in: nothing is started, each start is
// noted as "local <folder> | <command>" or "network <folder> | <command>", and the exit codes are
// the ones the run passes on (0 after a local start, 1 after a network one). Tests derive from it
// to note the starts elsewhere or with more about the moment.
#include <string>
#include <utility>
#include <vector>

#include "client/mirror/sync_run.h"

class FakeClientLauncher : public IClientLauncher {
public:
  int RunLocalClient(const std::string& binDir, const std::string& appCommand) final {
    Record("local " + binDir + " | " + appCommand);
    return 0;
  }
  int RunNetworkClient(const std::string& networkDir, const std::string& appCommand) final {
    Record("network " + networkDir + " | " + appCommand);
    return 1;
  }

  std::vector<std::string> Starts;

protected:
  virtual void Record(std::string start) { Starts.push_back(std::move(start)); }
};
