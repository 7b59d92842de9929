#pragma once
// A file system in memory for the snapshot scan: folders whose entries keep the order in which they
// were added, look-ups that ignore case the way the platform's do, code page 1250 names, and
// listings that can be made to fail. It counts the calls, so that tests can see how the scan asks.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "client/mirror/folder_lister.h"

namespace fake_fs {

// Code page 1250, bytes 0x80 to 0xFF; the five unassigned bytes map to the code points of their value.
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

inline char ToCp1250(wchar_t c) {
  if (c < 0x80) return static_cast<char>(c);
  for (int i = 0; i < 128; ++i) {
    if (static_cast<wchar_t>(kCp1250High[i]) == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

inline std::string Ansi(std::wstring_view text) {
  std::string result;
  for (wchar_t c : text) result += ToCp1250(c);
  return result;
}

inline std::wstring Wide(std::string_view text) {
  std::wstring result;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    result += byte < 0x80 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(kCp1250High[byte - 0x80]);
  }
  return result;
}

// Simple upper-case mapping of the Latin, Greek and Cyrillic letters, as a case-insensitive file
// system matches names.
inline wchar_t FoldChar(wchar_t c) {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    const bool oddIsUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool isLower = oddIsUpper ? c % 2 == 0 : c % 2 == 1;
    return isLower ? static_cast<wchar_t>(c - 1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<wchar_t>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 0x50);
  return c;
}

inline std::wstring Fold(std::wstring_view text) {
  std::wstring result(text);
  for (wchar_t& c : result) c = FoldChar(c);
  return result;
}

// Reparse tags as the platform's listing reports them.
constexpr uint32_t kTagMountPoint = 0xA0000003;  // junctions and mount points
constexpr uint32_t kTagSymlink = 0xA000000C;
constexpr uint32_t kTagLxSymlink = 0xA000001D;   // a symbolic link made by the Linux subsystem
constexpr uint32_t kTagDedup = 0x80000013;       // a deduplicated file
constexpr uint32_t kTagHsm = 0xC0000004;         // a file a storage manager moved offline
constexpr uint32_t kTagCloud = 0x9000001A;       // a cloud placeholder (file or folder)

// A record as the platform's listing fills it.
inline TSearchRec64 Entry(const std::wstring& wideName, int64_t size, uint32_t time, uint32_t attr) {
  TSearchRec64 rec;
  rec.WideName = wideName;
  rec.Name = Ansi(wideName);
  rec.NameLossy = Wide(rec.Name) != wideName;
  rec.Size64 = size;
  rec.Size = static_cast<uint32_t>(static_cast<uint64_t>(size) & 0xFFFFFFFFu);
  rec.Time = time;
  rec.Attr = attr;
  return rec;
}

}  // namespace fake_fs

class FakeFolderLister : public IFolderLister {
public:
  // Creates the folder, and its parents below a drive ("N:"), each listed in its parent.
  void AddFolder(const std::wstring& path, uint32_t time = 0x5A210000, uint32_t attr = faDirectory) {
    const std::lock_guard lock(mutex_);
    const std::wstring folder = Trimmed(path);
    if (folders_.count(fake_fs::Fold(folder)) > 0) return;
    const std::size_t cut = folder.rfind(L'\\');
    if (cut != std::wstring::npos && folder.find(L'\\') < cut) {
      const std::wstring parent = folder.substr(0, cut);
      AddFolder(parent);
      folders_[fake_fs::Fold(parent)].Entries.push_back(fake_fs::Entry(folder.substr(cut + 1), 0, time, attr));
    }
    folders_[fake_fs::Fold(folder)];
  }

  // Creates the file in its folder (created when missing), after the entries already there.
  void AddFile(const std::wstring& path, int64_t size, uint32_t time, uint32_t attr = faArchive) {
    const std::lock_guard lock(mutex_);
    const std::size_t cut = path.rfind(L'\\');
    AddFolder(path.substr(0, cut));
    folders_[fake_fs::Fold(path.substr(0, cut))].Entries.push_back(
        fake_fs::Entry(path.substr(cut + 1), size, time, attr));
  }

  // The folder's listing returns this code after the first `after` entries ("." and ".." apart).
  void FailListing(const std::wstring& folder, uint32_t code, std::size_t after = 0) {
    const std::lock_guard lock(mutex_);
    Folder& f = folders_.at(fake_fs::Fold(Trimmed(folder)));
    f.FailCode = code;
    f.FailAfter = after;
  }
  // The folder is gone (its parent may still list it) and a listing of it fails with the code; with
  // "no more files" it lists "." and ".." and nothing else, as a share that went away may answer.
  void Vanish(const std::wstring& folder, uint32_t code = ListingPathNotFound) {
    const std::lock_guard lock(mutex_);
    Folder& f = folders_.at(fake_fs::Fold(Trimmed(folder)));
    f.Gone = true;
    f.GoneCode = code;
  }
  // The entry (file or folder) becomes a link: a junction, symbolic link or mount point.
  void MakeLink(const std::wstring& path) { MarkEntry(path, faReparsePoint, fake_fs::kTagMountPoint); }
  // The entry gets these attribute bits too, and the reparse tag as a listing reports it.
  void MarkEntry(const std::wstring& path, uint32_t attr, uint32_t reparseTag) {
    ChangeEntry(path, [&](TSearchRec64& entry) {
      entry.Attr |= attr;
      entry.ReparseTag = reparseTag;
    });
  }
  // The folder entry becomes a link to the target folder (a full path): listings through it show
  // the target's entries, as a share that follows its links shows them.
  // With `visible` false the listing shows a plain folder: the share follows the link itself.
  void LinkTo(const std::wstring& path, const std::wstring& target, bool visible = true) {
    const std::lock_guard lock(mutex_);
    if (visible) MakeLink(path);
    links_[fake_fs::Fold(Trimmed(path))] = Trimmed(target);
  }
  // The entry's last write, as the platform keeps it; its DOS date-time stays as given.
  void SetWriteTime(const std::wstring& path, uint64_t writeTime) {
    ChangeEntry(path, [&](TSearchRec64& entry) { entry.WriteTime = writeTime; });
  }
  // The folder lists no "." and ".." entries, as a drive root does.
  void ListsNoDots(const std::wstring& folder) {
    const std::lock_guard lock(mutex_);
    folders_.at(fake_fs::Fold(Trimmed(folder))).Dots = false;
  }
  // An empty tree again, as a new lister starts.
  void Clear() {
    const std::lock_guard lock(mutex_);
    folders_.clear();
    links_.clear();
    Listings.clear();
    LookUps = 0;
  }

  uint32_t ListFolder(const std::wstring& folder, std::vector<TSearchRec64>& entries) override {
    const std::lock_guard lock(mutex_);
    entries.clear();
    Listings.push_back(folder);
    if (OnListing) OnListing(folder);
    if (Listings.size() > ListingLimit) throw std::runtime_error("more listings than the tree has folders");
    const auto it = folders_.find(fake_fs::Fold(Resolved(folder)));
    if (it == folders_.end()) return ListingPathNotFound;
    const Folder* f = &it->second;
    if (f->Gone && f->GoneCode != ListingNoMoreFiles) return f->GoneCode;
    if (f->Dots) {
      entries.push_back(fake_fs::Entry(L".", 0, 0x5A210000, faDirectory));
      entries.push_back(fake_fs::Entry(L"..", 0, 0x5A210000, faDirectory));
    }
    if (f->Gone) return f->GoneCode;
    for (std::size_t i = 0; i < f->Entries.size(); ++i) {
      if (f->FailCode != 0 && i == f->FailAfter) break;
      entries.push_back(f->Entries[i]);
    }
    if (NarrowNamesLost) {
      for (TSearchRec64& rec : entries) rec.Name.clear();
    }
    if (f->FailCode != 0) {
      if (f->FailAfter == 0) entries.clear();
      return f->FailCode;
    }
    return entries.empty() ? ListingFileNotFound : ListingNoMoreFiles;
  }

  bool DirExists(const std::wstring& folder) override {
    const std::lock_guard lock(mutex_);
    return Find(folder) != nullptr; }

  bool FolderIdentity(const std::wstring& folder, TFolderIdentity& identity) override {
    const std::lock_guard lock(mutex_);
    identity = TFolderIdentity{};
    if (Find(folder) == nullptr) return false;
    identity.FinalPath = Resolved(folder);
    return true;
  }

  bool FindEntry(const std::wstring& path, TSearchRec64& rec) override {
    const std::lock_guard lock(mutex_);
    ++LookUps;
    const std::size_t cut = path.rfind(L'\\');
    if (cut == std::wstring::npos) return false;
    const Folder* f = Find(path.substr(0, cut));
    if (f == nullptr) return false;
    const std::wstring name = path.substr(cut + 1);
    for (const TSearchRec64& entry : f->Entries) {
      if (entry.WideName == name) {
        rec = entry;
        return true;
      }
    }
    for (const TSearchRec64& entry : f->Entries) {
      if (fake_fs::Fold(entry.WideName) == fake_fs::Fold(name)) {
        rec = entry;
        return true;
      }
    }
    return false;
  }

  std::wstring NameKey(std::wstring_view name) override { return fake_fs::Fold(name); }
  std::string AnsiPath(std::wstring_view path) override { return fake_fs::Ansi(path); }

  std::vector<std::wstring> Listings;  // every folder listed, in order
  // A listing beyond this many throws: a scan that never ends fails instead of hanging.
  std::size_t ListingLimit = 10000;
  // Every listed entry has an empty 8-bit name, as when the conversion from UTF-16 fails.
  bool NarrowNamesLost = false;
  int LookUps = 0;                     // single-entry look-ups
  // Called as each listing begins, with the tree held: a test may change the tree there.
  std::function<void(const std::wstring&)> OnListing;

private:
  struct Folder {
    std::vector<TSearchRec64> Entries;
    bool Dots = true;
    bool Gone = false;
    uint32_t GoneCode = ListingPathNotFound;
    uint32_t FailCode = 0;
    std::size_t FailAfter = 0;
  };

  template <typename Change>
  void ChangeEntry(const std::wstring& path, Change change) {
    const std::lock_guard lock(mutex_);
    const std::size_t cut = path.rfind(L'\\');
    bool found = false;
    for (TSearchRec64& entry : folders_.at(fake_fs::Fold(path.substr(0, cut))).Entries) {
      if (entry.WideName == path.substr(cut + 1)) {
        change(entry);
        found = true;
      }
    }
    if (!found) throw std::out_of_range("no such entry in the fake tree");
  }

  static std::wstring Trimmed(const std::wstring& path) {
    return path.ends_with(L'\\') ? path.substr(0, path.size() - 1) : path;
  }
  // The path with every link on it replaced by its target.
  std::wstring Resolved(const std::wstring& path) const {
    std::wstring resolved = Trimmed(path);
    for (int round = 0; round < 100; ++round) {
      const std::wstring key = fake_fs::Fold(resolved);
      bool replaced = false;
      for (const auto& [link, target] : links_) {
        if (key == link || (key.starts_with(link) && key[link.size()] == L'\\')) {
          resolved = target + resolved.substr(link.size());
          replaced = true;
          break;
        }
      }
      if (!replaced) break;
    }
    return resolved;
  }
  const Folder* Find(const std::wstring& path) const {
    const auto it = folders_.find(fake_fs::Fold(Resolved(path)));
    return it == folders_.end() || it->second.Gone ? nullptr : &it->second;
  }

  std::map<std::wstring, Folder> folders_;
  std::map<std::wstring, std::wstring> links_;  // folded link path -> target
  // The scan lists on several threads, and a test may change the tree while it runs.
  mutable std::recursive_mutex mutex_;
};
