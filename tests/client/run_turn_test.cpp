// A start's turn on its installation: taken at once, after another start's update, or given up.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "client/mirror/run_turn.h"

namespace {

using namespace std::chrono_literals;

struct TurnCase {
  const char* name;
  std::vector<TLockTry> answers;  // the lock's answers in turn; the last one repeats
  int abandonAfterPauses;         // -1: never
  TTurnResult result;
  bool shownWaiting;
  int tries;                      // how often the lock was asked
};

TEST(RunTurn, WaitsForTheOtherStartAsLongAsItMay) {
  const TurnCase cases[] = {
      {"nobody else updates", {TLockTry::Taken}, -1, TTurnResult::Taken, false, 1},
      {"the folder gives no lock", {TLockTry::Unavailable}, -1, TTurnResult::NoLock, false, 1},
      {"the other start ends", {TLockTry::Held, TLockTry::Held, TLockTry::Taken}, -1, TTurnResult::TakenLater, true, 3},
      // A 1 s limit with the lock asked every 200 ms: the start asks at 0, 200, ... 1000 ms.
      {"the other start goes on too long", {TLockTry::Held}, -1, TTurnResult::TimedOut, true, 6},
      {"the window is closed meanwhile", {TLockTry::Held}, 2, TTurnResult::Abandoned, true, 3},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::chrono::steady_clock::time_point now{};
    int tries = 0;
    int pauses = 0;
    bool shown = false;
    TTurnWait wait;
    wait.TryLock = [&] {
      const auto index = static_cast<std::size_t>(tries++);
      return c.answers[std::min(index, c.answers.size() - 1)];
    };
    wait.Limit = 1s;
    wait.Abandoned = [&] { return c.abandonAfterPauses >= 0 && pauses >= c.abandonAfterPauses; };
    wait.ShowWaiting = [&] { shown = true; };
    wait.Pause = [&](std::chrono::milliseconds pause) {
      ++pauses;
      now += pause;
    };
    wait.Now = [&] { return now; };
    EXPECT_EQ(AwaitRunTurn(wait), c.result);
    EXPECT_EQ(shown, c.shownWaiting);
    EXPECT_EQ(tries, c.tries);
  }
}

}  // namespace
