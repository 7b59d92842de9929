/*
 * Builds the function through which an update run gets its turn on the installation. It hands the
 * lock, the window and a clock to AwaitRunTurn as callbacks and turns the result into a go-ahead,
 * a stop or a start from the network. A lock won only after waiting leads to a new decision first,
 * since the earlier one may be out of date.
 */
#include "client/program/win/installation_turn.h"

#include <chrono>
#include <thread>

#include "client/mirror/run_turn.h"
#include "client/progress/win/progress_window.h"
#include "client/start/update_decision.h"
#include "client/core/update_log.h"
#include "text/win/ansi.h"
#include "winenv/win/com_init.h"

namespace {

TLockTry TryLock(TLockFile& lock) noexcept {
  switch (lock.TryTake()) {
    case TLockFile::TTry::Taken: return TLockTry::Taken;
    case TLockFile::TTry::Held: return TLockTry::Held;
    case TLockFile::TTry::Unavailable: break;
  }
  return TLockTry::Unavailable;
}

// The other start has ended: what it left decides anew, as a start would.
TSyncRun::TTurn DecideAgain(TProgressWindow& form, IClientEnvironment& env) {
  // The decision installs the client when its BIN folder went missing: its shortcuts need COM on
  // this thread.
  const TComInit com;
  TClientSetup setup;
  switch (LoadClientConfig(env, setup)) {
    case UpToDate: return TSyncRun::TTurn::UpdatedMeanwhile;
    case UpdateNeeded:
      // Only the stamp and skip list are taken from the new decision; the window keeps the folders
      // it was given. The lock stays held for the run that follows.
      form.Sync.RequiredStamp = std::move(setup.MarkerText);
      form.Sync.SkipList = std::move(setup.SkipList);
      return TSyncRun::TTurn::Mine;
    default: return TSyncRun::TTurn::FromNetwork;
  }
}

}  // namespace

std::function<TSyncRun::TTurn()> InstallationTurn(TProgressWindow& form, TLockFile& lock, IClientEnvironment& env,
                                                  int waitSeconds) {
  // The window, lock and environment are held by reference, the wait limit by value.
  return [&form, &lock, &env, waitSeconds] {
    TTurnWait wait;
    wait.TryLock = [&lock] { return TryLock(lock); };
    wait.Limit = std::chrono::seconds(waitSeconds);
    wait.Abandoned = [&form] { return form.CloseRequested() || form.Sync.Stopping(); };
    wait.ShowWaiting = [&form] { form.Progress().ShowPhase(TSyncPhase::Wait); };
    wait.Pause = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    wait.Now = [] { return std::chrono::steady_clock::now(); };
    switch (AwaitRunTurn(wait)) {
      case TTurnResult::Taken:
      // With no lock to be had the run still goes ahead, just as if it had taken one.
      case TTurnResult::NoLock: return TSyncRun::TTurn::Mine;
      case TTurnResult::TakenLater: return DecideAgain(form, env);
      case TTurnResult::Abandoned: return TSyncRun::TTurn::Abandoned;
      case TTurnResult::TimedOut: break;
    }
    // Only a timed-out wait gets here, so the log entry tells it apart from an abandoned one.
    WriteUpdateLog(env, "Update left to another start, waited " + std::to_string(waitSeconds) +
                            " seconds: " + LogValue(WideToAnsi(lock.Path())));
    return TSyncRun::TTurn::FromNetwork;
  };
}
