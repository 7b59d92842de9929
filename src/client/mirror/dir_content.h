#pragma once
// The snapshot of one network folder: its files as the network listing returned them, each with the
// result of comparing it with the local file of the same name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fs/search_rec.h"

// How one network file compares with the local entry of the same name. Missing and Differs both
// mean that the file is to be copied.
enum class ItemState : int64_t {
  Missing = -1,  // the local folder does not exist, or it has no entry of that name
  Same = 0,      // the local entry has the same Size64 and the same Time
  Differs = 1,   // the local entry exists but its Size64 or its Time differs
  // The local entry is a link (junction, symbolic link, mount point), or the local folder is one or
  // lies behind one: what is there belongs elsewhere, so it is neither compared nor written, and
  // the file counts as not copied.
  Linked = 2,
};

// One network file.
struct TDirItem {
  TSearchRec64 Rec;
};

// True when both entries have the same 64-bit size and the same DOS date-time (where either time
// lies outside the DOS range, the same exact time).
[[nodiscard]] bool SameFileFacts(const TSearchRec64& first, const TSearchRec64& second) noexcept;

// Same when both entries have the same facts (SameFileFacts), else Differs. Attributes, creation
// times and contents never count; a newer local file differs too. A local entry that is a link is
// Linked.
[[nodiscard]] ItemState CompareEntries(const TSearchRec64& network, const TSearchRec64& local) noexcept;

// One network folder paired with its local folder.
class TDirContent {
public:
  // Neither folder needs a trailing backslash. localLinked: the local folder is a link or lies
  // behind one, so nothing there is listed, created or written.
  TDirContent(std::wstring localDir, std::wstring networkDir, bool localLinked = false);
  TDirContent(const TDirContent&) = delete;
  TDirContent& operator=(const TDirContent&) = delete;
  TDirContent(TDirContent&&) noexcept = default;
  TDirContent& operator=(TDirContent&&) noexcept = default;
  ~TDirContent() = default;

  [[nodiscard]] int32_t Count() const noexcept { return static_cast<int32_t>(items_.size()); }
  // A copy of the item's record; std::out_of_range for an index outside 0 to Count() - 1.
  [[nodiscard]] TSearchRec64 GetItem(int32_t index) const { return At(index).Item.Rec; }
  [[nodiscard]] ItemState GetState(int32_t index) const { return At(index).State; }
  // The item itself, for readers that need no copy.
  [[nodiscard]] const TDirItem& Item(int32_t index) const { return At(index).Item; }

  // Appends the network entry with the state that the caller found for it. True when not Same.
  bool Add(TSearchRec64&& rec, ItemState state);
  // Room for this many items, so that a folder's items take no more memory than they need.
  void Reserve(std::size_t count) { items_.reserve(count); }

  [[nodiscard]] const std::wstring& LocalDir() const noexcept { return localDir_; }
  [[nodiscard]] const std::wstring& NetworkDir() const noexcept { return networkDir_; }
  [[nodiscard]] bool LocalLinked() const noexcept { return localLinked_; }

private:
  struct TEntry {
    TDirItem Item;
    ItemState State;
  };
  [[nodiscard]] const TEntry& At(int32_t index) const;

  std::vector<TEntry> items_;  // in the order of the network listing
  std::wstring localDir_;
  std::wstring networkDir_;
  bool localLinked_ = false;
};
