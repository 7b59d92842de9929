#pragma once
// Writes the files a run wrote out to the disk while the run goes on copying: each file is handed
// over as its copy ends, a few threads write them out meanwhile, and Finish waits for all of them
// once at the end. A write-out costs a round trip to the disk; side by side they share it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TFlushQueue {
public:
  // A file that could not be put on the disk, with the platform's error.
  struct TFailure {
    std::wstring Path;
    uint32_t Error = 0;
  };
  // `flush` puts one file on the disk and returns 0 or the platform's error; it is called from the
  // queue's threads, several at once. With no thread to spare, Push flushes on the caller's thread.
  TFlushQueue(std::function<uint32_t(const std::wstring&)> flush, int workers);
  TFlushQueue(const TFlushQueue&) = delete;
  TFlushQueue& operator=(const TFlushQueue&) = delete;
  // Waits for the flushes under way, as Finish does.
  ~TFlushQueue();

  void Push(std::wstring path);
  // Waits until every file handed over has been flushed; the ones that failed, in no set order.
  [[nodiscard]] std::vector<TFailure> Finish();

private:
  void Work();
  void Flush(const std::wstring& path);

  std::function<uint32_t(const std::wstring&)> flush_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::wstring> pending_;
  std::vector<TFailure> failures_;
  bool closing_ = false;
  std::vector<std::thread> workers_;
};
