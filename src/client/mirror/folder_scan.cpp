#include "client/mirror/folder_scan.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "client/mirror/sync_paths.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "fs/share_folder.h"
#include "fs/shared_file_names.h"
#include "text/text.h"

namespace {

bool IsFolder(const TSearchRec64& rec) noexcept { return (rec.Attr & faDirectory) != 0; }

// The entries of one local folder, found by name the way a look-up of the wide path finds them:
// the entry of exactly that name first, else the first entry in listing order whose name key
// matches (a case-sensitive file system may hold several). The key is the file system's own case
// rule on the wide name, not UpperCaseCz of the 8-bit Name: different files can share one 8-bit
// name (characters outside the code page become the default character), and the file system
// ignores the case of letters that the 21 Czech pairs do not cover ("Ł" and "ł"). Keys are
// computed only when an exact match fails. The entries must stay unchanged while the index lives.
class TLocalNames {
public:
  TLocalNames(const std::vector<TSearchRec64>& entries, IFolderLister& files) : entries_(entries), files_(files) {
    exact_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!IsDotName(entries[i].WideName)) exact_.emplace(entries[i].WideName, i);
    }
  }

  // The local entry for the network name; null when there is none. Notes an exact match of a
  // network file (claim), which no other rule may then take for surplus.
  const TSearchRec64* Find(const std::wstring& name, bool claim = true) {
    if (const auto it = exact_.find(name); it != exact_.end()) {
      if (!claim) return &entries_[it->second];
      if (claimed_.empty()) claimed_.resize(entries_.size(), false);
      claimed_[it->second] = true;
      return &entries_[it->second];
    }
    if (!keysBuilt_) {
      keysBuilt_ = true;
      keys_.reserve(exact_.size());
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!IsDotName(entries_[i].WideName)) keys_.emplace(files_.NameKey(entries_[i].WideName), i);
      }
    }
    const auto it = keys_.find(files_.NameKey(name));
    return it == keys_.end() ? nullptr : &entries_[it->second];
  }

  // True when a network file has exactly this entry's wide name, and so also its 8-bit name.
  [[nodiscard]] bool ClaimedExactly(std::size_t index) const noexcept {
    return index < claimed_.size() && claimed_[index];
  }

private:
  const std::vector<TSearchRec64>& entries_;
  IFolderLister& files_;
  std::unordered_map<std::wstring_view, std::size_t> exact_;
  std::unordered_map<std::wstring, std::size_t> keys_;  // emplace keeps the first of equal keys
  bool keysBuilt_ = false;
  std::vector<bool> claimed_;
};

// The names of a folder's items in the two forms a local file is matched by (the Czech upper-case
// 8-bit name and the file system's key of the wide name), built on first use.
class TItemNames {
public:
  TItemNames(const TDirContent& content, IFolderLister& files) : content_(content), files_(files) {}

  [[nodiscard]] bool Has(const TSearchRec64& local) {
    if (!upperBuilt_) {
      upperBuilt_ = true;
      for (int32_t i = 0; i < content_.Count(); ++i) upper_.insert(UpperCaseCz(content_.Item(i).Rec.Name));
    }
    if (upper_.count(UpperCaseCz(local.Name)) > 0) return true;
    if (!keysBuilt_) {
      keysBuilt_ = true;
      for (int32_t i = 0; i < content_.Count(); ++i) keys_.insert(files_.NameKey(content_.Item(i).Rec.WideName));
    }
    return keys_.count(files_.NameKey(local.WideName)) > 0;
  }

private:
  const TDirContent& content_;
  IFolderLister& files_;
  std::unordered_set<std::string> upper_;
  std::unordered_set<std::wstring> keys_;
  bool upperBuilt_ = false;
  bool keysBuilt_ = false;
};

std::size_t CountFiles(const std::vector<TSearchRec64>& entries) {
  std::size_t count = 0;
  for (const TSearchRec64& rec : entries) count += IsFolder(rec) ? 0 : 1;
  return count;
}

}  // namespace

std::size_t ListingsInFlightFor(std::string_view networkDir, int setting,
                                const std::function<uint32_t(char)>& driveType) {
  if (setting > 0) return static_cast<std::size_t>(setting);
  return IsShareFolder(networkDir, driveType) ? DefaultListingsInFlight : 1;
}

TFolderScan::TFolderScan(IFolderLister& files, IScanProgress& progress) noexcept
    : files_(files), progress_(progress) {}

void TFolderScan::ClearSnapshot() noexcept {
  DirContents.clear();
  DeleteList.clear();
  FilesToCopy = 0;
  BytesToCopy = 0;
  FailedListings.clear();
  NameClashes.clear();
  LeftoverCopies.clear();
}

void TFolderScan::ScanFolder(const std::wstring& localDir, const std::wstring& networkDir) {
  // Depth first, a folder before its subfolders and these in listing order, as a recursion goes;
  // the explicit stack keeps a tree of any depth off the call stack.
  struct TPair {
    std::wstring Local, Network;
    bool LocalLinked;
    bool NetworkLinked;
    std::size_t Depth;
    bool Skipped = false;  // by the skip list: counted, never listed
  };
  // Relative paths for the skip list start below the folder the scan starts from, which may be
  // NetworkRoot in its exact platform form (a prefix in front, "/" made "\\").
  rootAnsiLength_ = files_.AnsiPath(AddBackslashW(networkDir)).size();
  rootWideLength_ = AddBackslashW(networkDir).size();
  root_ = networkDir;
  rootIdentity_.reset();
  followed_.clear();
  std::vector<TPair> pending;
  pending.push_back({localDir, networkDir, false, false, 0});
  std::vector<TSubfolder> subfolders;
  std::size_t listings = 0;
  std::size_t requested = 0;
  // Listings side by side ahead of the comparison; dropped (what is queued) when the scan ends.
  std::optional<TPairListings> ahead;
  if (ListingsInFlight > 1) ahead.emplace(files_, ListingsInFlight, 4 * ListingsInFlight);
  std::size_t newSubfolders = 0;  // pushed last, on top of pending
  while (!pending.empty()) {
    if (Stopped && Stopped()) {
      FailedListings.push_back({pending.back().Network, ListingCancelled});
      break;
    }
    if (ahead && newSubfolders > 0) {
      // The subfolders that the scan will list come next: listed ahead, in their order. A link
      // waits for the scan's decision whether to follow it.
      std::vector<TFolderPair> upcoming;
      for (auto it = pending.rbegin(); it != pending.rbegin() + static_cast<std::ptrdiff_t>(newSubfolders); ++it) {
        if (it->NetworkLinked || it->Skipped || it->Depth > DepthLimit || requested >= ListingLimit) continue;
        upcoming.push_back({it->Network, it->Local, it->LocalLinked});
        ++requested;
      }
      ahead->Request(std::move(upcoming));
    }
    newSubfolders = 0;
    const TPair pair = std::move(pending.back());
    pending.pop_back();
    if (pair.Depth > DepthLimit || listings >= ListingLimit) {
      FailedListings.push_back({pair.Network, ListingTooDeep});
      // Beyond the listings' bound nothing more is listed; a folder too deep only ends its branch.
      if (listings >= ListingLimit) break;
      continue;
    }
    if (pair.NetworkLinked && !MayFollowLink(pair.Network)) {
      FailedListings.push_back({pair.Network, ListingLinkNotFollowed});
      continue;
    }
    ++listings;
    if (pair.Skipped) continue;
    subfolders.clear();
    ScanPair({pair.Network, pair.Local, pair.LocalLinked}, ahead ? &*ahead : nullptr, subfolders);
    const std::wstring localBase = AddBackslashW(pair.Local);
    const std::wstring networkBase = AddBackslashW(pair.Network);
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
      std::wstring network = networkBase + it->Name;
      const bool skipped = IsSkippedAnsi(files_.AnsiPath(network));
      pending.push_back({localBase + it->Name, std::move(network), it->LocalLinked, it->NetworkLinked, pair.Depth + 1,
                         skipped});
    }
    newSubfolders = subfolders.size();
  }
  // A folder that could not be listed may hold what the local files mirror.
  if (!FailedListings.empty()) DeleteList.clear();
}

namespace {

bool SameFolder(const TFolderIdentity& a, const TFolderIdentity& b, const std::wstring& aKey, const std::wstring& bKey) {
  if (a.HasIndex && b.HasIndex) return a.Volume == b.Volume && a.Index == b.Index;
  return !aKey.empty() && aKey == bKey;
}

// True when the folder is the other one or lies inside it, by their keys of the final paths.
bool IsSameOrBelow(const std::wstring& folderKey, const std::wstring& otherKey) {
  if (folderKey.empty() || otherKey.empty() || !folderKey.starts_with(otherKey)) return false;
  return folderKey.size() == otherKey.size() || otherKey.back() == L'\\' || folderKey[otherKey.size()] == L'\\';
}

}  // namespace

bool TFolderScan::MayFollowLink(const std::wstring& networkDir) {
  TFolderIdentity target;
  // A link whose target cannot be told cannot be shown to lead out of the share.
  if (!files_.FolderIdentity(networkDir, target)) return false;
  if (!rootIdentity_) {
    TFolderIdentity root;
    if (!files_.FolderIdentity(root_, root)) return false;
    rootIdentity_ = root;
  }
  const std::wstring targetKey = target.FinalPath.empty() ? std::wstring() : files_.NameKey(target.FinalPath);
  const std::wstring rootKey = rootIdentity_->FinalPath.empty() ? std::wstring() : files_.NameKey(rootIdentity_->FinalPath);
  if (SameFolder(target, *rootIdentity_, targetKey, rootKey) || IsSameOrBelow(targetKey, rootKey)) return false;
  for (const TFolderIdentity& entered : followed_) {
    const std::wstring enteredKey = entered.FinalPath.empty() ? std::wstring() : files_.NameKey(entered.FinalPath);
    if (SameFolder(target, entered, targetKey, enteredKey)) return false;
  }
  followed_.push_back(std::move(target));
  return true;
}

void TFolderScan::ScanPair(const TFolderPair& pair, TPairListings* ahead, std::vector<TSubfolder>& subfolders) {
  TDirContent& content = DirContents.emplace_back(pair.Local, pair.Network, pair.LocalLinked);
  const std::wstring& networkDir = pair.Network;

  TListedPair listed = ahead != nullptr ? ahead->Take(pair) : ListFolderPair(files_, pair);
  if (!listed.NetworkWhole) FailedListings.push_back({networkDir, listed.NetworkCode});
  std::vector<TSearchRec64>& network = listed.Network;

  const bool clashes = TakeOutNameClashes(networkDir, network);
  const std::string shownFolder = files_.AnsiPath(UnprefixedPathW(AddBackslashW(networkDir)));
  const std::size_t listedBefore = DeleteList.size();
  CompareFolder(content, listed, shownFolder, subfolders);
  // Staged copies are the run's own leftovers, not surplus network files.
  const auto leftovers = std::stable_partition(DeleteList.begin() + static_cast<std::ptrdiff_t>(listedBefore),
                                               DeleteList.end(), [](const std::wstring& path) {
                                                 return !IsStagedCopyName(std::wstring_view(path).substr(path.rfind(L'\\') + 1));
                                               });
  LeftoverCopies.insert(LeftoverCopies.end(), std::make_move_iterator(leftovers), std::make_move_iterator(DeleteList.end()));
  DeleteList.erase(leftovers, DeleteList.end());
  // A local file may mirror either of the clashing names: none of them is surplus.
  if (clashes) DeleteList.resize(listedBefore);
}

bool TFolderScan::TakeOutNameClashes(const std::wstring& networkDir, std::vector<TSearchRec64>& network) {
  const auto mirrored = [](const TSearchRec64& rec) {
    return !IsDotName(rec.WideName) && (IsFolder(rec) || !IsExcludedFile(rec.Name));
  };
  std::unordered_map<std::wstring, std::size_t> firstOfKey;
  firstOfKey.reserve(network.size());
  std::vector<std::size_t> group(network.size(), SIZE_MAX);  // the first entry of the entry's key
  bool any = false;
  for (std::size_t i = 0; i < network.size(); ++i) {
    if (!mirrored(network[i])) continue;
    const auto [it, added] = firstOfKey.emplace(CaseKey(network[i].WideName), i);
    if (added) continue;
    group[it->second] = it->second;
    group[i] = it->second;
    any = true;
  }
  if (!any) return false;
  std::unordered_map<std::size_t, std::size_t> clashOfFirst;
  std::vector<TSearchRec64> kept;
  kept.reserve(network.size());
  for (std::size_t i = 0; i < network.size(); ++i) {
    if (group[i] == SIZE_MAX) {
      kept.push_back(std::move(network[i]));
      continue;
    }
    const auto [it, added] = clashOfFirst.emplace(group[i], NameClashes.size());
    if (added) NameClashes.push_back({networkDir, {}});
    NameClashes[it->second].Names.push_back(std::move(network[i].WideName));
  }
  network = std::move(kept);
  return true;
}

std::wstring TFolderScan::CaseKey(const std::wstring& name) {
  std::wstring key = name;
  for (wchar_t& c : key) {
    if (c >= 0x80) return files_.NameKey(name);
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return key;
}

// "." and ".." are told by the wide name: the 8-bit one can be anything when the conversion failed.
void TFolderScan::CompareFolder(TDirContent& content, TListedPair& listed, const std::string& shownFolder,
                                std::vector<TSubfolder>& subfolders) {
  const std::wstring& localDir = content.LocalDir();
  const bool linked = content.LocalLinked();
  const bool localExists = listed.LocalExists;
  const std::vector<TSearchRec64>& local = listed.Local;
  const bool localWhole = listed.LocalWhole;
  TLocalNames localNames(local, files_);
  // The local entry of a network name: from the listing when it is whole, else by one look-up.
  TSearchRec64 lookedUp;
  const auto localEntry = [&](const std::wstring& name, bool networkFile) -> const TSearchRec64* {
    if (localWhole) return localNames.Find(name, networkFile);
    if (localExists && files_.FindEntry(AddBackslashW(localDir) + name, lookedUp)) return &lookedUp;
    return nullptr;
  };

  content.Reserve(CountFiles(listed.Network));
  for (TSearchRec64& rec : listed.Network) {
    if (IsDotName(rec.WideName)) continue;
    if (IsFolder(rec)) {
      const TSearchRec64* found = linked ? nullptr : localEntry(rec.WideName, false);
      const bool networkLinked = IsLinkRecord(rec);
      subfolders.push_back({std::move(rec.WideName), linked || (found != nullptr && IsLinkRecord(*found)), networkLinked});
      continue;
    }
    if (IsExcludedFile(rec.Name)) continue;
    ItemState state = linked ? ItemState::Linked : ItemState::Missing;
    if (const TSearchRec64* found = linked ? nullptr : localEntry(rec.WideName, true)) state = CompareEntries(rec, *found);
    if (state == ItemState::Same && !WrittenBefore.Empty() &&
        WrittenBefore.HasKey(files_.NameKey(RelativePath(content, rec.WideName))))
      state = ItemState::Differs;
    const bool toCopy = content.Add(std::move(rec), state);
    const TSearchRec64& added = content.Item(content.Count() - 1).Rec;
    Counted(toCopy, added.Size64, shownFolder, added.Name);
  }

  if (!localExists) return;
  const std::wstring localFolder = AddBackslashW(localDir);
  TItemNames itemNames(content, files_);
  for (std::size_t i = 0; i < local.size(); ++i) {
    const TSearchRec64& rec = local[i];
    if (IsDotName(rec.WideName) || IsFolder(rec) || IsLinkRecord(rec) || localNames.ClaimedExactly(i)) continue;
    if (!itemNames.Has(rec)) DeleteList.push_back(localFolder + rec.WideName);
  }
}

std::wstring TFolderScan::RelativePath(const TDirContent& content, const std::wstring& name) const {
  const std::wstring& folder = content.NetworkDir();
  if (folder.size() < rootWideLength_) return name;
  return AddBackslashW(folder.substr(rootWideLength_)) + name;
}

void TFolderScan::Counted(bool toCopy, int64_t size, const std::string& shownFolder, const std::string& name) {
  if (toCopy) {
    ++FilesToCopy;
    BytesToCopy += size;
  }
  progress_.ShowPath(shownFolder + name);
}

bool TFolderScan::IsSkippedFolder(const std::wstring& networkDir) { return IsSkippedAnsi(files_.AnsiPath(networkDir)); }

bool TFolderScan::IsSkippedAnsi(const std::string& networkDirAnsi) const {
  if (SkipList.empty()) return false;
  const std::size_t rootLength = rootAnsiLength_ != 0 ? rootAnsiLength_ : AddBackslash(NetworkRoot).size();
  const std::string relative =
      UpperCaseCz(rootLength < networkDirAnsi.size() ? std::string_view(networkDirAnsi).substr(rootLength) : "");
  for (const std::string& line : SkipList) {
    const std::string prefix = Trim(line);
    if (prefix.empty()) continue;
    // A relative path shorter than the line compares whole, and so differs.
    if (relative.compare(0, prefix.size(), UpperCaseCz(prefix)) == 0) return true;
  }
  return false;
}

bool TFolderScan::IsExcludedFile(const std::string& name) {
  const std::string lower = LowerCaseCz(name);
  return lower == LowerCaseCz(SharedFile::Marker) || lower == LowerCaseCz(SharedFile::SkipList) || ExtractExt(lower) == "log" ||
         IsStagedCopyName(std::string_view(name));
}
