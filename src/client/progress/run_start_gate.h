#pragma once
// The moment the window lets the run go beyond its scan. The scan only reads, so it starts as soon as
// the window is shown; what the user sees and what changes on the disk (the copy, the deletion, the
// dates, the hand-over) waits until the window opens the gate a moment later. A window that goes
// before that cancels the gate, and the run ends without doing any of it.
#include <condition_variable>
#include <mutex>

class TRunStartGate {
public:
  TRunStartGate() = default;
  TRunStartGate(const TRunStartGate&) = delete;
  TRunStartGate& operator=(const TRunStartGate&) = delete;

  void Open();
  void Cancel();
  // Waits until the gate is opened (true) or cancelled (false); the first of the two holds.
  [[nodiscard]] bool Wait();
  // True once the gate has been cancelled; does not wait.
  [[nodiscard]] bool Cancelled();

private:
  enum class TState { Waiting, Open, Cancelled };
  void Settle(TState state);

  std::mutex mutex_;
  std::condition_variable settled_;
  TState state_ = TState::Waiting;
};
