#include "client/mirror/pair_listings.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "paths/paths.h"

// "No more files" ends every listing that ran through (an empty folder lists "." and ".." first).
// A drive root, and some network file systems, list no "." and ".."; empty, they match nothing and
// the first step says "file not found", which can mean other things too. Either way a listing that
// shows nothing is taken for an empty folder only when the folder is seen to exist: a share that
// went away may still answer for its folders with "." and ".." alone. Any other code (path not
// found, access denied, network errors), and any code after some entries, is a listing that failed.
bool IsWholeListing(IFolderLister& files, uint32_t code, const std::wstring& folder,
                    const std::vector<TSearchRec64>& entries) {
  const bool shownEmpty =
      std::all_of(entries.begin(), entries.end(), [](const TSearchRec64& rec) { return IsDotName(rec.WideName); });
  if (code == ListingNoMoreFiles) return !shownEmpty || files.DirExists(folder);
  return code == ListingFileNotFound && entries.empty() && files.DirExists(folder);
}

TListedPair ListFolderPair(IFolderLister& files, const TFolderPair& pair) {
  TListedPair listed;
  listed.NetworkCode = files.ListFolder(pair.Network, listed.Network);
  listed.NetworkWhole = IsWholeListing(files, listed.NetworkCode, pair.Network, listed.Network);
  listed.LocalExists = !pair.LocalLinked && files.DirExists(pair.Local);
  if (listed.LocalExists)
    listed.LocalWhole = IsWholeListing(files, files.ListFolder(pair.Local, listed.Local), pair.Local, listed.Local);
  return listed;
}

TPairListings::TPairListings(IFolderLister& files, std::size_t threads, std::size_t ahead)
    : files_(files), ahead_(std::max<std::size_t>(ahead, 1)) {
  try {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  } catch (...) {
    // A thread that could not start: the others list all the same, or Take does with none.
  }
}

TPairListings::~TPairListings() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TPairListings::Request(std::vector<TFolderPair> pairs) {
  if (threads_.empty()) return;
  {
    const std::lock_guard lock(mutex_);
    std::vector<TJob*> queued;
    queued.reserve(pairs.size());
    for (TFolderPair& pair : pairs) {
      const auto [it, added] = jobs_.try_emplace(pair.Network);
      if (!added) continue;
      it->second = std::make_unique<TJob>();
      it->second->Pair = std::move(pair);
      queued.push_back(it->second.get());
    }
    queue_.insert(queue_.begin(), queued.begin(), queued.end());
  }
  changed_.notify_all();
}

TListedPair TPairListings::Take(const TFolderPair& pair) {
  {
    std::unique_lock lock(mutex_);
    const auto it = jobs_.find(pair.Network);
    if (it != jobs_.end()) {
      TJob& job = *it->second;
      if (job.State == TState::Queued) {
        // Listed here at once rather than after the pairs queued before it.
        queue_.erase(std::find(queue_.begin(), queue_.end(), &job));
        jobs_.erase(it);
      } else {
        changed_.wait(lock, [&job] { return job.State == TState::Listed; });
        TListedPair listed = std::move(job.Listed);
        const std::exception_ptr broken = job.Broken;
        jobs_.erase(pair.Network);
        --started_;
        lock.unlock();
        changed_.notify_all();
        if (broken) std::rethrow_exception(broken);
        return listed;
      }
    }
  }
  return ListFolderPair(files_, pair);
}

void TPairListings::Work() {
  for (;;) {
    TJob* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return closing_ || (!queue_.empty() && started_ < ahead_); });
      if (closing_) return;
      job = queue_.front();
      queue_.pop_front();
      job->State = TState::Listing;
      ++started_;
    }
    TListedPair listed;
    std::exception_ptr broken;
    try {
      listed = ListFolderPair(files_, job->Pair);
    } catch (...) {
      // Taken to the scan's thread, as a listing there would have thrown it.
      broken = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      job->Listed = std::move(listed);
      job->Broken = broken;
      job->State = TState::Listed;
    }
    changed_.notify_all();
  }
}
