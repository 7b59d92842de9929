/*
 * A one-time latch: Settle records the first outcome under the mutex and wakes Wait, whose
 * predicate also catches an outcome set before it was called.
 */
#include "client/progress/run_start_gate.h"

void TRunStartGate::Open() { Settle(TState::Open); }

void TRunStartGate::Cancel() { Settle(TState::Cancelled); }

void TRunStartGate::Settle(TState state) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Open followed by Cancel stays open.
    if (state_ != TState::Waiting) return;
    state_ = state;
  }
  settled_.notify_all();
}

bool TRunStartGate::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  settled_.wait(lock, [this] { return state_ != TState::Waiting; });
  return state_ == TState::Open;
}

bool TRunStartGate::Cancelled() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return state_ == TState::Cancelled;
}
