#pragma once
// One run at a time per installation: several starts on one local folder (the users of a terminal
// server, a double click) would spoil each other's copies, sweep each other's staged files and
// clear each other's marks. A start that needs an update waits for its turn, as long as the
// installation lets it, before it looks at the mirror.
#include <chrono>
#include <functional>

// What the start found when it asked for its turn.
enum class TTurnResult {
  Taken,        // at once: nobody else was updating
  TakenLater,   // after another start's update ended: the decision may have changed meanwhile
  TimedOut,     // the other start went on longer than this one may wait
  Abandoned,    // the start was given up while it waited (its window closed, the session ends)
  NoLock,       // the lock cannot be held here (no rights to the folder): the start goes on as before
};

// The lock's answers (TLockFile's on Windows).
enum class TLockTry { Taken, Held, Unavailable };

struct TTurnWait {
  std::function<TLockTry()> TryLock;
  std::chrono::milliseconds Limit{};
  // True once nobody waits for the start any more.
  std::function<bool()> Abandoned;
  // Called once, when the start has to wait: the window says so.
  std::function<void()> ShowWaiting;
  // Pauses between two tries, and the clock the limit is measured by.
  std::function<void(std::chrono::milliseconds)> Pause;
  std::function<std::chrono::steady_clock::time_point()> Now;
};

// How often a waiting start tries the lock again.
inline constexpr std::chrono::milliseconds kTurnPollPeriod{200};

[[nodiscard]] TTurnResult AwaitRunTurn(const TTurnWait& wait);
