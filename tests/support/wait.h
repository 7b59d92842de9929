#pragma once
// Waiting in tests: until a condition comes true, or through a named quiet period in which the test
// shows that something does not happen. Nothing here decides by the clock alone.
#include <chrono>
#include <thread>

// How long a wait rests between two looks at its condition.
inline constexpr std::chrono::milliseconds kPollPeriod{20};

// Looks at the condition until it holds or the time is up, and once more at the end; true when it
// held.
template <class Condition>
[[nodiscard]] bool WaitUntil(Condition&& holds, std::chrono::milliseconds timeout,
                             std::chrono::milliseconds poll = kPollPeriod) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(poll);
  }
}

// A quiet period: true when the event did not happen during the whole period.
template <class Condition>
[[nodiscard]] bool StaysQuiet(Condition&& happened, std::chrono::milliseconds quietPeriod,
                              std::chrono::milliseconds poll = kPollPeriod) {
  return !WaitUntil(happened, quietPeriod, poll);
}

// A quiet period with nothing to watch: the time in which something the test has just ruled out
// would have had its chance to happen (a second start, a late write).
inline void QuietPeriod(std::chrono::milliseconds period) { std::this_thread::sleep_for(period); }
