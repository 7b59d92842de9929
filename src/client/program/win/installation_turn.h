#pragma once
// The turn of a start that needs an update on its installation, as the progress window's run asks
// for it: the lock file in the local folder, the window's wait text while another start updates,
// and the decision made anew once that start has ended.
#include <functional>

#include "client/mirror/sync_run.h"
#include "client/core/client_environment.h"
#include "fs/win/lock_file.h"

class TProgressWindow;

// The function the run asks (TSyncRun::AwaitTurn). The window, the lock and the environment must
// outlive the run; the lock stays taken until it is released or the process ends.
[[nodiscard]] std::function<TSyncRun::TTurn()> InstallationTurn(TProgressWindow& form, TLockFile& lock,
                                                                IClientEnvironment& env, int waitSeconds);
