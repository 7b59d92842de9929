#pragma once
// The reference for the snapshot scan: the matching rule written out literally, one look-up of the
// local name per network file and, for each local file, a search through the folder's items. It is
// slow but plain; the product's scan (TFolderScan: one listing per local folder, names matched
// through maps) must leave the same snapshot, and the tests compare the two on the same trees.
#include <memory>
#include <string>
#include <vector>

#include "client/mirror/folder_scan.h"
#include "paths/paths.h"
#include "text/text.h"

// Appends the network entry to the folder's snapshot and compares it with the local entry that one
// look-up of LocalDir + "\" + its WideName finds (none when the local folder does not exist; Linked
// when that entry is a link or the local folder is linked). True when the state is not Same.
inline bool AddLookedUp(TDirContent& content, const TSearchRec64& rec, IFolderLister& files) {
  ItemState state = content.LocalLinked() ? ItemState::Linked : ItemState::Missing;
  // The folder test is repeated for every item: the folder may appear or vanish meanwhile.
  if (!content.LocalLinked() && files.DirExists(content.LocalDir())) {
    TSearchRec64 local;
    if (files.FindEntry(AddBackslashW(content.LocalDir()) + rec.WideName, local)) state = CompareEntries(rec, local);
  }
  return content.Add(TSearchRec64(rec), state);
}

// True when an item of the folder's snapshot has the local entry's name, compared by the Czech
// upper-case form of the 8-bit names, or when the file system would take the two wide names for the
// same name ("Ł" and "ł", which the Czech case rule does not pair).
inline bool HasNetworkEntry(const TDirContent& content, const TSearchRec64& local, IFolderLister& files) {
  const std::string upper = UpperCaseCz(local.Name);
  for (int32_t i = 0; i < content.Count(); ++i) {
    if (UpperCaseCz(content.Item(i).Rec.Name) == upper) return true;
  }
  const std::wstring key = files.NameKey(local.WideName);
  for (int32_t i = 0; i < content.Count(); ++i) {
    if (files.NameKey(content.Item(i).Rec.WideName) == key) return true;
  }
  return false;
}

// The scan with the literal comparison of each folder; the walk, the skip list and the listing
// failures are the product's own.
class TLiteralFolderScan final : public TFolderScan {
public:
  using TFolderScan::TFolderScan;

protected:
  void CompareFolder(TDirContent& content, TListedPair& listed, const std::string& shownFolder,
                     std::vector<TSubfolder>& subfolders) override {
    IFolderLister& files = Lister();
    const std::wstring& localDir = content.LocalDir();
    for (const TSearchRec64& rec : listed.Network) {
      if (IsDotName(rec.WideName)) continue;
      if ((rec.Attr & faDirectory) != 0) {
        TSearchRec64 local;
        const bool linked = content.LocalLinked() ||
                            (files.FindEntry(AddBackslashW(localDir) + rec.WideName, local) && IsLinkRecord(local));
        subfolders.push_back({rec.WideName, linked, IsLinkRecord(rec)});
      } else if (!IsExcludedFile(rec.Name)) {
        Counted(AddLookedUp(content, rec, files), rec.Size64, shownFolder, rec.Name);
      }
    }

    // The local folder as the scan listed it; a local listing that failed only leaves files undeleted.
    if (!listed.LocalExists) return;
    const std::wstring localFolder = AddBackslashW(localDir);
    for (const TSearchRec64& rec : listed.Local) {
      if (IsDotName(rec.WideName) || (rec.Attr & faDirectory) != 0 || IsLinkRecord(rec)) continue;
      if (!HasNetworkEntry(content, rec, files)) DeleteList.push_back(localFolder + rec.WideName);
    }
  }
};

// How a network file is matched with its local counterpart.
enum class TScanMethod {
  ListingAndMap,  // the product's scan
  LookUpPerFile,  // the literal reference
};

inline std::unique_ptr<TFolderScan> MakeFolderScan(TScanMethod method, IFolderLister& files, IScanProgress& progress) {
  if (method == TScanMethod::LookUpPerFile) return std::make_unique<TLiteralFolderScan>(files, progress);
  return std::make_unique<TFolderScan>(files, progress);
}
