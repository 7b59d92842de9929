/*
 * Builds a network tree and a local mirror in memory, runs the folder scan over them and checks
 * the snapshot it leaves: folders in order, a state per network file, local files to delete, copy
 * totals and failed listings. Many cases go through the Scan helper, which flattens the result
 * into plain values that compare as a whole. The parameterised cases run once per scan method;
 * later ones hold one method against the other and parallel listings against a serial run. A tree
 * has to be complete before its scan starts, except where a test changes it from a listing
 * callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "client/mirror/folder_scan.h"
#include "fake_folder_lister.h"
#include "fs/dos_date_time.h"
#include "fs/share_folder.h"
#include "literal_folder_scan.h"

namespace {

const std::wstring Local = L"C:\\Kvela\\BIN";
const std::wstring Network = L"N:\\Kvela";
const uint32_t Noon = PackDosDateTime(2024, 5, 6, 12, 0, 0);
// DOS date-times count in steps of two seconds, so this is the nearest later time that still
// differs from Noon.
const uint32_t TwoSecondsLater = PackDosDateTime(2024, 5, 6, 12, 0, 2);

class RecordedProgress : public IScanProgress {
public:
  void ShowPath(const std::string& path) override { Paths.push_back(path); }
  std::vector<std::string> Paths;
};

// Everything a scan leaves, in a form that compares as a whole.
struct ItemView {
  std::wstring WideName;
  std::string Name;
  int64_t Size64;
  uint32_t Time, Attr;
  bool NameLossy;
  TSearchRec64 Rec;  // the whole record, to compare with the listing's
  ItemState State;
  bool operator==(const ItemView&) const = default;
};

struct FolderView {
  std::wstring LocalDir, NetworkDir;
  std::vector<ItemView> Items;
  bool operator==(const FolderView&) const = default;
};

struct ScanView {
  std::vector<FolderView> Folders;
  std::vector<std::string> DeleteList;
  int32_t FilesToCopy;
  int64_t BytesToCopy;
  std::vector<std::pair<std::wstring, uint32_t>> Failures;
  std::vector<std::string> Shown;
  bool operator==(const ScanView&) const = default;

  // Compares the path exactly, case and trailing backslash included. The pointer leads into
  // Folders, so it holds only as long as the view lives and that vector is unchanged; null means
  // the folder is not in the snapshot.
  [[nodiscard]] const FolderView* Folder(const std::wstring& networkDir) const {
    for (const FolderView& f : Folders) {
      if (f.NetworkDir == networkDir) return &f;
    }
    return nullptr;
  }
  [[nodiscard]] std::vector<std::wstring> NetworkDirs() const {
    std::vector<std::wstring> dirs;
    for (const FolderView& f : Folders) dirs.push_back(f.NetworkDir);
    return dirs;
  }
  // Gives an empty list both for a folder without items and for one that is not in the snapshot,
  // so a test that expects no items has to check Folder for null as well.
  [[nodiscard]] std::vector<std::pair<std::wstring, ItemState>> States(const std::wstring& networkDir) const {
    std::vector<std::pair<std::wstring, ItemState>> states;
    if (const FolderView* f = Folder(networkDir)) {
      for (const ItemView& item : f->Items) states.emplace_back(item.WideName, item.State);
    }
    return states;
  }
};

// Readable failure messages: wide names in their 8-bit form.
void PrintTo(const ScanView& view, std::ostream* os) {
  for (const FolderView& folder : view.Folders) {
    *os << "\n  " << fake_fs::Ansi(folder.NetworkDir) << " -> " << fake_fs::Ansi(folder.LocalDir) << ":";
    for (const ItemView& item : folder.Items) {
      *os << " " << fake_fs::Ansi(item.WideName) << "=" << static_cast<int>(item.State);
    }
  }
  *os << "\n  delete:";
  for (const std::string& path : view.DeleteList) *os << " " << path;
  *os << "\n  copy: " << view.FilesToCopy << " files, " << view.BytesToCopy << " bytes; failures:";
  for (const auto& [folder, code] : view.Failures) *os << " " << fake_fs::Ansi(folder) << "=" << code;
  *os << "; shown: " << view.Shown.size();
}

// Runs one scan on a new scan object, so nothing carries over between calls except what the lister
// itself records. All inputs are set before ScanFolder, and the result is copied out while the
// scan object still lives.
ScanView Scan(FakeFolderLister& files, TScanMethod method, const std::vector<std::string>& skipList = {},
              const std::wstring& localDir = Local, const std::wstring& networkDir = Network,
              std::size_t inFlight = DefaultListingsInFlight) {
  RecordedProgress progress;
  const std::unique_ptr<TFolderScan> owned = MakeFolderScan(method, files, progress);
  TFolderScan& scan = *owned;
  // Stays without a trailing backslash even when the caller passes networkDir with one; skip lines
  // are matched against the path below this root.
  scan.NetworkRoot = "N:\\Kvela";
  scan.SkipList = skipList;
  scan.ListingsInFlight = inFlight;
  scan.ScanFolder(localDir, networkDir);

  ScanView view{{}, {}, scan.FilesToCopy, scan.BytesToCopy, {}, progress.Paths};
  // Delete paths go through code page 1250, so a character outside it shows as "?" in the expected
  // lists.
  for (const std::wstring& path : scan.DeleteList) view.DeleteList.push_back(fake_fs::Ansi(path));
  for (const TDirContent& content : scan.DirContents) {
    FolderView folder{content.LocalDir(), content.NetworkDir(), {}};
    for (int32_t i = 0; i < content.Count(); ++i) {
      const TSearchRec64 rec = content.GetItem(i);
      folder.Items.push_back(
          {rec.WideName, rec.Name, rec.Size64, rec.Time, rec.Attr, rec.NameLossy, rec, content.GetState(i)});
    }
    view.Folders.push_back(std::move(folder));
  }
  for (const TListingFailure& failure : scan.FailedListings) view.Failures.emplace_back(failure.Folder, failure.Error);
  return view;
}

// Network and local trees with the cases where a careless match goes wrong.
void BuildTrickyTree(FakeFolderLister& f) {
  // Entries are listed in the order they are added here, and the expected folders, states,
  // deletions and shown paths follow that order. A new entry in the middle shifts the indexes the
  // tricky-tree test uses.
  const std::wstring n = Network + L"\\";
  f.AddFile(n + L"KvelaGen.exe", 1000, Noon);
  f.AddFile(n + L"SETUP.txt", 20, Noon);
  f.AddFile(n + L"P\u0158\u00CDLI\u0160.dat", 30, Noon);       // PŘÍLIŠ: Czech pairs
  f.AddFile(n + L"\u0141\u00F3d\u017A.txt", 40, Noon);         // Łódź: Ł is no Czech pair
  f.AddFile(n + L"a\u65E5.txt", 50, Noon);                      // 8-bit "a?.txt"
  f.AddFile(n + L"\u0394elta.txt", 60, Noon);                   // Greek capital delta, 8-bit "?elta.txt"
  f.AddFile(n + L"app.log", 70, Noon);
  f.AddFile(n + L"KvelaLocalUpdateRequire.txt", 80, Noon);
  f.AddFile(n + L"KvelaLocalUpdateSkip.txt", 90, Noon);
  // The local copy lacks the archive bit and is still expected as Same: a difference in that
  // attribute does not count.
  f.AddFile(n + L"hidden.sys", 100, Noon, faHidden | faSysFile | faArchive);
  f.AddFile(n + L"changed.bin", 110, Noon);
  // The 32-bit range ends below 4,294,967,296; with 5,000,000,000 in it, the copy total is right
  // only when summed in 64 bits.
  f.AddFile(n + L"big.bin", 5'000'000'000, Noon);
  f.AddFile(n + L"new.txt", 130, Noon);
  // A file here and a folder of the same name locally: the file counts as Differs and the local
  // folder is not scheduled for deletion.
  f.AddFile(n + L"data", 140, Noon);
  f.AddFile(n + L"Reports\\r1.txt", 150, Noon);
  f.AddFile(n + L"Reports\\Old\\o1.txt", 160, Noon);
  f.AddFile(n + L"Nov\u00E9\\n1.txt", 170, Noon);  // Nové: only on the network
  f.AddFolder(n + L"Empty");
  // The reverse of data: a folder here, a file lib locally. The file is scheduled for deletion and
  // l1.dll counts as missing.
  f.AddFile(n + L"lib\\l1.dll", 180, Noon);

  const std::wstring l = Local + L"\\";
  f.AddFile(l + L"kvelagen.EXE", 1000, Noon);
  f.AddFile(l + L"Setup.TXT", 20, Noon);
  f.AddFile(l + L"p\u0159\u00EDli\u0161.DAT", 30, Noon);
  f.AddFile(l + L"\u0142\u00F3d\u017A.txt", 40, Noon);
  // States go by the wide name, so the network's file is Missing. Deletion goes by the 8-bit name,
  // and "a?.txt" is on the network too, so this local file is kept.
  f.AddFile(l + L"a\u672C.txt", 50, Noon);  // another file with the 8-bit name "a?.txt"
  f.AddFile(l + L"\u03B4elta.txt", 60, Noon);
  f.AddFile(l + L"app.log", 70, Noon);
  f.AddFile(l + L"kvelalocalupdaterequire.TXT", 80, Noon);
  f.AddFile(l + L"hidden.sys", 100, Noon, faHidden | faSysFile);
  f.AddFile(l + L"changed.bin", 110, TwoSecondsLater);
  f.AddFile(l + L"big.bin", 4'000'000'000, Noon);
  f.AddFolder(l + L"data", Noon);
  f.AddFile(l + L"lib", 180, Noon);  // a file where the network has a folder
  f.AddFile(l + L"surplus.txt", 1, Noon);
  f.AddFile(l + L"\u00DA\u010Det.txt", 1, Noon);  // Účet
  f.AddFile(l + L"x\u65E5.txt", 1, Noon);
  f.AddFile(l + L"REPORTS\\R1.TXT", 150, Noon);
  f.AddFile(l + L"REPORTS\\r2.txt", 1, Noon);
  f.AddFile(l + L"Empty\\stale.txt", 1, Noon);
  f.AddFile(l + L"Old\\keep.txt", 1, Noon);  // a local folder that the network lacks
}

class FolderScanMethodTest : public testing::TestWithParam<TScanMethod> {};

TEST_P(FolderScanMethodTest, TrickyTreeFollowsTheMatchingRules) {
  FakeFolderLister files;
  BuildTrickyTree(files);
  const ScanView view = Scan(files, GetParam());

  const std::wstring n = Network + L"\\";
  // The order is depth first: a folder's whole branch comes before its next sibling, and siblings
  // keep the order of the listing. Reports\Old therefore precedes Nové.
  EXPECT_EQ(view.NetworkDirs(), (std::vector<std::wstring>{Network, n + L"Reports", n + L"Reports\\Old",
                                                           n + L"Nov\u00E9", n + L"Empty", n + L"lib"}));
  using S = ItemState;
  EXPECT_EQ(view.States(Network), (std::vector<std::pair<std::wstring, ItemState>>{
                                      {L"KvelaGen.exe", S::Same},
                                      {L"SETUP.txt", S::Same},
                                      {L"P\u0158\u00CDLI\u0160.dat", S::Same},
                                      {L"\u0141\u00F3d\u017A.txt", S::Same},
                                      {L"a\u65E5.txt", S::Missing},
                                      {L"\u0394elta.txt", S::Same},
                                      {L"hidden.sys", S::Same},
                                      {L"changed.bin", S::Differs},
                                      {L"big.bin", S::Differs},
                                      {L"new.txt", S::Missing},
                                      {L"data", S::Differs},
                                  }));
  EXPECT_EQ(view.States(n + L"Reports"), (std::vector<std::pair<std::wstring, ItemState>>{{L"r1.txt", S::Same}}));
  EXPECT_EQ(view.States(n + L"Reports\\Old"), (std::vector<std::pair<std::wstring, ItemState>>{{L"o1.txt", S::Missing}}));
  EXPECT_EQ(view.States(n + L"Nov\u00E9"), (std::vector<std::pair<std::wstring, ItemState>>{{L"n1.txt", S::Missing}}));
  EXPECT_EQ(view.States(n + L"lib"), (std::vector<std::pair<std::wstring, ItemState>>{{L"l1.dll", S::Missing}}));
  ASSERT_NE(view.Folder(n + L"Empty"), nullptr);
  EXPECT_TRUE(view.Folder(n + L"Empty")->Items.empty());
  EXPECT_EQ(view.Folder(n + L"Nov\u00E9")->LocalDir, Local + L"\\Nov\u00E9");

  // Missing and Differs both count: a?.txt, changed.bin, big.bin, new.txt and data in the root,
  // then o1.txt, n1.txt and l1.dll. The bytes are the network sizes.
  EXPECT_EQ(view.FilesToCopy, 8);
  EXPECT_EQ(view.BytesToCopy, 50 + 110 + 5'000'000'000 + 130 + 140 + 160 + 170 + 180);
  // An excluded name is no protection: app.log and the marker exist on the network, yet their
  // local copies go, because excluded files are not in the snapshot. Paths below the root use the
  // network's spelling, so local REPORTS\r2.txt appears as Reports\r2.txt. Old\keep.txt is absent,
  // as no network folder leads the scan to its folder.
  EXPECT_EQ(view.DeleteList, (std::vector<std::string>{
                                 "C:\\Kvela\\BIN\\app.log",
                                 "C:\\Kvela\\BIN\\kvelalocalupdaterequire.TXT",
                                 "C:\\Kvela\\BIN\\lib",
                                 "C:\\Kvela\\BIN\\surplus.txt",
                                 "C:\\Kvela\\BIN\\\xDA\xE8" "et.txt",
                                 "C:\\Kvela\\BIN\\x?.txt",
                                 "C:\\Kvela\\BIN\\Reports\\r2.txt",
                                 "C:\\Kvela\\BIN\\Empty\\stale.txt",
                             }));
  EXPECT_TRUE(view.Failures.empty());

  // Every compared network file is shown, excluded files are not.
  ASSERT_EQ(view.Shown.size(), 15u);
  // Fifteen are the eleven root items plus one each from Reports, Reports\Old, Nové and lib, in
  // scan order; index 14 is therefore l1.dll.
  EXPECT_EQ(view.Shown[0], "N:\\Kvela\\KvelaGen.exe");
  EXPECT_EQ(view.Shown[2], "N:\\Kvela\\P\xD8\xCDLI\x8A.dat");
  EXPECT_EQ(view.Shown[4], "N:\\Kvela\\a?.txt");
  EXPECT_EQ(view.Shown[14], "N:\\Kvela\\lib\\l1.dll");
  const ItemView& first = view.Folders[0].Items[0];
  // Lists the folder again to get the original record; the search goes by name because the listing
  // starts with the dot entries, so indexes differ.
  std::vector<TSearchRec64> listed;
  (void)files.ListFolder(Network, listed);
  const auto asListed = std::ranges::find(listed, first.WideName, &TSearchRec64::WideName);
  ASSERT_NE(asListed, listed.end());
  EXPECT_EQ(first.Rec, *asListed) << "items keep the record as listed";
  EXPECT_TRUE(view.Folders[0].Items[4].NameLossy);
}

TEST_P(FolderScanMethodTest, EmptyNetworkFolderSchedulesItsLocalFilesForDeletion) {
  // A folder without dot entries returns no entries and "file not found", the same answer a
  // vanished folder can give. Only the question whether the folder exists tells the two apart, and
  // the test needs both forms to count as successful.
  for (const bool listsDots : {true, false}) {
    FakeFolderLister files;
    files.AddFolder(Network + L"\\Empty");
    if (!listsDots) files.ListsNoDots(Network + L"\\Empty");  // "file not found" instead of ".", ".."
    files.AddFile(Local + L"\\Empty\\a.txt", 1, Noon);
    files.AddFolder(Local + L"\\Empty\\Sub");
    files.AddFile(Local + L"\\Empty\\b.txt", 1, Noon);

    const ScanView view = Scan(files, GetParam());
    ASSERT_EQ(view.Folders.size(), 2u);
    EXPECT_TRUE(view.Folders[1].Items.empty());
    EXPECT_EQ(view.DeleteList,
              (std::vector<std::string>{"C:\\Kvela\\BIN\\Empty\\a.txt", "C:\\Kvela\\BIN\\Empty\\b.txt"}));
    EXPECT_TRUE(view.Failures.empty()) << "dots listed: " << listsDots;
  }
}

struct FailureCase {
  const char* What;
  std::function<void(FakeFolderLister&)> Break;
  std::vector<std::pair<std::wstring, uint32_t>> Failures;
  std::vector<std::string> DeleteList;
  std::size_t RootItems;
};

TEST_P(FolderScanMethodTest, FailedNetworkListingSchedulesNoDeletionAnywhere) {
  const std::wstring sub = Network + L"\\Sub";
  // One failed network listing empties the whole delete list, not just the part below the failed
  // folder: with Sub failed, surplus.txt in the root is kept too. A listing cut off early could
  // make present files look surplus. In the case that breaks after one entry, the root shows only
  // a.txt; Sub and b.txt come later in it and stay unseen.
  const std::vector<FailureCase> cases = {
      {"nothing broken", [](FakeFolderLister&) {}, {},
       {"C:\\Kvela\\BIN\\surplus.txt", "C:\\Kvela\\BIN\\Sub\\old.txt"}, 2},
      {"share unreachable", [](FakeFolderLister& f) { f.Vanish(Network, 53); }, {{Network, 53}}, {}, 0},
      {"folder vanished after its parent's listing", [&](FakeFolderLister& f) { f.Vanish(sub); }, {{sub, 3}}, {}, 2},
      {"access denied", [&](FakeFolderLister& f) { f.FailListing(sub, 5); }, {{sub, 5}}, {}, 2},
      {"nothing found in a folder that is not there", [&](FakeFolderLister& f) { f.Vanish(sub, 2); }, {{sub, 2}}, {}, 2},
      {"only dots listed for a folder that is not there", [&](FakeFolderLister& f) { f.Vanish(sub, 18); },
       {{sub, 18}}, {}, 2},
      {"only dots listed for a share that is not there", [](FakeFolderLister& f) { f.Vanish(Network, 18); },
       {{Network, 18}}, {}, 0},
      {"listing broken after its first entry", [](FakeFolderLister& f) { f.FailListing(Network, 64, 1); },
       {{Network, 64}}, {}, 1},
      {"local listing denied: less to delete, nothing else", [](FakeFolderLister& f) { f.FailListing(Local, 5); }, {},
       {"C:\\Kvela\\BIN\\Sub\\old.txt"}, 2},
  };
  for (const FailureCase& c : cases) {
    FakeFolderLister files;
    files.AddFile(Network + L"\\a.txt", 1, Noon);
    files.AddFile(sub + L"\\s.txt", 2, Noon);
    files.AddFile(Network + L"\\b.txt", 3, Noon);
    files.AddFile(Local + L"\\a.txt", 1, Noon);
    files.AddFile(Local + L"\\b.txt", 3, Noon);
    files.AddFile(Local + L"\\surplus.txt", 1, Noon);
    files.AddFile(Local + L"\\Sub\\s.txt", 2, Noon);
    files.AddFile(Local + L"\\Sub\\old.txt", 1, Noon);
    // Applied after the whole tree is built, because FailListing and Vanish throw for a folder
    // that the tree does not have.
    c.Break(files);

    // With the local root denied, its listing yields nothing, so the Same states expected below
    // can come only from single look-ups of a.txt and b.txt.
    const ScanView view = Scan(files, GetParam());
    EXPECT_EQ(view.Failures, c.Failures) << c.What;
    EXPECT_EQ(view.DeleteList, c.DeleteList) << c.What;
    ASSERT_FALSE(view.Folders.empty()) << c.What;
    EXPECT_EQ(view.Folders[0].Items.size(), c.RootItems) << c.What;
    // What was listed is still compared as usual.
    for (const ItemView& item : view.Folders[0].Items) EXPECT_EQ(item.State, ItemState::Same) << c.What;
  }
}

// Nobody waits for the scan any more: it lists no further folder, and the snapshot it leaves is
// never taken for a whole one.
TEST_P(FolderScanMethodTest, StoppedScanListsNoFurtherFolderAndSchedulesNoDeletion) {
  FakeFolderLister files;
  files.AddFile(Network + L"\\a.txt", 1, Noon);
  files.AddFile(Network + L"\\Sub\\s.txt", 2, Noon);
  // Deeper gets no failure of its own: only the folder at which the scan stopped is recorded, and
  // it stands for its whole branch.
  files.AddFile(Network + L"\\Sub\\Deeper\\d.txt", 2, Noon);
  files.AddFile(Local + L"\\surplus.txt", 1, Noon);
  RecordedProgress progress;
  const std::unique_ptr<TFolderScan> scan = MakeFolderScan(GetParam(), files, progress);
  scan->NetworkRoot = "N:\\Kvela";
  int asked = 0;
  // Answers no to the first question and yes to the second, so the root is listed and Sub is
  // refused. The count of two below also shows that the scan does not ask again once it was told
  // to stop.
  scan->Stopped = [&asked] { return ++asked > 1; };  // stopped while the first folder was listed
  scan->ScanFolder(Local, Network);
  EXPECT_EQ(asked, 2);
  for (const std::wstring& listed : files.Listings) EXPECT_EQ(listed.find(L"Sub"), std::wstring::npos);
  ASSERT_EQ(scan->FailedListings.size(), 1u);
  EXPECT_EQ(scan->FailedListings[0].Folder, Network + L"\\Sub");
  EXPECT_EQ(scan->FailedListings[0].Error, ListingCancelled);
  // surplus.txt sits in the root, which was scanned; it is kept only because the snapshot is
  // incomplete.
  EXPECT_TRUE(scan->DeleteList.empty());
}

// A link on the share that leads back into it would make the scan go round (or copy the tree into
// itself); one that leads out of it is followed like a folder, each target once. Whatever the share
// holds, the scan ends, and what it did not enter counts as a failed listing.
TEST_P(FolderScanMethodTest, LinksOnTheShareAreEnteredAtMostOnce) {
  const std::wstring n = Network + L"\\";
  const std::wstring Outside = L"X:\\Shared\\Lib";
  // In the last case Data comes before Sub, so Data\lib takes the one visit to the outside folder.
  // Its own link self leads back to where the scan already is, and Sub\lib leads there a second
  // time; both are recorded as failures under the path by which they were reached.
  const struct {
    const char* name;
    std::vector<std::pair<std::wstring, std::wstring>> links;  // link, target
    std::vector<std::wstring> scanned;                         // network folders in the snapshot
    std::vector<std::pair<std::wstring, uint32_t>> failures;
  } cases[] = {
      {"a link up the tree", {{n + L"Data\\up", Network}}, {Network, n + L"Data", n + L"Sub"},
       {{n + L"Data\\up", ListingLinkNotFollowed}}},
      {"two links up the tree",
       {{n + L"Data\\up", Network}, {n + L"Sub\\again", n + L"Data"}},
       {Network, n + L"Data", n + L"Sub"},
       {{n + L"Data\\up", ListingLinkNotFollowed}, {n + L"Sub\\again", ListingLinkNotFollowed}}},
      {"a link to a folder outside the share", {{n + L"Data\\lib", Outside}},
       {Network, n + L"Data", n + L"Data\\lib", n + L"Sub"}, {}},
      {"two links to one folder outside, and a loop there",
       {{n + L"Data\\lib", Outside}, {n + L"Sub\\lib", Outside}, {Outside + L"\\self", Outside}},
       {Network, n + L"Data", n + L"Data\\lib", n + L"Sub"},
       {{n + L"Data\\lib\\self", ListingLinkNotFollowed}, {n + L"Sub\\lib", ListingLinkNotFollowed}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFolderLister files;
    files.AddFile(n + L"KvelaGen.exe", 1, Noon);
    files.AddFile(n + L"Data\\d.txt", 1, Noon);
    files.AddFile(n + L"Sub\\s.txt", 1, Noon);
    files.AddFile(Outside + L"\\l.dll", 1, Noon);
    files.AddFile(Local + L"\\surplus.txt", 1, Noon);
    for (const auto& [link, target] : c.links) {
      // LinkTo marks an entry that must already be listed in its parent, so the folder is added
      // first.
      files.AddFolder(link);
      files.LinkTo(link, target);
    }
    const ScanView view = Scan(files, GetParam());
    EXPECT_EQ(view.NetworkDirs(), c.scanned);
    EXPECT_EQ(view.Failures, c.failures);
    // What was not entered may hold what the local files mirror.
    EXPECT_EQ(view.DeleteList.empty(), !c.failures.empty());
  }
}

// A loop that the share follows itself shows plain folders: the scan still ends, at its bounds.
TEST_P(FolderScanMethodTest, LoopsTheShareHidesEndAtTheScansBounds) {
  const struct {
    const char* name;
    bool secondLoop;
    std::size_t folders;  // in the snapshot
  } cases[] = {
      // The root, and on each level down "up" to the depth bound "up" and "again" once more.
      {"one loop ends at the depth bound", false, 1 + 10 + 10},
      {"two loops end at the listings' bound", true, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFolderLister files;
    files.AddFile(Network + L"\\KvelaGen.exe", 1, Noon);
    files.AddFolder(Network + L"\\up");
    files.AddFolder(Network + L"\\again");
    files.AddFile(Local + L"\\surplus.txt", 1, Noon);
    // The false hides the link: the listing shows a plain folder without the reparse attribute, so
    // the link rule of the previous test has nothing to act on.
    files.LinkTo(Network + L"\\up", Network, false);
    if (c.secondLoop) files.LinkTo(Network + L"\\again", Network, false);
    RecordedProgress progress;
    const std::unique_ptr<TFolderScan> scan = MakeFolderScan(GetParam(), files, progress);
    scan->NetworkRoot = "N:\\Kvela";
    scan->DepthLimit = 10;
    scan->ListingLimit = 300;
    scan->ScanFolder(Local, Network);
    // Two loops double the folders on each level: ten levels would give 1 + 2 + ... + 1024 = 2047
    // of them, so the limit of 300 listings ends the scan first.
    EXPECT_EQ(scan->DirContents.size(), c.folders);
    ASSERT_FALSE(scan->FailedListings.empty());
    // The scan goes down one branch first and meets the depth bound after eleven folders, long
    // before 300 listings, so the first failure is the same in both cases.
    EXPECT_EQ(scan->FailedListings.front().Error, ListingTooDeep);
    EXPECT_TRUE(scan->DeleteList.empty());
  }
}

TEST_P(FolderScanMethodTest, SkippedFolderIsNeitherScannedNorCleaned) {
  FakeFolderLister files;
  files.AddFile(Network + L"\\Reports\\r.txt", 1, Noon);
  files.AddFile(Network + L"\\Reports\\Old\\o.txt", 1, Noon);
  files.AddFile(Network + L"\\Other\\x.txt", 7, Noon);
  files.AddFile(Local + L"\\Reports\\stale.txt", 1, Noon);
  files.AddFile(Local + L"\\Reports\\Old\\stale.txt", 1, Noon);
  files.AddFile(Local + L"\\surplus.txt", 1, Noon);

  // Trailing backslashes on both folders change nothing.
  const ScanView view = Scan(files, GetParam(), {"", "  reports "}, Local + L"\\", Network + L"\\");
  // The root keeps the backslash it was passed, while Other is joined with a single one. The empty
  // skip line matches nothing; taken as a prefix it would skip every folder.
  EXPECT_EQ(view.NetworkDirs(), (std::vector<std::wstring>{Network + L"\\", Network + L"\\Other"}));
  EXPECT_EQ(view.DeleteList, (std::vector<std::string>{"C:\\Kvela\\BIN\\surplus.txt"}));
  EXPECT_EQ(view.FilesToCopy, 1);
  EXPECT_EQ(view.BytesToCopy, 7);
  for (const std::wstring& listed : files.Listings) EXPECT_EQ(listed.find(L"Reports"), std::wstring::npos);
}

// A local link (junction, symbolic link, mount point) holds what belongs elsewhere: the scan never
// lists behind it and never schedules it for deletion; the network files in its place are Linked,
// counted to copy, and the copy phase takes them for failed.
TEST_P(FolderScanMethodTest, LocalLinksAreNeverListedBehindNorDeleted) {
  using S = ItemState;
  FakeFolderLister files;
  files.AddFile(Network + L"\\plain.txt", 1, Noon);
  files.AddFile(Network + L"\\Linked\\a.dll", 10, Noon);
  // Its local counterpart is reached only through the linked folder, so the link's effect has to
  // carry down the branch to b.dll.
  files.AddFile(Network + L"\\Linked\\Deeper\\b.dll", 20, Noon);
  files.AddFile(Network + L"\\file.dll", 30, Noon);
  files.AddFile(Local + L"\\plain.txt", 1, Noon);
  files.AddFile(Local + L"\\surplus.txt", 1, Noon);
  // Behind the linked folder: a file equal to the network's and one the network lacks.
  files.AddFile(Local + L"\\Linked\\a.dll", 10, Noon);
  files.AddFile(Local + L"\\Linked\\elsewhere.txt", 1, Noon);
  files.AddFile(Local + L"\\Linked\\Deeper\\b.dll", 20, Noon);
  files.MakeLink(Local + L"\\Linked");
  // A linked file equal to the network's, and a linked file the network lacks.
  files.AddFile(Local + L"\\file.dll", 30, Noon);
  // Size and time equal the network's, yet Linked is expected: being a link takes precedence over
  // the comparison.
  files.MakeLink(Local + L"\\file.dll");
  files.AddFile(Local + L"\\other.dll", 1, Noon);
  files.MakeLink(Local + L"\\other.dll");

  const ScanView view = Scan(files, GetParam());
  EXPECT_EQ(view.States(Network), (std::vector<std::pair<std::wstring, S>>{{L"plain.txt", S::Same}, {L"file.dll", S::Linked}}));
  EXPECT_EQ(view.States(Network + L"\\Linked"), (std::vector<std::pair<std::wstring, S>>{{L"a.dll", S::Linked}}));
  EXPECT_EQ(view.States(Network + L"\\Linked\\Deeper"), (std::vector<std::pair<std::wstring, S>>{{L"b.dll", S::Linked}}));
  EXPECT_EQ(view.DeleteList, std::vector<std::string>{"C:\\Kvela\\BIN\\surplus.txt"});
  // a.dll with 10, b.dll with 20 and file.dll with 30 bytes, though each has an equal local file
  // at or behind a link.
  EXPECT_EQ(view.FilesToCopy, 3);
  EXPECT_EQ(view.BytesToCopy, 60);
  EXPECT_TRUE(view.Failures.empty());
  for (const std::wstring& listed : files.Listings) {
    EXPECT_EQ(listed.find(Local + L"\\Linked"), std::wstring::npos) << fake_fs::Ansi(listed);
  }
}

// "." and ".." are told by their wide names: when the 8-bit names come out empty (a conversion the
// code page refused), the scan still visits each folder once.
// Names that the local file system takes for one (ASCII letters, and letters outside the code page
// by the file system's own rule) are taken out of the snapshot with their folders, and nothing in
// their local folder is scheduled for deletion; other folders are scanned as usual.
TEST_P(FolderScanMethodTest, NamesThatDifferOnlyInCaseAreTakenOut) {
  FakeFolderLister files;
  files.AddFile(Network + L"\\Tools\\a.txt", 1, Noon);
  files.AddFile(Network + L"\\Tools\\keep.txt", 2, Noon);
  files.AddFile(Network + L"\\Tools\\A.txt", 3, Noon);
  files.AddFile(Network + L"\\Tools\\\u0141\u00F3d\u017A.txt", 4, Noon);  // Łódź
  files.AddFile(Network + L"\\Tools\\\u0142\u00F3d\u017A.TXT", 5, Noon);  // łódź
  files.AddFile(Network + L"\\Tools\\x.log", 6, Noon);                      // excluded: no clash with X.LOG
  files.AddFile(Network + L"\\Tools\\X.LOG", 7, Noon);
  // Kept because of the clashes in Tools, while the same surplus file in Other is scheduled.
  files.AddFile(Local + L"\\Tools\\surplus.txt", 1, Noon);
  files.AddFile(Network + L"\\Data\\d.dat", 8, Noon);
  // Added as a plain entry with the directory bit, since AddFolder finds Data under the same
  // folded name and would add nothing.
  files.AddFile(Network + L"\\DATA", 0, Noon, faDirectory);
  files.AddFile(Network + L"\\Other\\o.dat", 9, Noon);
  files.AddFile(Local + L"\\Other\\surplus.txt", 1, Noon);

  RecordedProgress progress;
  const std::unique_ptr<TFolderScan> owned = MakeFolderScan(GetParam(), files, progress);
  TFolderScan& scan = *owned;
  scan.NetworkRoot = fake_fs::Ansi(Network);
  scan.ScanFolder(Local, Network);
  std::vector<std::vector<std::wstring>> groups;
  for (const TNameClash& clash : scan.NameClashes) {
    groups.push_back(clash.Names);
    groups.back().insert(groups.back().begin(), clash.Folder);
  }
  // The groups follow the scan order: the root's clash first, then the two in Tools in the order
  // of the listing.
  EXPECT_EQ(groups, (std::vector<std::vector<std::wstring>>{
                        {Network, L"Data", L"DATA"},
                        {Network + L"\\Tools", L"a.txt", L"A.txt"},
                        {Network + L"\\Tools", L"\u0141\u00F3d\u017A.txt", L"\u0142\u00F3d\u017A.TXT"}}));
  std::vector<std::wstring> folders;
  for (const TDirContent& content : scan.DirContents) folders.push_back(content.NetworkDir());
  EXPECT_EQ(folders, (std::vector<std::wstring>{Network, Network + L"\\Tools", Network + L"\\Other"}));
  EXPECT_EQ(scan.DirContents[1].Count(), 1);
  EXPECT_EQ(scan.DirContents[1].GetItem(0).WideName, L"keep.txt");
  // keep.txt and o.dat only: the clashing files are not counted, and neither is d.dat, whose
  // folder was taken out.
  EXPECT_EQ(scan.FilesToCopy, 2);
  EXPECT_EQ(scan.DeleteList, std::vector<std::wstring>{Local + L"\\Other\\surplus.txt"});
}

TEST_P(FolderScanMethodTest, DotsAreToldByTheirWideNames) {
  FakeFolderLister files;
  files.AddFile(Network + L"\\a.txt", 1, Noon);
  files.AddFile(Network + L"\\Sub\\s.txt", 2, Noon);
  files.AddFile(Local + L"\\a.txt", 1, Noon);
  files.AddFile(Local + L"\\Sub\\surplus.txt", 1, Noon);
  // All listed 8-bit names become empty, "." and ".." included. A scan that compared those names
  // would take the dots for folders and enter them; the limit then turns the endless walk into an
  // exception.
  files.NarrowNamesLost = true;
  files.ListingLimit = 8;

  const ScanView view = Scan(files, GetParam());
  EXPECT_EQ(view.NetworkDirs(), (std::vector<std::wstring>{Network, Network + L"\\Sub"}));
  EXPECT_EQ(view.States(Network + L"\\Sub"), (std::vector<std::pair<std::wstring, ItemState>>{{L"s.txt", ItemState::Missing}}));
  // Empty 8-bit names all look alike, so no local file is taken for surplus.
  EXPECT_TRUE(view.DeleteList.empty());
  EXPECT_EQ(files.Listings.size(), 4u);
}

// What makes a local entry a link is the tag of its reparse point: only tags that stand for another
// name (and a reparse point whose tag was not told, and a device) hide what belongs elsewhere. A
// deduplicated, offline or cloud-placeholder file or folder is an ordinary one: compared, listed,
// and deleted when surplus.
TEST_P(FolderScanMethodTest, OnlyNameSurrogateReparsePointsAreLinks) {
  struct Case {
    const char* What;
    uint32_t Attr;
    uint32_t Tag;
    bool Link;
  };
  constexpr uint32_t reparse = faReparsePoint, offline = 0x1000, recallOnAccess = 0x400000;
  // Windows marks a tag that stands for another name with bit 0x20000000. The three link tags
  // start with 0xA and have it; 0x80000013, 0xC0000004 and 0x9000001A do not. Tag 0 on a reparse
  // point says nothing about the kind, so it counts as a link and the local data is left alone.
  const std::vector<Case> cases = {
      {"ordinary entries", 0, 0, false},
      {"junction or mount point", reparse, fake_fs::kTagMountPoint, true},
      {"symbolic link", reparse, fake_fs::kTagSymlink, true},
      {"another tag that stands for a name", reparse, fake_fs::kTagLxSymlink, true},
      {"deduplicated", reparse, fake_fs::kTagDedup, false},
      {"moved offline by a storage manager", reparse | offline, fake_fs::kTagHsm, false},
      {"cloud placeholder", reparse | recallOnAccess, fake_fs::kTagCloud, false},
      {"reparse point whose tag was not told", reparse, 0, true},
      {"device", faDevice, 0, true},
  };
  using S = ItemState;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    FakeFolderLister files;
    files.AddFile(Network + L"\\a.dll", 10, Noon);
    files.AddFile(Network + L"\\Sub\\s.dll", 20, Noon);
    files.AddFile(Local + L"\\a.dll", 10, Noon);
    files.AddFile(Local + L"\\surplus.txt", 1, Noon);
    files.AddFile(Local + L"\\Sub\\s.dll", 20, Noon);
    files.AddFile(Local + L"\\Sub\\stale.txt", 1, Noon);
    // One entry of each kind gets the mark: a file both sides have, a surplus file and a folder.
    // s.dll and stale.txt are not marked themselves and change only through their folder.
    for (const wchar_t* name : {L"\\a.dll", L"\\surplus.txt", L"\\Sub"}) files.MarkEntry(Local + name, c.Attr, c.Tag);

    const ScanView view = Scan(files, GetParam());
    const S expected = c.Link ? S::Linked : S::Same;
    EXPECT_EQ(view.States(Network), (std::vector<std::pair<std::wstring, S>>{{L"a.dll", expected}}));
    EXPECT_EQ(view.States(Network + L"\\Sub"), (std::vector<std::pair<std::wstring, S>>{{L"s.dll", expected}}));
    EXPECT_EQ(view.DeleteList, c.Link ? std::vector<std::string>{}
                                      : (std::vector<std::string>{"C:\\Kvela\\BIN\\surplus.txt",
                                                                  "C:\\Kvela\\BIN\\Sub\\stale.txt"}));
    // a.dll and s.dll are equal on both sides, so they count as files to copy only when a link is
    // in the way.
    EXPECT_EQ(view.FilesToCopy, c.Link ? 2 : 0);
    const bool subListed =
        std::find(files.Listings.begin(), files.Listings.end(), Local + L"\\Sub") != files.Listings.end();
    EXPECT_EQ(subListed, !c.Link) << "a linked folder is never listed, any other is";
  }
}

// A last write before 1980 or after 2107 has no DOS date-time (Time 0): there the exact times
// decide. Where both sides have a DOS date-time, it alone decides, at two seconds, as always.
TEST_P(FolderScanMethodTest, TimesOutsideTheDosRangeCompareExactly) {
  constexpr uint64_t june1975 = 118152864000000000;   // 1975-06-01 00:00:00 UTC
  constexpr uint64_t jan1960 = 113288544000000000;    // 1960-01-01
  constexpr uint64_t march2110 = 160678080000000000;  // 2110-03-04
  // Write times count steps of 100 ns, so this is one second, and june1975 - 1 in the table is the
  // smallest possible difference.
  constexpr uint64_t second = 10'000'000;
  constexpr uint64_t noonExact = 133'594'128'000'000'000;  // any value: the DOS date-time decides
  struct Side {
    int64_t Size;
    uint32_t Time;
    uint64_t WriteTime;
  };
  struct Case {
    const char* What;
    Side Network, Local;
    ItemState Expected;
  };
  using S = ItemState;
  // The two mixed rows give both sides the same exact time and still expect Differs: a DOS
  // date-time on one side only is a difference in itself. The first row is the opposite: exact
  // times a second apart do not matter when both DOS values are Noon.
  const std::vector<Case> cases = {
      {"in range, same DOS time, exact times apart", {10, Noon, noonExact}, {10, Noon, noonExact + second}, S::Same},
      {"in range, DOS times apart", {10, Noon, noonExact}, {10, TwoSecondsLater, noonExact}, S::Differs},
      {"before 1980, the same time", {10, kNoDosTime, june1975}, {10, kNoDosTime, june1975}, S::Same},
      {"before 1980, a second apart", {10, kNoDosTime, june1975}, {10, kNoDosTime, june1975 + second}, S::Differs},
      {"before 1980, 100 ns apart", {10, kNoDosTime, june1975}, {10, kNoDosTime, june1975 - 1}, S::Differs},
      {"before 1980, years apart", {10, kNoDosTime, jan1960}, {10, kNoDosTime, june1975}, S::Differs},
      {"before 1980, the same time, sizes apart", {10, kNoDosTime, june1975}, {11, kNoDosTime, june1975}, S::Differs},
      {"after 2107, the same time", {10, kNoDosTime, march2110}, {10, kNoDosTime, march2110}, S::Same},
      {"after 2107, a second apart", {10, kNoDosTime, march2110}, {10, kNoDosTime, march2110 + second}, S::Differs},
      {"network before 1980, local in range", {10, kNoDosTime, june1975}, {10, Noon, june1975}, S::Differs},
      {"network in range, local after 2107", {10, Noon, march2110}, {10, kNoDosTime, march2110}, S::Differs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    FakeFolderLister files;
    files.AddFile(Network + L"\\f.dat", c.Network.Size, c.Network.Time);
    files.SetWriteTime(Network + L"\\f.dat", c.Network.WriteTime);
    files.AddFile(Local + L"\\F.DAT", c.Local.Size, c.Local.Time);
    // SetWriteTime wants the entry's exact spelling, unlike the scan, which has to match F.DAT
    // with f.dat.
    files.SetWriteTime(Local + L"\\F.DAT", c.Local.WriteTime);

    const ScanView view = Scan(files, GetParam());
    EXPECT_EQ(view.States(Network), (std::vector<std::pair<std::wstring, S>>{{L"f.dat", c.Expected}}));
    EXPECT_EQ(view.FilesToCopy, c.Expected == S::Same ? 0 : 1);
    EXPECT_TRUE(view.DeleteList.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(BothMethods, FolderScanMethodTest,
                         testing::Values(TScanMethod::ListingAndMap, TScanMethod::LookUpPerFile),
                         [](const testing::TestParamInfo<TScanMethod>& param) {
                           return param.param == TScanMethod::ListingAndMap ? "ListingAndMap" : "LookUpPerFile";
                         });

TEST(FolderScanTest, ListingAndMapGivesTheSnapshotOfLookUpPerFile) {
  const std::wstring n = Network + L"\\";
  struct Variant {
    const char* What;
    std::function<void(FakeFolderLister&)> Change;
    std::vector<std::string> SkipList;
  };
  // In the second variant the local listing stops after kvelagen.EXE, Setup.TXT and příliš.DAT.
  // The reference still finds the other files by look-up, so the listing method has to find them
  // too and may not report them missing.
  const std::vector<Variant> variants = {
      {"as built", [](FakeFolderLister&) {}, {}},
      {"local listing broken after three entries", [](FakeFolderLister& f) { f.FailListing(Local, 59, 3); }, {}},
      {"network subfolder denied", [&](FakeFolderLister& f) { f.FailListing(n + L"Reports", 5); }, {}},
      {"local subfolder missing", [](FakeFolderLister& f) { f.Vanish(Local + L"\\REPORTS"); }, {}},
      {"folders skipped", [](FakeFolderLister&) {}, {"nov", "reports\\old"}},
  };
  for (const Variant& v : variants) {
    FakeFolderLister slow;
    BuildTrickyTree(slow);
    v.Change(slow);
    FakeFolderLister fast;
    BuildTrickyTree(fast);
    v.Change(fast);
    EXPECT_EQ(Scan(fast, TScanMethod::ListingAndMap, v.SkipList), Scan(slow, TScanMethod::LookUpPerFile, v.SkipList))
        << v.What;
    EXPECT_GT(slow.LookUps, 0) << v.What << ": the reference looks each name up";
  }

  // One listing per network folder and per existing local folder, and no look-ups.
  FakeFolderLister files;
  BuildTrickyTree(files);
  (void)Scan(files, TScanMethod::ListingAndMap);
  EXPECT_EQ(files.LookUps, 0);
  // Six network folders, and the three of them that exist locally as folders: the root, REPORTS
  // and Empty. lib is a file there, and Nové and Reports\Old are absent. An attempted listing of a
  // missing folder would be recorded as well, so the scan must not try.
  EXPECT_EQ(files.Listings.size(), 6u + 3u);
}

// A wide tree: 12 folders of 12 subfolders with a few files each, and a mirror in which some files
// differ, some are missing, some are surplus and some local folders are missing.
void BuildWideTree(FakeFolderLister& f) {
  for (int a = 0; a < 12; ++a) {
    for (int b = 0; b < 12; ++b) {
      const std::wstring folder = L"\\F" + std::to_wstring(a) + L"\\S" + std::to_wstring(b);
      for (int i = 0; i < 3; ++i) {
        const std::wstring file = folder + L"\\f" + std::to_wstring(i) + L".dat";
        f.AddFile(Network + file, 10 + i, Noon);
        // Neighbouring files get consecutive kinds, so in F0\S0 f0.dat is missing, f1.dat differs
        // with 99 bytes against 11, and f2.dat is the same with a surplus file next to it. With
        // three files and seven kinds, a folder misses at most one file this way; F5\S5 is the one
        // without a local folder.
        const int kind = (a * 12 + b + i) % 7;
        if (kind == 0 || (a == 5 && b == 5)) continue;  // missing (with its whole folder in one place)
        f.AddFile(Local + file, kind == 1 ? 99 : 10 + i, Noon);
        if (kind == 2) f.AddFile(Local + folder + L"\\surplus" + std::to_wstring(i) + L".txt", 1, Noon);
      }
    }
  }
}

// Listings side by side leave the snapshot of one listing after another: the same folders in the
// same order, the same states, deletions, failures and shown paths, and no folder listed twice.
TEST(FolderScanTest, ListingsSideBySideLeaveTheSnapshotOfASerialScan) {
  const std::wstring n = Network + L"\\";
  struct Variant {
    const char* What;
    std::function<void(FakeFolderLister&)> Build;
    std::vector<std::string> SkipList;
  };
  const std::vector<Variant> variants = {
      {"the tricky tree", BuildTrickyTree, {}},
      {"a network subfolder denied",
       [&](FakeFolderLister& f) {
         BuildTrickyTree(f);
         f.FailListing(n + L"Reports", 5);
       },
       {}},
      {"a local subfolder missing",
       [](FakeFolderLister& f) {
         BuildTrickyTree(f);
         f.Vanish(Local + L"\\REPORTS");
       },
       {}},
      {"folders skipped", BuildTrickyTree, {"nov", "reports\\old"}},
      {"a wide tree", BuildWideTree, {}},
      {"a wide tree with skipped folders", BuildWideTree, {"F3", "F7\\S1"}},
      {"a wide tree with a listing that broke midway",
       [&](FakeFolderLister& f) {
         BuildWideTree(f);
         f.FailListing(n + L"F4\\S9", 59, 1);
       },
       {}},
      {"a wide tree with links on the share",
       [&](FakeFolderLister& f) {
         BuildWideTree(f);
         f.AddFolder(n + L"F2\\up");
         // This link leads back into the share and is refused; the one in F9 leads out and is
         // entered. Both decisions have to fall the same way however many listings run at once.
         f.LinkTo(n + L"F2\\up", Network);
         f.AddFile(L"X:\\Lib\\l.dll", 1, Noon);
         f.AddFolder(n + L"F9\\lib");
         f.LinkTo(n + L"F9\\lib", L"X:\\Lib");
       },
       {}},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.What);
    FakeFolderLister serialFiles;
    v.Build(serialFiles);
    // One listing at a time gives the expected snapshot, for the scan method that the parallel
    // runs use too.
    const ScanView serial = Scan(serialFiles, TScanMethod::ListingAndMap, v.SkipList, Local, Network, 1);
    std::vector<std::wstring> serialListings = serialFiles.Listings;
    // Threads may begin their listings in varying order, so the lists are compared sorted.
    // Duplicates survive the sort, which makes a folder listed twice, or listed ahead without
    // need, fail the test.
    std::sort(serialListings.begin(), serialListings.end());
    for (const std::size_t inFlight : {2u, 8u, 64u}) {
      SCOPED_TRACE(inFlight);
      FakeFolderLister files;
      v.Build(files);
      EXPECT_EQ(Scan(files, TScanMethod::ListingAndMap, v.SkipList, Local, Network, inFlight), serial);
      std::vector<std::wstring> listings = files.Listings;
      std::sort(listings.begin(), listings.end());
      EXPECT_EQ(listings, serialListings);
    }
  }
}

// Folders that vanish while the scan runs, listed ahead or not: each listing is whole or counts as
// failed, and a failure anywhere leaves nothing to delete; what did not vanish compares as always.
TEST(FolderScanTest, FoldersThatVanishDuringAScanSideBySideDeleteNothing) {
  const std::wstring n = Network + L"\\";
  FakeFolderLister steady;
  BuildWideTree(steady);
  const ScanView before = Scan(steady, TScanMethod::ListingAndMap, {}, Local, Network, 1);
  // All three come after F0\S2 in scan order. Some may have been listed ahead by then, and a
  // folder listed before it went counts as whole.
  const std::vector<std::wstring> vanishing = {n + L"F11", n + L"F6\\S3", n + L"F0\\S11"};
  int failedRounds = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FakeFolderLister files;
    BuildWideTree(files);
    // The folders go while the first subfolder's branch is listed.
    files.OnListing = [&](const std::wstring& folder) {
      // Runs inside ListFolder with the lister's mutex held. The mutex is recursive, so Vanish can
      // take it again, and no other listing gets in between the three changes.
      if (folder != n + L"F0\\S2") return;
      for (const std::wstring& gone : vanishing) files.Vanish(gone);
    };
    const ScanView view = Scan(files, TScanMethod::ListingAndMap, {}, Local, Network, 8);
    for (const auto& [folder, code] : view.Failures)
      EXPECT_TRUE(std::count(vanishing.begin(), vanishing.end(), folder) == 1 || folder.starts_with(n + L"F11\\"))
          << fake_fs::Ansi(folder) << " " << code;
    // Either nothing was missed and deletions are allowed, or a listing failed and there are none;
    // both at once would delete on an incomplete picture.
    EXPECT_TRUE(view.DeleteList.empty() || view.Failures.empty());
    // Counts the rounds in which a vanished folder was noticed, so that the test cannot pass
    // without one.
    failedRounds += view.Failures.empty() ? 0 : 1;
    for (const FolderView& folder : view.Folders) {
      const bool gone = std::any_of(view.Failures.begin(), view.Failures.end(),
                                    [&](const auto& failure) { return failure.first == folder.NetworkDir; });
      // The serial scan of the unchanged tree holds every folder a round may show; a null here
      // means the scan made one up.
      const FolderView* steadyFolder = before.Folder(folder.NetworkDir);
      ASSERT_NE(steadyFolder, nullptr) << fake_fs::Ansi(folder.NetworkDir);
      if (!gone) {
        EXPECT_EQ(*steadyFolder, folder) << fake_fs::Ansi(folder.NetworkDir);
      }
    }
  }
  // The folders that vanish after the scan has begun are still to come when they go.
  EXPECT_GT(failedRounds, 0);
}

// Listings side by side on a share, where each costs round trips; one at a time on a local disk;
// the setting, when it gives a number, wins.
TEST(FolderScanTest, ListingsInFlightFollowWhereTheNetworkFolderLies) {
  // Only N counts as a network drive; any other letter gets a different type.
  const auto drives = [](char letter) -> uint32_t { return letter == 'N' ? NetworkDriveType : 3; };
  EXPECT_EQ(ListingsInFlightFor("\\\\srv\\kvela", 0, drives), DefaultListingsInFlight);
  EXPECT_EQ(ListingsInFlightFor("N:\\Kvela", 0, drives), DefaultListingsInFlight);
  EXPECT_EQ(ListingsInFlightFor("C:\\Kvela", 0, drives), 1u);
  // The setting works both ways: it raises the number for a local disk and lowers it for a share.
  // Zero means no setting.
  EXPECT_EQ(ListingsInFlightFor("C:\\Kvela", 16, drives), 16u);
  EXPECT_EQ(ListingsInFlightFor("\\\\srv\\kvela", 1, drives), 1u);
}

TEST(FolderScanTest, SkipLinesArePrefixesOfTheRelativePath) {
  struct Case {
    std::string Root;
    std::vector<std::string> Lines;
    std::wstring Folder;
    bool Skipped;
  };
  // The prefix is plain text, not whole folder names: reports also skips REPORTS2, and Reports\Old
  // skips reports\older but not its parent Reports. The root has an empty relative path, which no
  // line with text can match. The relative path starts without a backslash, so \Reports matches
  // nothing.
  const std::vector<Case> cases = {
      {"N:\\Kvela", {" reports "}, L"N:\\Kvela\\Reports", true},
      {"N:\\Kvela", {"reports"}, L"N:\\Kvela\\REPORTS2", true},
      {"N:\\Kvela", {"reports"}, L"N:\\Kvela\\Reports\\Old", true},
      {"N:\\Kvela", {"reports"}, L"N:\\Kvela\\Rep", false},
      {"N:\\Kvela", {"Rep"}, L"N:\\Kvela\\Reports", true},
      {"N:\\Kvela", {"reports"}, L"N:\\Kvela", false},
      {"N:\\Kvela", {"", "   ", "\t"}, L"N:\\Kvela\\Reports", false},
      {"N:\\Kvela", {}, L"N:\\Kvela\\Reports", false},
      {"N:\\Kvela", {"Reports\\Old"}, L"N:\\Kvela\\Reports", false},
      {"N:\\Kvela", {"Reports\\Old"}, L"N:\\Kvela\\reports\\older", true},
      {"N:\\Kvela", {"\\Reports"}, L"N:\\Kvela\\Reports", false},
      {"N:\\Kvela", {"x", "\x9A" "koly"}, L"N:\\Kvela\\\u0160KOLY", true},  // Czech letters, either case
      {"N:\\Kvela\\", {"reports"}, L"N:\\Kvela\\Reports", true},
  };
  for (const Case& c : cases) {
    FakeFolderLister files;
    RecordedProgress progress;
    TFolderScan scan(files, progress);
    scan.NetworkRoot = c.Root;
    scan.SkipList = c.Lines;
    EXPECT_EQ(scan.IsSkippedFolder(c.Folder), c.Skipped) << fake_fs::Ansi(c.Folder) << " root " << c.Root;
  }
}

TEST(FolderScanTest, MarkerSkipListAndLogFilesAreExcluded) {
  // The two control file names have to match in full, apart from case, so the .bak copy is not
  // excluded. For logs only the ending .log counts: log has no dot, and app.log.txt and app.logs
  // end differently.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"KvelaLocalUpdateRequire.txt", true}, {"KVELALOCALUPDATESKIP.TXT", true}, {"app.log", true},
      {"APP.LOG", true},  {"x.Log", true},  {"log", false},  {"app.log.txt", false},  {"app.logs", false},
      {"KvelaLocalUpdateRequire.txt.bak", false}, {"KvelaClient.ini", false},
  };
  for (const auto& [name, excluded] : cases) EXPECT_EQ(TFolderScan::IsExcludedFile(name), excluded) << name;
}

TEST(FolderScanTest, ClearSnapshotKeepsTheInputs) {
  FakeFolderLister files;
  files.AddFile(Network + L"\\a.txt", 5, Noon);
  files.AddFile(Local + L"\\surplus.txt", 1, Noon);
  files.AddFolder(Network + L"\\Gone");
  // Gives the first scan a failure, which keeps surplus.txt off the delete list; were that failure
  // to outlive ClearSnapshot, the second scan would delete nothing either.
  files.Vanish(Network + L"\\Gone");
  RecordedProgress progress;
  TFolderScan scan(files, progress);
  scan.NetworkRoot = "N:\\Kvela";
  scan.SkipList = {"x"};
  scan.ScanFolder(Local, Network);
  ASSERT_EQ(scan.FailedListings.size(), 1u);
  EXPECT_TRUE(scan.DeleteList.empty());

  scan.ClearSnapshot();
  EXPECT_TRUE(scan.DirContents.empty());
  EXPECT_TRUE(scan.FailedListings.empty());
  EXPECT_EQ(scan.FilesToCopy, 0);
  EXPECT_EQ(scan.BytesToCopy, 0);
  EXPECT_EQ(scan.SkipList, std::vector<std::string>{"x"});

  files.Clear();  // the next scan, without the failure, deletes again
  files.AddFile(Network + L"\\a.txt", 5, Noon);
  files.AddFile(Local + L"\\surplus.txt", 1, Noon);
  scan.ScanFolder(Local, Network);
  EXPECT_EQ(scan.DeleteList, std::vector<std::wstring>{L"C:\\Kvela\\BIN\\surplus.txt"});
  // a.txt was counted in the first scan too; 1 and not 2 shows that the totals started from zero.
  EXPECT_EQ(scan.FilesToCopy, 1);
}

}  // namespace
