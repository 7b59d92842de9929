/*
 * Compares network and local directory entries by size and write time, and keeps the entries of a
 * directory pair with their states in the order added.
 */
#include "client/mirror/dir_content.h"

#include <stdexcept>
#include <utility>


bool SameFileFacts(const TSearchRec64& first, const TSearchRec64& second) noexcept {
  return first.Size64 == second.Size64 && SameWriteTime(first, second);
}

ItemState CompareEntries(const TSearchRec64& network, const TSearchRec64& local) noexcept {
  // Tested first: a local link counts as Linked even when its size and time match the network
  // file.
  if (IsLinkRecord(local)) return ItemState::Linked;
  return SameFileFacts(network, local) ? ItemState::Same : ItemState::Differs;
}

TDirContent::TDirContent(std::wstring localDir, std::wstring networkDir, bool localLinked)
    : localDir_(std::move(localDir)), networkDir_(std::move(networkDir)), localLinked_(localLinked) {}

const TDirContent::TEntry& TDirContent::At(int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) throw std::out_of_range("TDirContent index");
  return items_[static_cast<std::size_t>(index)];
}

// The entry is stored whatever its state; the result is true for Linked as well as for Differs.
bool TDirContent::Add(TSearchRec64&& rec, ItemState state) {
  items_.push_back(TEntry{TDirItem{std::move(rec)}, state});
  return state != ItemState::Same;
}
