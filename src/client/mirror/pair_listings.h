#pragma once
// The listings of a network folder and of its local counterpart, as the snapshot scan compares
// them; and TPairListings, which lists the pairs the scan comes to next on several threads, so that
// the round trips of a slow share overlap while the scan takes each pair in its own order.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "client/mirror/folder_lister.h"

// A network folder and its local counterpart. LocalLinked: the local folder is a link or lies
// behind one, so it is not listed.
struct TFolderPair {
  std::wstring Network;
  std::wstring Local;
  bool LocalLinked = false;
};

struct TListedPair {
  uint32_t NetworkCode = 0;  // the code that ended the network listing
  bool NetworkWhole = false;  // the network listing saw the whole folder (IsWholeListing)
  std::vector<TSearchRec64> Network;
  bool LocalExists = false;  // the local folder exists and is not linked
  bool LocalWhole = false;   // and its listing saw all of it
  std::vector<TSearchRec64> Local;
};

// True when the listing saw the whole folder: it ran to its normal end, or it found nothing in a
// folder that exists.
[[nodiscard]] bool IsWholeListing(IFolderLister& files, uint32_t code, const std::wstring& folder,
                                  const std::vector<TSearchRec64>& entries);

// Lists both folders of the pair, on the caller's thread.
[[nodiscard]] TListedPair ListFolderPair(IFolderLister& files, const TFolderPair& pair);

class TPairListings {
public:
  // `threads` list side by side through `files`, whose ListFolder and DirExists must allow that. At
  // most `ahead` pairs are listed and not yet taken at any time, so the listings cannot outrun the
  // scan by more than that.
  TPairListings(IFolderLister& files, std::size_t threads, std::size_t ahead);
  TPairListings(const TPairListings&) = delete;
  TPairListings& operator=(const TPairListings&) = delete;
  // Drops what is still queued and waits for the listings under way.
  ~TPairListings();

  // Queues the pairs before every pair queued earlier, in their order: the scan goes depth first,
  // so a folder's subfolders come next. A pair already queued is not queued again.
  void Request(std::vector<TFolderPair> pairs);
  // The pair's listings: waits for a listing under way, or lists the pair here when no thread has
  // begun it (queued or never requested).
  [[nodiscard]] TListedPair Take(const TFolderPair& pair);

private:
  enum class TState { Queued, Listing, Listed };
  struct TJob {
    TFolderPair Pair;
    TState State = TState::Queued;
    TListedPair Listed;
    std::exception_ptr Broken;  // what the listing threw
  };
  void Work();

  IFolderLister& files_;
  const std::size_t ahead_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TJob*> queue_;  // the next pair to list at the front
  std::unordered_map<std::wstring, std::unique_ptr<TJob>> jobs_;  // by network folder
  std::size_t started_ = 0;  // pairs being listed or listed and not yet taken
  bool closing_ = false;
  std::vector<std::thread> threads_;
};
