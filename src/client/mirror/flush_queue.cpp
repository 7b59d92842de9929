#include "client/mirror/flush_queue.h"

#include <utility>

TFlushQueue::TFlushQueue(std::function<uint32_t(const std::wstring&)> flush, int workers) : flush_(std::move(flush)) {
  try {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
  } catch (...) {
    // A thread that could not start: the others flush all the same, or Push does with none.
  }
}

TFlushQueue::~TFlushQueue() { (void)Finish(); }

void TFlushQueue::Push(std::wstring path) {
  if (workers_.empty()) {
    Flush(path);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    pending_.push_back(std::move(path));
  }
  ready_.notify_one();
}

std::vector<TFlushQueue::TFailure> TFlushQueue::Finish() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  const std::lock_guard lock(mutex_);
  return std::exchange(failures_, {});
}

void TFlushQueue::Work() {
  for (;;) {
    std::wstring path;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return closing_ || !pending_.empty(); });
      // What was handed over before the close is flushed all the same.
      if (pending_.empty()) return;
      path = std::move(pending_.front());
      pending_.pop_front();
    }
    Flush(path);
  }
}

void TFlushQueue::Flush(const std::wstring& path) {
  uint32_t error = 0;
  try {
    error = flush_(path);
  } catch (...) {
    // A file whose flush broke is not known to be on the disk.
    error = 1117;  // an I/O error
  }
  if (error == 0) return;
  const std::lock_guard lock(mutex_);
  failures_.push_back({path, error});
}
