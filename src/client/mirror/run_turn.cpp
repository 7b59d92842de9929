#include "client/mirror/run_turn.h"

TTurnResult AwaitRunTurn(const TTurnWait& wait) {
  switch (wait.TryLock()) {
    case TLockTry::Taken: return TTurnResult::Taken;
    case TLockTry::Unavailable: return TTurnResult::NoLock;
    case TLockTry::Held: break;
  }
  if (wait.ShowWaiting) wait.ShowWaiting();
  const auto deadline = wait.Now() + wait.Limit;
  for (;;) {
    if (wait.Abandoned && wait.Abandoned()) return TTurnResult::Abandoned;
    if (wait.Now() >= deadline) return TTurnResult::TimedOut;
    wait.Pause(kTurnPollPeriod);
    switch (wait.TryLock()) {
      case TLockTry::Taken: return TTurnResult::TakenLater;
      // The other start went, and with it what kept the lock: nothing to wait for.
      case TLockTry::Unavailable: return TTurnResult::NoLock;
      case TLockTry::Held: break;
    }
  }
}
