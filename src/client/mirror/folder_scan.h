#pragma once
// The scan that takes the snapshot of the network folder tree and compares it with the local
// mirror: one TDirContent per network folder, the local files that the network lacks, and the
// number and size of the files to copy. The progress window owns (or derives from) a TFolderScan
// and shows its progress through IScanProgress.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/mirror/dir_content.h"
#include "client/mirror/folder_lister.h"
#include "client/mirror/pair_listings.h"
#include "client/mirror/update_plan.h"

// Where the scan shows what it is doing.
class IScanProgress {
public:
  virtual ~IScanProgress() = default;
  // Shows the 8-bit path of the network file just compared.
  virtual void ShowPath(const std::string& path) = 0;
};

// Entries of one network folder whose names differ only in letter case: one local folder cannot
// hold them side by side, so none of them is mirrored and nothing in that local folder is deleted.
struct TNameClash {
  std::wstring Folder;              // the network folder
  std::vector<std::wstring> Names;  // in listing order
};

// A network folder whose listing failed: it is not taken for an empty folder.
struct TListingFailure {
  std::wstring Folder;
  uint32_t Error = 0;  // the platform's error code
};

// The scan's bounds, far beyond any client's tree: what lies deeper, or beyond that many listings,
// is a loop on the share that the share itself follows.
inline constexpr std::size_t MaxScanDepth = 100;
inline constexpr std::size_t MaxScanListings = 100000;
// How many folder pairs are listed side by side: over a slow link a listing costs round trips,
// not work, and a share answers many requests at once.
inline constexpr std::size_t DefaultListingsInFlight = 8;

// How many folder pairs a scan of this network folder lists at once: the setting when it gives one
// (above 0); else DefaultListingsInFlight on a share, and 1 on a local disk, which lists faster than
// threads share the work out, each thread costing memory. driveType as for IsShareFolder.
[[nodiscard]] std::size_t ListingsInFlightFor(std::string_view networkDir, int setting,
                                              const std::function<uint32_t(char)>& driveType);

class TFolderScan {
public:
  TFolderScan(IFolderLister& files, IScanProgress& progress) noexcept;
  TFolderScan(const TFolderScan&) = delete;
  TFolderScan& operator=(const TFolderScan&) = delete;
  virtual ~TFolderScan() = default;

  // Inputs: the configured network folder (8-bit) and the lines of the skip-list file.
  std::string NetworkRoot;
  std::vector<std::string> SkipList;
  // The files that a run which did not complete may have written (keyed by NameKey of their paths
  // relative to the network folder): such a local file may hold other bytes under the network
  // file's size and time, so it compares as Differs whatever its facts say.
  TWrittenFiles WrittenBefore;
  // Asked before each folder is listed; true ends the scan there (nobody waits for it any more).
  // The first folder left unlisted counts as a failed listing, so that the snapshot is never taken
  // for a whole one. Called on the scan's thread; empty: the scan runs to its end.
  std::function<bool()> Stopped;
  // The scan's bounds: folders deeper than DepthLimit below the network folder, and every folder
  // after ListingLimit listings, are not listed and count as failed listings (ListingTooDeep).
  std::size_t DepthLimit = MaxScanDepth;
  std::size_t ListingLimit = MaxScanListings;
  // How many folder pairs are listed at once ahead of the comparison; 1 lists each pair when the
  // scan comes to it. The snapshot does not depend on it: the pairs are compared in the same order.
  std::size_t ListingsInFlight = DefaultListingsInFlight;

  // The snapshot. DirContents holds one entry per scanned network folder, a folder before its
  // subfolders; DeleteList the local paths of the files that the network lacks, each built from
  // the local folder and the name exactly as the listing returned it (wide: an 8-bit form can lose
  // characters and name another file); FilesToCopy and BytesToCopy count the items that are not
  // Same. A local link is never listed behind, and never lands in DeleteList.
  std::vector<TDirContent> DirContents;
  std::vector<std::wstring> DeleteList;
  int32_t FilesToCopy = 0;
  int64_t BytesToCopy = 0;
  // Every network folder whose listing failed, or that was not listed: a link on the share that
  // leads back into it or to a folder already entered (ListingLinkNotFollowed), a folder beyond
  // the scan's bounds (ListingTooDeep). A scan with any failure leaves DeleteList empty: what could
  // not be seen on the network must not be deleted locally.
  std::vector<TListingFailure> FailedListings;
  // Every group of network entries (files and folders) that the local file system takes for one
  // name. They count as failed copies.
  std::vector<TNameClash> NameClashes;
  // Staged copies that an interrupted run left in the local folders (full local paths): swept
  // before the next copy, whatever the network shows, and never in DeleteList.
  std::vector<std::wstring> LeftoverCopies;

  // The path of a folder's file relative to the network folder ScanFolder started from ("Sub\b.dat"),
  // as the local mirror names it below its own root.
  [[nodiscard]] std::wstring RelativePath(const TDirContent& content, const std::wstring& name) const;

  // Empties the snapshot and the failures and zeroes the counters; the inputs stay.
  void ClearSnapshot() noexcept;
  // Scans the network folder and every folder below it that the skip list does not exclude,
  // pairing each with the local folder of the same relative path. Neither folder needs a trailing
  // backslash. Adds to what the snapshot holds.
  void ScanFolder(const std::wstring& localDir, const std::wstring& networkDir);

  // True when a line of SkipList, trimmed and not empty, is a prefix (case ignored) of the network
  // folder's path relative to NetworkRoot (to the network folder ScanFolder last started from, which
  // is NetworkRoot in the form the platform takes literally). The root folder is never skipped.
  [[nodiscard]] bool IsSkippedFolder(const std::wstring& networkDir);
  // True for the marker file, the skip-list file, files with the extension "log" and names of the
  // copy's staged shape: never copied.
  [[nodiscard]] static bool IsExcludedFile(const std::string& name);

protected:
  // A network subfolder to scan, whether its local counterpart is a link or lies behind one, and
  // whether the network entry itself is a link.
  struct TSubfolder {
    std::wstring Name;
    bool LocalLinked = false;
    bool NetworkLinked = false;
  };
  // Compares one network folder's listing (listed.Network) with its local folder: adds each network
  // file that is not excluded to content, with its state, and passes it to Counted; appends to
  // DeleteList the local files that no item matches (a local file matches an item with the same
  // Czech upper-case 8-bit name, or with a wide name the file system takes for the same, such as "Ł"
  // and "ł"); appends the network subfolders in listing order. Nothing behind a local link is looked
  // at. This one matches names through maps over the local listing (listed.Local), and looks each
  // name up when that listing was not whole; the tests put the literal rule (one look-up per network
  // file) beside it and compare the snapshots.
  virtual void CompareFolder(TDirContent& content, TListedPair& listed, const std::string& shownFolder,
                             std::vector<TSubfolder>& subfolders);
  // Counts and shows one compared network file.
  void Counted(bool toCopy, int64_t size, const std::string& shownFolder, const std::string& name);
  [[nodiscard]] IFolderLister& Lister() const noexcept { return files_; }

private:
  // True when a folder reached through a link on the share may be entered: it leads outside the
  // share and to no folder the scan has entered through a link. Each folder is entered at most once,
  // so links cannot make the scan go round.
  [[nodiscard]] bool MayFollowLink(const std::wstring& networkDir);
  // Scans one folder pair that the skip list keeps, listed through `ahead` when there is one;
  // appends the network subfolders to subfolders.
  void ScanPair(const TFolderPair& pair, TPairListings* ahead, std::vector<TSubfolder>& subfolders);
  [[nodiscard]] bool IsSkippedAnsi(const std::string& networkDirAnsi) const;
  // Takes out of the listing every entry whose name the file system takes for another's, and
  // records each such group in NameClashes; true when there was one.
  bool TakeOutNameClashes(const std::wstring& networkDir, std::vector<TSearchRec64>& network);
  // The file system's key of a name; ASCII names are folded here, as every case rule folds them.
  [[nodiscard]] std::wstring CaseKey(const std::wstring& name);

  IFolderLister& files_;
  IScanProgress& progress_;
  std::size_t rootAnsiLength_ = 0;
  std::size_t rootWideLength_ = 0;  // of ScanFolder's network folder, with a backslash
  std::wstring root_;                // ScanFolder's network folder
  // Where ScanFolder's network folder really is, and the folders entered through links.
  std::optional<TFolderIdentity> rootIdentity_;
  std::vector<TFolderIdentity> followed_;  // of the 8-bit form of ScanFolder's network folder, with a backslash
};
