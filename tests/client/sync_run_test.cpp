// The synchronisation run over an in-memory network folder and local mirror, with a view, file
// operations and a launcher that record what the run asks of them, in one log where order matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "client/mirror/sync_dates.h"
#include "client/mirror/sync_run.h"
#include "fs/folder_overlap.h"
#include "fake_client_environment.h"
#include "fake_client_launcher.h"
#include "fake_folder_lister.h"
#include "fake_sync_files.h"
#include "fs/dos_date_time.h"
#include "paths/long_path.h"

namespace {

using Log = std::vector<std::string>;

const std::string Ini = "C:\\Kvela\\KvelaClient.ini";
const std::string OldIni = "[dates]\r\ncheck=2026-12-01\r\n";
// The same after a run that began changing the mirror (at the fake clock's time) and did not complete.
std::string Marked(const std::string& ini) {
  FakeClientEnvironment env;
  env.PutFile(Ini, ini);
  std::string unwritable;
  (void)MarkMirrorUnfinished(env, TUpdatePlan{}, unwritable);
  return env.FileText(Ini);
}
const std::string MarkedIni = Marked(OldIni);
const uint32_t Noon = PackDosDateTime(2026, 12, 1, 12, 0, 0);

const char* PhaseName(TSyncPhase phase) {
  switch (phase) {
    case TSyncPhase::Scan: return "scan";
    case TSyncPhase::Copy: return "copy";
    case TSyncPhase::Delete: return "delete";
    case TSyncPhase::Wait: return "wait";
  }
  return "?";
}

struct Counters {
  int32_t filesDone, dataBar;
  std::string filesLeft, bytesLeft;
  bool operator==(const Counters&) const = default;
};

class RecordingView : public ISyncView {
public:
  explicit RecordingView(Log& log) : log_(log) {}
  void ShowPath(const std::string& path) override { ScanPaths.push_back(path); }
  void ShowPhase(TSyncPhase phase) override { log_.push_back(std::string("phase ") + PhaseName(phase)); }
  void ShowTotals(int32_t files, int64_t bytes, int32_t deletes) override {
    log_.push_back("totals " + std::to_string(files) + " " + std::to_string(bytes) + " " + std::to_string(deletes));
  }
  void ShowCopyPanel(bool show) override { log_.push_back(show ? "copy panel" : "copy panel closed"); }
  void ShowDeletePanel(bool show) override { log_.push_back(show ? "delete panel" : "delete panel closed"); }
  void ShowCopyCounters(const TCopyProgress& p) override {
    CopyCounters.push_back({p.FilesDone(), p.DataBar(), p.FilesLeftText(), p.BytesLeftText()});
  }
  void ShowCopyFile(const TCopyProgress& p, const std::string& source) override {
    CopyFiles.push_back(source + " |" + p.CurrentSizeText());
  }
  void ShowDeleteFile(int32_t handled, const std::string& path) override {
    DeleteFiles.push_back(std::to_string(handled) + " " + path);
  }
  void HideWindow() override { log_.push_back("hide"); }

  std::vector<std::string> ScanPaths;
  std::vector<Counters> CopyCounters;
  std::vector<std::string> CopyFiles;
  std::vector<std::string> DeleteFiles;

private:
  Log& log_;
};

// Safe for the run's copy workers: one lock over everything it records. A copy takes CopyMs and
// notes how many copies were under way at once and whether its target folder had been made.
class RecordingFiles : public FakeSyncFiles {
public:
  RecordingFiles(Log& log, FakeFolderLister& tree) : log_(log), tree_(tree) {}

  bool ForceDirs(const std::wstring& folder) override {
    const std::lock_guard lock(mutex_);
    Made.push_back(fake_fs::Ansi(folder));
    return Uncreatable.count(folder) == 0;
  }
  bool LeadsElsewhere(const std::wstring& folder) override { return Links.count(folder) != 0; }
  bool FileExists(const std::string& path) override {
    if (NetworkGone && path.starts_with("N:")) return false;
    TSearchRec64 rec;
    return tree_.FindEntry(fake_fs::Wide(path), rec) || tree_.DirExists(fake_fs::Wide(path));
  }
  uint32_t Copy(const std::wstring& source, const std::wstring& target, const TSearchRec64& seen,
                bool replaces) override {
    {
      const std::lock_guard lock(mutex_);
      log_.push_back("cp " + fake_fs::Ansi(source) + " > " + fake_fs::Ansi(target));
      CopySizes.push_back(seen.Size64);
      if (replaces) Replacing.push_back(fake_fs::Ansi(target));
      // The mark must stand in the configuration before anything in the mirror changes.
      if (MarkSeenAtCopy.empty()) MarkSeenAtCopy = MarkNow();
      const std::string folder = fake_fs::Ansi(target.substr(0, target.rfind(L'\\')));
      // Plain local targets only: long-path and substitute-drive targets name the folder otherwise.
      if (target.starts_with(L"C:\\") && std::find(Made.begin(), Made.end(), folder) == Made.end())
        CopiesIntoUnmadeFolders.push_back(fake_fs::Ansi(target));
      MostAtOnce = std::max(MostAtOnce, ++underWay_);
    }
    if (ThrowingCopies.count(source) != 0) {
      // At once: the copies under way on other workers are still running when the error comes.
      const std::lock_guard lock(mutex_);
      --underWay_;
      throw std::runtime_error("copy broke");
    }
    if (AtCopy) AtCopy(source);
    SimulateCopyTime();
    const std::lock_guard lock(mutex_);
    --underWay_;
    if (NetworkGoesAtCopy) NetworkGone = true;
    if (DiskFullCopies.count(source) != 0) return 112;
    if (const auto result = Results.find(source); result != Results.end()) return result->second;
    return NetworkGone || FailingCopies.count(source) != 0 ? 5u : CopyDone;
  }
  uint32_t WriteOut(const std::wstring& path) override {
    const std::lock_guard lock(mutex_);
    log_.push_back("write out " + fake_fs::Ansi(path));
    return FailingWriteOuts.count(path) != 0 ? 1117u : 0u;
  }
  uint32_t FinishWrites(const std::wstring& folder) override {
    const std::lock_guard lock(mutex_);
    log_.push_back("finish writes " + fake_fs::Ansi(folder));
    // The written files must be on the disk while the mark still says the mirror is unfinished.
    MarkSeenAtFinish = MarkNow();
    return FinishError;
  }
  void DeleteOneFile(const std::wstring& path) override {
    const std::lock_guard lock(mutex_);
    const std::string ansi = fake_fs::Ansi(path);
    if (MarkSeenAtDelete.empty()) MarkSeenAtDelete = MarkNow();
    log_.push_back("rm " + ansi);
    if (ThrowingDeletes.count(ansi) != 0) throw std::runtime_error("delete broke");
    if (AtDelete) AtDelete(ansi);
  }
  // By the text of the paths, as the platform compares them first; OneFolder adds pairs of names
  // that the platform finds to be one folder.
  bool FoldersOverlap(const std::wstring& first, const std::wstring& second) override {
    const std::wstring a = fake_fs::Fold(FolderPathForm(first));
    const std::wstring b = fake_fs::Fold(FolderPathForm(second));
    Compared.push_back(fake_fs::Ansi(first) + " ~ " + fake_fs::Ansi(second));
    if (IsSameOrInside(a, b) || IsSameOrInside(b, a)) return true;
    for (const auto& [one, other] : OneFolder) {
      const std::wstring x = fake_fs::Fold(one), y = fake_fs::Fold(other);
      if ((IsSameOrInside(x, a) && IsSameOrInside(y, b)) || (IsSameOrInside(y, a) && IsSameOrInside(x, b))) return true;
    }
    return false;
  }
  char CreateSubst(const std::string& folder) override {
    const std::lock_guard lock(mutex_);
    const char letter = next_ < SubstLetters.size() ? SubstLetters[next_++] : '\0';
    log_.push_back(std::string("subst ") + (letter != 0 ? letter : '0') + " " + folder);
    return letter;
  }
  void RemoveSubst(char letter) override {
    const std::lock_guard lock(mutex_);
    log_.push_back(std::string("unsubst ") + letter);
  }

  std::set<std::wstring> FailingCopies;   // sources, as handed to the copy
  std::set<std::wstring> ThrowingCopies;
  std::set<std::wstring> DiskFullCopies;  // sources whose copy finds the local disk full
  std::map<std::wstring, uint32_t> Results;  // sources whose copy ends with this result
  std::function<void(const std::wstring&)> AtCopy;  // called as each copy begins
  std::string MarkSeenAtCopy, MarkSeenAtDelete;  // the unfinished mark when the mirror first changed
  std::set<std::string> ThrowingDeletes;
  std::function<void(const std::string&)> AtDelete;  // called after each deletion
  std::set<std::wstring> Links;  // folders that are links to other folders
  uint32_t FinishError = 0;      // what FinishWrites answers
  std::set<std::wstring> FailingWriteOuts;  // files whose write-out fails with an I/O error
  std::string MarkSeenAtFinish;  // the mark when the written files were put on the disk
  std::set<std::wstring> Uncreatable;
  std::vector<int64_t> CopySizes;         // the size each copy was told to expect
  std::vector<std::string> Replacing;     // targets copied as replacing a local file the scan found
  bool NetworkGoesAtCopy = false;         // the share goes away as the first copy begins
  bool NetworkGone = false;
  std::string SubstLetters = "FGHI";      // what CreateSubst hands out in turn; "\0" fails
  std::vector<std::string> Made;
  std::vector<std::pair<std::wstring, std::wstring>> OneFolder;
  std::vector<std::string> Compared;
  int CopyMs = 0;
  int MostAtOnce = 0;
  std::vector<std::string> CopiesIntoUnmadeFolders;  // local targets whose folder was not made first
  FakeClientEnvironment* Env = nullptr;               // where the mark is looked for

private:
  // A copy that takes time, so that the run's workers overlap as they do on a real share.
  void SimulateCopyTime() const {
    if (CopyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(CopyMs));
  }

  [[nodiscard]] std::string MarkNow() const {
    if (Env == nullptr) return "<no configuration>";
    const std::string ini = Env->FileText(Ini);
    const std::size_t at = ini.find("unfinished=");
    return at == std::string::npos ? "<none>" : ini.substr(at, ini.find('\r', at) - at);
  }

  Log& log_;
  FakeFolderLister& tree_;
  std::size_t next_ = 0;
  int underWay_ = 0;
  std::mutex mutex_;
};

// Notes each start in the run's log.
class RecordingLauncher : public FakeClientLauncher {
public:
  explicit RecordingLauncher(Log& log) : log_(log) {}

protected:
  void Record(std::string start) override { log_.push_back("start " + start); }

private:
  Log& log_;
};

// Network N:\Kvela and the local mirror C:\Kvela\BIN: the main program is up to date, a.dll is new,
// Sub\b.dat changed, Empty exists only on the network, the skip list names Skipped; locally
// stale.txt, app.log and Sub\old.tmp are surplus, Extra is a local-only folder and Skipped\mine.txt
// lies in a skipped folder. With `mirrored`, the local side is an exact mirror instead.
class World {
public:
  explicit World(bool mirrored = false) {
    tree.AddFile(L"N:\\Kvela\\KvelaGen.exe", 100, Noon);
    tree.AddFile(L"N:\\Kvela\\a.dll", 300, Noon);
    tree.AddFile(L"N:\\Kvela\\Sub\\b.dat", 600, Noon);
    tree.AddFolder(L"N:\\Kvela\\Empty");
    tree.AddFile(L"N:\\Kvela\\KvelaLocalUpdateSkip.txt", 9, Noon);
    tree.AddFile(L"N:\\Kvela\\Skipped\\c.txt", 5, Noon);
    tree.AddFile(L"C:\\Kvela\\BIN\\KvelaGen.exe", 100, Noon);
    if (mirrored) {
      tree.AddFile(L"C:\\Kvela\\BIN\\a.dll", 300, Noon);
      tree.AddFile(L"C:\\Kvela\\BIN\\Sub\\b.dat", 600, Noon);
      tree.AddFolder(L"C:\\Kvela\\BIN\\Empty");
    } else {
      tree.AddFile(L"C:\\Kvela\\BIN\\stale.txt", 1, Noon);
      tree.AddFile(L"C:\\Kvela\\BIN\\app.log", 1, Noon);
      tree.AddFile(L"C:\\Kvela\\BIN\\Sub\\b.dat", 5, Noon);
      tree.AddFile(L"C:\\Kvela\\BIN\\Sub\\old.tmp", 1, Noon);
    }
    tree.AddFile(L"C:\\Kvela\\BIN\\Extra\\keep.txt", 1, Noon);
    tree.AddFile(L"C:\\Kvela\\BIN\\Skipped\\mine.txt", 1, Noon);
    env.PutFile(Ini, OldIni);
    env.PutFile("N:\\Kvela\\KvelaLocalUpdateSkip.txt", "Skipped\r\n", 46005.25);
    run.LocalRoot = "C:\\Kvela";
    run.NetworkRoot = "N:\\Kvela";
    run.AppCommand = "KvelaGen.exe /p";
    run.SkipList = {"  skipped "};
    // One copy at a time, written out by its worker: the log's order is then the run's order.
    run.CopyWorkers = 1;
    run.WriteOutWorkers = 0;
    files.Env = &env;
  }

  // The log without the copies and deletions, or only the lines that begin so.
  [[nodiscard]] Log Steps() const {
    Log steps;
    for (const std::string& line : log)
      if (!line.starts_with("cp ") && !line.starts_with("rm ") && !line.starts_with("subst ") &&
          !line.starts_with("unsubst ") && !line.starts_with("finish writes ") && !line.starts_with("write out "))
        steps.push_back(line);
    return steps;
  }
  [[nodiscard]] Log Lines(const std::string& prefix) const {
    Log lines;
    for (const std::string& line : log)
      if (line.starts_with(prefix)) lines.push_back(line);
    return lines;
  }

  Log log;
  FakeFolderLister tree;
  FakeClientEnvironment env;
  RecordingView view{log};
  RecordingFiles files{log, tree};
  RecordingLauncher launcher{log};
  TSyncRun run{{tree, files, env, launcher}, view};
};

TEST(SyncRun, CleanRunCopiesThenDeletesThenSavesDatesAndStartsLocally) {
  World w;
  EXPECT_EQ(w.run.RunSynchronisation(), 0);
  EXPECT_EQ(w.log, (Log{"phase scan",
                        "totals 2 900 3",
                        "phase copy",
                        "copy panel",
                        "cp N:\\Kvela\\a.dll > C:\\Kvela\\BIN\\a.dll",
                        "write out C:\\Kvela\\BIN\\a.dll",
                        "cp N:\\Kvela\\Sub\\b.dat > C:\\Kvela\\BIN\\Sub\\b.dat",
                        "write out C:\\Kvela\\BIN\\Sub\\b.dat",
                        "finish writes C:\\Kvela\\BIN",
                        "copy panel closed",
                        "phase delete",
                        "delete panel",
                        "rm C:\\Kvela\\BIN\\stale.txt",
                        "rm C:\\Kvela\\BIN\\app.log",
                        "rm C:\\Kvela\\BIN\\Sub\\old.tmp",
                        "delete panel closed",
                        "hide",
                        "start local C:\\Kvela\\BIN | KvelaGen.exe /p"}));
  EXPECT_EQ(w.run.FailedCount, 0);
  // Every scanned folder exists locally afterwards, the empty one too; the skipped one is not made.
  EXPECT_EQ(w.files.Made,
            (std::vector<std::string>{"C:\\Kvela\\BIN", "C:\\Kvela\\BIN\\Sub", "C:\\Kvela\\BIN\\Empty"}));
  EXPECT_EQ(w.view.ScanPaths,
            (std::vector<std::string>{"N:\\Kvela\\KvelaGen.exe", "N:\\Kvela\\a.dll", "N:\\Kvela\\Sub\\b.dat"}));
  // Each copy is complete only with the size the scan saw.
  EXPECT_EQ(w.files.CopySizes, (std::vector<int64_t>{300, 600}));
  // Only the file the scan found locally is replaced; the new one takes a free name.
  EXPECT_EQ(w.files.Replacing, (std::vector<std::string>{"C:\\Kvela\\BIN\\Sub\\b.dat"}));
  EXPECT_EQ(w.view.CopyFiles, (std::vector<std::string>{"N:\\Kvela\\a.dll |            300",
                                                        "N:\\Kvela\\Sub\\b.dat |            600"}));
  EXPECT_EQ(w.view.CopyCounters, (std::vector<Counters>{{0, 0, "   2    ", "            900"},
                                                        {1, 3333, "   1    ", "            600"},
                                                        {2, 10000, "   0    ", "              0"}}));
  EXPECT_EQ(w.view.DeleteFiles, (std::vector<std::string>{"1 C:\\Kvela\\BIN\\stale.txt",
                                                          "2 C:\\Kvela\\BIN\\app.log",
                                                          "3 C:\\Kvela\\BIN\\Sub\\old.tmp"}));
  const std::string ini = w.env.FileText(Ini);
  EXPECT_NE(ini.find("check=2026-12-15"), std::string::npos) << ini;
  EXPECT_NE(ini.find("skip=2025-12-14 06:00:00"), std::string::npos) << ini;
  // The mirror was marked unfinished before its first change, and the dates took the mark away.
  EXPECT_EQ(w.files.MarkSeenAtCopy, "unfinished=2026-12-15 09:30:05");
  EXPECT_EQ(ini.find("unfinished"), std::string::npos) << ini;
}

TEST(SyncRun, NothingToDoOnlyScansThenSavesDatesAndStartsLocally) {
  World w(true);
  EXPECT_EQ(w.run.RunSynchronisation(), 0);
  EXPECT_EQ(w.log, (Log{"phase scan", "totals 0 0 0", "hide", "start local C:\\Kvela\\BIN | KvelaGen.exe /p"}));
  EXPECT_NE(w.env.FileText(Ini).find("check=2026-12-15"), std::string::npos);
}

TEST(SyncRun, OnlySurplusFilesOpenOnlyTheDeletePanel) {
  World w;
  w.tree.AddFile(L"C:\\Kvela\\BIN\\a.dll", 300, Noon);
  w.run.SkipList = {"Sub", "Skipped"};
  EXPECT_EQ(w.run.RunSynchronisation(), 0);
  EXPECT_EQ(w.Steps(), (Log{"phase scan", "totals 0 0 2", "phase delete", "delete panel", "delete panel closed", "hide",
                            "start local C:\\Kvela\\BIN | KvelaGen.exe /p"}));
  EXPECT_EQ(w.Lines("rm "), (Log{"rm C:\\Kvela\\BIN\\stale.txt", "rm C:\\Kvela\\BIN\\app.log"}));
}

// What the failure cases expect to see.
const std::string kCopyA = "cp N:\\Kvela\\a.dll > C:\\Kvela\\BIN\\a.dll";
const std::string kCopyB = "cp N:\\Kvela\\Sub\\b.dat > C:\\Kvela\\BIN\\Sub\\b.dat";
const Log kAllDeletes{"rm C:\\Kvela\\BIN\\stale.txt", "rm C:\\Kvela\\BIN\\app.log",
                      "rm C:\\Kvela\\BIN\\Sub\\old.tmp"};
const std::string kFromNetwork = "start network N:\\Kvela | KvelaGen.exe /p";

// A run that fails in one way: how the world is changed for it, and what it is to leave.
struct FailureCase {
  const char* name;
  std::function<void(World&)> arrange;
  int32_t failedCount;
  Log copies, deletes;
  std::string start;
  std::string ini = MarkedIni;  // the dates as they were; the mark when the mirror changed
};
const FailureCase kFailureCases[] = {
    // The other files are still copied and the surplus still deleted.
    {"a locked local file", [](World& w) { w.files.FailingCopies.insert(L"N:\\Kvela\\a.dll"); }, 1,
     {kCopyA, kCopyB}, kAllDeletes, kFromNetwork},
    {"a local folder that cannot be made", [](World& w) { w.files.Uncreatable.insert(L"C:\\Kvela\\BIN\\Sub"); },
     1, {kCopyA}, kAllDeletes, kFromNetwork},
    // What the network did not show may be what the local files mirror: nothing is deleted.
    {"a network folder that cannot be listed", [](World& w) { w.tree.FailListing(L"N:\\Kvela\\Sub", 5); }, 1,
     {kCopyA}, {}, kFromNetwork},
    {"a network folder without its main program", [](World& w) { w.run.AppCommand = "KvelaStart.exe /p"; }, 1,
     {kCopyA, kCopyB}, {}, "start network N:\\Kvela | KvelaStart.exe /p"},
    // Nothing changed: no mark.
    {"an unreachable network folder", [](World& w) { w.run.NetworkRoot = "N:\\Gone"; }, 2, {}, {},
     "start network N:\\Gone | KvelaGen.exe /p", OldIni},
    // A share that goes away after a whole scan no longer confirms what is surplus.
    {"a network folder gone after the scan", [](World& w) { w.files.NetworkGoesAtCopy = true; }, 3,
     {kCopyA, kCopyB}, {}, kFromNetwork},
    // Nothing is written or deleted behind a local link; what should have gone there fails.
    {"a local folder that is a link", [](World& w) { w.tree.MakeLink(L"C:\\Kvela\\BIN\\Sub"); }, 1, {kCopyA},
     {"rm C:\\Kvela\\BIN\\stale.txt", "rm C:\\Kvela\\BIN\\app.log"}, kFromNetwork},
    {"local files that are links",
     [](World& w) {
       w.tree.AddFile(L"C:\\Kvela\\BIN\\a.dll", 1, Noon, faArchive | faReparsePoint);
       w.tree.AddFile(L"C:\\Kvela\\BIN\\elsewhere.txt", 1, Noon, faArchive | faReparsePoint);
     },
     1, {kCopyB}, kAllDeletes, kFromNetwork},
};

TEST(SyncRun, FailuresStartFromTheNetworkAndLeaveTheDatesAlone) {
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.name);
    World w;
    c.arrange(w);
    EXPECT_EQ(w.run.RunSynchronisation(), 1);
    EXPECT_EQ(w.run.FailedCount, c.failedCount);
    EXPECT_EQ(w.Lines("cp "), c.copies);
    EXPECT_EQ(w.Lines("rm "), c.deletes);
    EXPECT_EQ(w.log.back(), c.start);
    EXPECT_EQ(w.env.FileText(Ini), c.ini);
    // Short paths are never retried through substitute drives.
    EXPECT_EQ(w.Lines("subst "), Log{});
    // No folder is made through a link.
    TSearchRec64 sub;
    if (w.tree.FindEntry(L"C:\\Kvela\\BIN\\Sub", sub) && IsLinkRecord(sub)) {
      EXPECT_EQ(std::count(w.files.Made.begin(), w.files.Made.end(), "C:\\Kvela\\BIN\\Sub"), 0);
    }
  }
}

// The mirror is marked unfinished before its first change of any kind, and a run that cannot leave
// the mark changes nothing: an interruption it could not record would let the next start trust a mix.
TEST(SyncRun, UnfinishedMarkComesBeforeTheFirstChange) {
  {
    SCOPED_TRACE("only surplus files");
    World w;
    w.tree.AddFile(L"C:\\Kvela\\BIN\\a.dll", 300, Noon);
    w.run.SkipList = {"Sub", "Skipped"};
    EXPECT_EQ(w.run.RunSynchronisation(), 0);
    EXPECT_EQ(w.files.MarkSeenAtDelete, "unfinished=2026-12-15 09:30:05");
    EXPECT_EQ(w.env.FileText(Ini).find("unfinished"), std::string::npos);
  }
  // The plan is written before the mark; either one missing refuses the run.
  const struct {
    const char* name;
    bool failReplace;    // no file can be replaced: the plan is not written
    bool iniUnreadable;  // the configuration cannot be read, so it is never written
    std::string named;   // the file the log names
  } refusals[] = {
      {"nothing can be written", true, false, "C:\\Kvela\\KvelaClient.plan"},
      {"a configuration that cannot be read back", false, true, Ini},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.name);
    World w;
    w.env.store.FailReplace = c.failReplace;
    if (c.iniUnreadable) w.env.store.UnreadablePaths.insert(Ini);
    EXPECT_EQ(w.run.RunSynchronisation(), 1);
    EXPECT_EQ(w.Lines("cp "), Log{});
    EXPECT_EQ(w.Lines("rm "), Log{});
    EXPECT_EQ(w.log.back(), "start network N:\\Kvela | KvelaGen.exe /p");
    EXPECT_EQ(w.env.FileText(Ini), OldIni);
    EXPECT_NE(w.env.FileText("C:\\Kvela\\KvelaClient.log")
                  .find("Update refused, configuration not writable: \"" + c.named + "\""),
              std::string::npos)
        << w.env.FileText("C:\\Kvela\\KvelaClient.log");
  }
}

// After a complete run the configuration holds exactly what the dates alone would have written: the
// mark leaves no trace, also in a file an administrator commented by hand.
TEST(SyncRun, CompleteRunLeavesTheBytesTheDatesAloneWouldWrite) {
  const std::string files[] = {
      OldIni,
      "; workstation 12\r\n[dirs]\r\n; where the client lives\r\nlocal=C:\\Kvela\r\n\r\n[dates]\r\n"
      "# last good update\r\ncheck=2026-12-01\r\n;check=2026-11-30\r\nskip=\r\n; end\r\n",
      "[dirs]\r\nlocal=C:\\Kvela\r\n",  // no [dates] yet
  };
  for (const std::string& start : files) {
    SCOPED_TRACE(start);
    World alone;
    alone.env.PutFile(Ini, start);
    SaveUpdateDates(alone.env, "N:\\Kvela", "");
    World w;
    w.env.PutFile(Ini, start);
    EXPECT_EQ(w.run.RunSynchronisation(), 0);
    EXPECT_FALSE(w.files.MarkSeenAtCopy.empty());
    EXPECT_EQ(w.env.FileText(Ini), alone.env.FileText(Ini));
  }
}

// Staged copies an interrupted run left behind are swept before the copy, whatever else the run
// finds; a network file of that shape is never mirrored, and leftovers never count as surplus.
TEST(SyncRun, LeftoverStagedCopiesAreSweptFirstAndNeverMirrored) {
  World w(true);
  w.tree.AddFile(L"C:\\Kvela\\BIN\\Sub\\~kvela-copy-1a-7.tmp", 50, Noon);
  w.tree.AddFile(L"N:\\Kvela\\~KVELA-COPY-2-3.TMP", 9, Noon);
  w.tree.AddFile(L"N:\\Kvela\\new.dll", 7, Noon);
  w.tree.FailListing(L"N:\\Kvela\\Empty", 5);  // a failed listing keeps every surplus file, not the leftovers
  EXPECT_EQ(w.run.RunSynchronisation(), 1);
  EXPECT_EQ(w.log[1], "totals 1 7 0");
  EXPECT_EQ(w.Lines("rm "), Log{"rm C:\\Kvela\\BIN\\Sub\\~kvela-copy-1a-7.tmp"});
  EXPECT_EQ(w.Lines("cp "), Log{"cp N:\\Kvela\\new.dll > C:\\Kvela\\BIN\\new.dll"});
  EXPECT_LT(std::find(w.log.begin(), w.log.end(), "rm C:\\Kvela\\BIN\\Sub\\~kvela-copy-1a-7.tmp"),
            std::find(w.log.begin(), w.log.end(), "cp N:\\Kvela\\new.dll > C:\\Kvela\\BIN\\new.dll"));
}

// Names that one local folder cannot hold side by side (the network's file system tells case apart):
// none of them is mirrored, nothing in that local folder is deleted, each counts as failed, and one
// log line names each group. The rest is mirrored as usual.
TEST(SyncRun, NamesThatDifferOnlyInCaseAreNeitherCopiedNorDeletedAround) {
  World w(true);
  w.tree.AddFile(L"N:\\Kvela\\Tools\\a.txt", 1, Noon);
  w.tree.AddFile(L"N:\\Kvela\\Tools\\b.txt", 2, Noon);
  w.tree.AddFile(L"N:\\Kvela\\Tools\\A.txt", 3, Noon);
  w.tree.AddFile(L"C:\\Kvela\\BIN\\Tools\\a.txt", 9, Noon);
  w.tree.AddFile(L"C:\\Kvela\\BIN\\Tools\\stale.txt", 1, Noon);
  w.tree.AddFile(L"N:\\Kvela\\Data\\x.dat", 4, Noon);
  w.tree.AddFile(L"N:\\Kvela\\DATA", 0, Noon, faDirectory);
  w.tree.AddFile(L"C:\\Kvela\\BIN\\stale.txt", 1, Noon);
  EXPECT_EQ(w.run.RunSynchronisation(), 1);
  EXPECT_EQ(w.run.FailedCount, 4);
  EXPECT_EQ(w.Lines("cp "), Log{"cp N:\\Kvela\\Tools\\b.txt > C:\\Kvela\\BIN\\Tools\\b.txt"});
  EXPECT_EQ(w.Lines("rm "), Log{});
  const std::string log = w.env.FileText("C:\\Kvela\\KvelaClient.log");
  EXPECT_NE(log.find("Names differ only in case, not copied: \"N:\\Kvela\\Data\" <> \"N:\\Kvela\\DATA\"\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Names differ only in case, not copied: \"N:\\Kvela\\Tools\\a.txt\" <> "
                     "\"N:\\Kvela\\Tools\\A.txt\"\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(w.log.back(), "start network N:\\Kvela | KvelaGen.exe /p");
}

// The system's messages as "system <code>", and one process that holds every file.
class FakeSystemText final : public ISystemText {
public:
  std::string ErrorText(uint32_t code) override { return "system " + std::to_string(code); }
  std::string Ansi(std::wstring_view text) override { return fake_fs::Ansi(text); }
};
class OneHolder final : public IFileHolders {
public:
  bool Find(const std::wstring&, std::vector<TFileHolder>& holders) override {
    holders = {{77, L"KvelaGen.exe"}};
    return true;
  }
};

// The failed copies reach the update log after the decision's lines, ordered by path, with the
// run's own words for what its checks found and the holder of a locked file.
TEST(SyncRun, FailedCopiesAreLoggedInPathOrder) {
  World w;
  FakeSystemText text;
  OneHolder holders;
  TSyncRun run({w.tree, w.files, w.env, w.launcher, &text, &holders}, w.view);
  run.LocalRoot = w.run.LocalRoot;
  run.NetworkRoot = w.run.NetworkRoot;
  run.AppCommand = w.run.AppCommand;
  run.SkipList = w.run.SkipList;
  w.files.FailingCopies.insert(L"N:\\Kvela\\a.dll");
  w.files.Results[L"N:\\Kvela\\Sub\\b.dat"] = CopySourceChanged;
  w.env.PutFile("C:\\Kvela\\KvelaClient.log", "15.12.2026 09:30:05 | Daily Update: \"x\" <> \"y\"\r\n");
  EXPECT_EQ(run.RunSynchronisation(), 1);
  EXPECT_EQ(w.env.FileText("C:\\Kvela\\KvelaClient.log"),
            "15.12.2026 09:30:05 | Daily Update: \"x\" <> \"y\"\r\n"
            "15.12.2026 09:30:05 | Copy failed: \"C:\\Kvela\\BIN\\Sub\\b.dat\" <> \"the network file changed while it "
            "was copied\"\r\n"
            "15.12.2026 09:30:05 | Copy failed: \"C:\\Kvela\\BIN\\a.dll\" <> \"system 5\"\r\n");
  // A sharing violation names who holds the file.
  World locked;
  TSyncRun lockedRun({locked.tree, locked.files, locked.env, locked.launcher, &text, &holders}, locked.view);
  lockedRun.LocalRoot = locked.run.LocalRoot;
  lockedRun.NetworkRoot = locked.run.NetworkRoot;
  lockedRun.AppCommand = locked.run.AppCommand;
  locked.files.Results[L"N:\\Kvela\\a.dll"] = 32;
  EXPECT_EQ(lockedRun.RunSynchronisation(), 1);
  EXPECT_NE(locked.env.FileText("C:\\Kvela\\KvelaClient.log")
                .find("Copy failed: \"C:\\Kvela\\BIN\\a.dll\" <> \"system 32\" <> held by \"KvelaGen.exe\" (PID 77)"),
            std::string::npos)
      << locked.env.FileText("C:\\Kvela\\KvelaClient.log");
}

// What each failed file is written to the log with: the local path and the error of the step.
TEST(SyncRun, EveryFileThatWasNotCopiedIsRecordedWithItsError) {
  World w;
  w.files.FailingCopies.insert(L"N:\\Kvela\\a.dll");
  w.files.Uncreatable.insert(L"C:\\Kvela\\BIN\\Sub");
  w.tree.AddFile(L"N:\\Kvela\\Linked\\l.dll", 1, Noon);
  w.tree.AddFolder(L"C:\\Kvela\\BIN\\Linked");
  w.tree.MakeLink(L"C:\\Kvela\\BIN\\Linked");
  EXPECT_EQ(w.run.RunSynchronisation(), 1);
  std::vector<std::pair<std::wstring, uint32_t>> failures;
  for (const TCopyFailure& f : w.run.CopyFailures) failures.emplace_back(f.Path, f.Error);
  std::sort(failures.begin(), failures.end());
  EXPECT_EQ(failures, (std::vector<std::pair<std::wstring, uint32_t>>{{L"C:\\Kvela\\BIN\\Linked\\l.dll", CopyLinkInTheWay},
                                                                       {L"C:\\Kvela\\BIN\\Sub\\b.dat", CopyNoFolder},
                                                                       {L"C:\\Kvela\\BIN\\a.dll", 5u}}));
  EXPECT_EQ(w.run.FailedCount, 3);
}

// Two folders whose paths are too long for a plain copy, beside an up-to-date mirror: D with x1.dat
// and x2.dat, E with x3.dat, all missing locally.
class LongPathWorld : public World {
public:
  LongPathWorld() : World(true) {
    tree.AddFile(Network(L'd') + L"\\x1.dat", 10, Noon);
    tree.AddFile(Network(L'd') + L"\\x2.dat", 20, Noon);
    tree.AddFile(Network(L'e') + L"\\x3.dat", 30, Noon);
  }
  static std::wstring Network(wchar_t letter) { return L"N:\\Kvela\\" + std::wstring(235, letter); }
  static std::string Dir(char letter) { return std::string(235, letter); }
  // The prefixed copy of a file of folder `letter`.
  static std::string LongCopy(char letter, const std::string& name) {
    return "cp \\\\?\\N:\\Kvela\\" + Dir(letter) + "\\" + name + " > \\\\?\\C:\\Kvela\\BIN\\" + Dir(letter) +
           "\\" + name;
  }
  static std::string Subst(char drive, bool network, char letter) {
    return std::string("subst ") + drive + (network ? " \\\\?\\N:\\Kvela\\" : " \\\\?\\C:\\Kvela\\BIN\\") + Dir(letter);
  }
  void FailPlainCopies() {
    for (const auto& [letter, name] : {std::pair{L'd', L"x1.dat"}, {L'd', L"x2.dat"}, {L'e', L"x3.dat"}})
      files.FailingCopies.insert(L"\\\\?\\" + Network(letter) + L"\\" + name);
  }
  [[nodiscard]] Log DriveWork() const {
    Log lines;
    for (const std::string& line : log)
      if (line.starts_with("cp ") || line.starts_with("subst ") || line.starts_with("unsubst ")) lines.push_back(line);
    return lines;
  }
};

// A mirror that is the network folder, or lies inside it or around it, by any of its names: the
// run copies and deletes nothing (the network's marker, skip list and logs would go first), leaves
// the dates alone and starts from the network.
TEST(SyncRun, MirrorThatOverlapsTheNetworkFolderTouchesNothing) {
  struct Case {
    const char* name;
    std::string network;
    std::vector<std::pair<std::wstring, std::wstring>> oneFolder;
  };
  const Case cases[] = {
      {"network folder is the mirror", "C:\\Kvela\\BIN", {}},
      {"the same in other letters with a trailing slash", "c:/kvela/bin/", {}},
      {"network folder holds the mirror", "C:\\Kvela", {}},
      {"network folder lies in the mirror", "C:\\Kvela\\BIN\\Sub", {}},
      {"the mirror by another name of one folder", "N:\\Kvela", {{L"N:\\Kvela", L"C:\\Kvela\\BIN"}}},
      {"a folder above the mirror by another name", "N:\\Kvela", {{L"N:\\Kvela", L"C:\\Kvela"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.run.NetworkRoot = c.network;
    w.files.OneFolder = c.oneFolder;
    const std::string iniBefore = w.env.FileText(Ini);
    EXPECT_EQ(w.run.RunSynchronisation(), 1);
    EXPECT_EQ(w.log, (Log{"phase scan", "hide", "start network " + c.network + " | KvelaGen.exe /p"}));
    EXPECT_EQ(w.files.Compared, std::vector<std::string>{"C:\\Kvela\\BIN ~ " + c.network});
    EXPECT_TRUE(w.files.Made.empty());
    EXPECT_TRUE(w.tree.Listings.empty());
    EXPECT_EQ(w.env.FileText(Ini), iniBefore);
  }
  // Folders side by side are no overlap.
  World w;
  w.run.NetworkRoot = "C:\\Kvela\\BIN2";
  EXPECT_EQ(w.run.RunSynchronisation(), 1);  // that folder has no main program
  EXPECT_FALSE(w.tree.Listings.empty());
}

// The scan may run before the window lets the run begin; the rest waits for the start and does
// not happen at all when the start never comes.
TEST(SyncRun, OnlyTheScanComesBeforeTheStartAndNothingMoreWithoutIt) {
  for (const bool overlapping : {false, true}) {
    SCOPED_TRACE(overlapping ? "overlapping folders" : "changed files and surplus files");
    World w;
    if (overlapping) w.run.NetworkRoot = "C:\\Kvela";
    std::size_t linesAtStart = 0;
    w.run.AwaitStart = [&] {
      linesAtStart = w.log.size();
      return true;
    };
    const int started = w.run.RunSynchronisation();
    const Log before(w.log.begin(), w.log.begin() + static_cast<std::ptrdiff_t>(linesAtStart));
    EXPECT_EQ(before, overlapping ? Log{"phase scan"} : (Log{"phase scan", "totals 2 900 3"}));

    World cancelled;
    if (overlapping) cancelled.run.NetworkRoot = "C:\\Kvela";
    const std::string iniBefore = cancelled.env.FileText(Ini);
    cancelled.run.AwaitStart = [] { return false; };
    EXPECT_EQ(cancelled.run.RunSynchronisation(), 1);
    EXPECT_EQ(cancelled.log, before);
    EXPECT_TRUE(cancelled.files.Made.empty());
    EXPECT_EQ(cancelled.env.FileText(Ini), iniBefore);
    EXPECT_EQ(started, overlapping ? 1 : 0);
  }
}

TEST(SyncRun, LongPathsThatFailAreRetriedThroughOnePairOfDrivesPerFolderPair) {
  LongPathWorld w;
  w.FailPlainCopies();
  w.files.FailingCopies.insert(L"F:\\x2.dat");
  EXPECT_EQ(w.run.RunSynchronisation(), 1);
  EXPECT_EQ(w.DriveWork(), (Log{LongPathWorld::LongCopy('d', "x1.dat"),
                                LongPathWorld::Subst('F', true, 'd'),
                                LongPathWorld::Subst('G', false, 'd'),
                                "cp F:\\x1.dat > G:\\x1.dat",
                                LongPathWorld::LongCopy('d', "x2.dat"),
                                "cp F:\\x2.dat > G:\\x2.dat",
                                LongPathWorld::LongCopy('e', "x3.dat"),
                                "unsubst F",
                                "unsubst G",
                                LongPathWorld::Subst('H', true, 'e'),
                                LongPathWorld::Subst('I', false, 'e'),
                                "cp H:\\x3.dat > I:\\x3.dat",
                                "unsubst H",
                                "unsubst I"}));
  // Only x2 failed, through the drives as well; the drives are gone before the panel closes.
  EXPECT_EQ(w.run.FailedCount, 1);
  EXPECT_EQ(w.run.SubstSourceDrive, 0);
  EXPECT_EQ(w.run.SubstTargetDrive, 0);
  EXPECT_EQ(Log(w.log.end() - 5, w.log.end()), (Log{"unsubst H", "unsubst I", "copy panel closed", "hide",
                                                    "start network N:\\Kvela | KvelaGen.exe /p"}));
}

TEST(SyncRun, LongPathCopiedPlainlyNeedsNoDrives) {
  LongPathWorld w;
  EXPECT_EQ(w.run.RunSynchronisation(), 0);
  EXPECT_EQ(w.DriveWork(), (Log{LongPathWorld::LongCopy('d', "x1.dat"), LongPathWorld::LongCopy('d', "x2.dat"),
                                LongPathWorld::LongCopy('e', "x3.dat")}));
}

TEST(SyncRun, DrivesThatCannotBeMappedCountTheFileAsFailed) {
  LongPathWorld w;
  w.FailPlainCopies();
  w.files.SubstLetters = std::string("F\0", 2);  // the second mapping fails, and every later one
  EXPECT_EQ(w.run.RunSynchronisation(), 1);
  EXPECT_EQ(w.run.FailedCount, 3);
  const Log work = w.DriveWork();
  ASSERT_GE(work.size(), 4u);
  EXPECT_EQ(work[1], LongPathWorld::Subst('F', true, 'd'));
  EXPECT_EQ(work[2], LongPathWorld::Subst('0', false, 'd'));
  EXPECT_EQ(work[3], "unsubst F");  // the half pair is not left behind
  EXPECT_EQ(w.Lines("unsubst "), Log{"unsubst F"});
  for (const std::string& line : work) EXPECT_FALSE(line.starts_with("cp F:")) << line;
}

TEST(SyncRun, ErrorInTheCopyPhaseRemovesDrivesClosesThePanelAndStartsNothing) {
  LongPathWorld w;
  w.FailPlainCopies();
  w.files.ThrowingCopies.insert(L"F:\\x2.dat");
  EXPECT_THROW((void)w.run.RunSynchronisation(), std::runtime_error);
  const Log tail(w.log.end() - 3, w.log.end());
  EXPECT_EQ(tail, (Log{"unsubst F", "unsubst G", "copy panel closed"}));
  EXPECT_EQ(w.Lines("start "), Log{});
  EXPECT_EQ(w.Lines("hide"), Log{});
  EXPECT_EQ(w.env.FileText(Ini), MarkedIni);
}

TEST(SyncRun, ErrorInTheDeletePhaseClosesThePanelAndStartsNothing) {
  World w;
  w.files.ThrowingDeletes.insert("C:\\Kvela\\BIN\\app.log");
  EXPECT_THROW((void)w.run.RunSynchronisation(), std::runtime_error);
  // The run ends where the error came: the files after it stay, the panel closes on the way out.
  EXPECT_EQ(w.Lines("rm "), (Log{"rm C:\\Kvela\\BIN\\stale.txt", "rm C:\\Kvela\\BIN\\app.log"}));
  EXPECT_EQ(w.log.back(), "delete panel closed");
  EXPECT_EQ(w.Lines("delete panel"), (Log{"delete panel", "delete panel closed"}));
  EXPECT_EQ(w.Lines("start "), Log{});
  EXPECT_EQ(w.Lines("hide"), Log{});
  EXPECT_EQ(w.env.FileText(Ini), MarkedIni);
}

// A larger tree for the copy workers: ten folders of six new files each below the network folder,
// the main program up to date, one surplus file. Copies take a few milliseconds, so that workers
// overlap.
class PoolWorld : public World {
public:
  explicit PoolWorld(int workers) : World(true) {
    for (int d = 0; d < 10; ++d)
      for (int f = 0; f < 6; ++f)
        tree.AddFile(L"N:\\Kvela\\D" + std::to_wstring(d) + L"\\f" + std::to_wstring(f) + L".dat", 10 * (f + 1), Noon);
    tree.AddFile(L"C:\\Kvela\\BIN\\surplus.txt", 1, Noon);
    run.CopyWorkers = workers;
    files.CopyMs = 3;
  }
  [[nodiscard]] std::multiset<std::string> Copies() const {
    const Log copies = Lines("cp ");
    return {copies.begin(), copies.end()};
  }
};

// What one run leaves, compared between one and four workers.
struct PoolOutcome {
  int exitCode;
  int32_t failedCount;
  std::multiset<std::string> copies;
  std::vector<std::string> made;  // in order: the folders are made in snapshot order
  Log deletes, steps;
  Counters last;
  std::multiset<std::string> copyFiles;
  bool operator==(const PoolOutcome&) const = default;
};

TEST(SyncRunPool, FourWorkersLeaveWhatOneLeavesAlsoWithFailures) {
  struct Case {
    const char* name;
    std::function<void(World&)> arrange;
  };
  const Case cases[] = {
      {"all copied", [](World&) {}},
      {"failed copies", [](World& w) {
         w.files.FailingCopies = {L"N:\\Kvela\\D0\\f0.dat", L"N:\\Kvela\\D4\\f5.dat", L"N:\\Kvela\\D9\\f3.dat"};
       }},
      {"a folder that cannot be made", [](World& w) {
         w.files.Uncreatable.insert(L"C:\\Kvela\\BIN\\D6");
         w.files.FailingCopies.insert(L"N:\\Kvela\\D2\\f1.dat");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PoolOutcome> outcomes;
    for (const int workers : {1, 4}) {
      PoolWorld w(workers);
      c.arrange(w);
      const int code = w.run.RunSynchronisation();
      ASSERT_FALSE(w.view.CopyCounters.empty());
      outcomes.push_back({code, w.run.FailedCount, w.Copies(), w.files.Made, w.Lines("rm "), w.Steps(),
                          w.view.CopyCounters.back(),
                          {w.view.CopyFiles.begin(), w.view.CopyFiles.end()}});
      EXPECT_EQ(w.files.CopiesIntoUnmadeFolders, std::vector<std::string>{}) << workers;
      EXPECT_LE(w.files.MostAtOnce, workers);
      if (workers == 4) {
        EXPECT_GT(w.files.MostAtOnce, 1) << "the copies did not overlap";
      }
      // The counters end exact whoever copied what: every file counted once.
      EXPECT_EQ(w.view.CopyCounters.size(), 1u + 60u - (w.files.Uncreatable.empty() ? 0u : 6u));
    }
    EXPECT_EQ(outcomes[0], outcomes[1]);
  }
  PoolWorld sample(4);
  sample.files.FailingCopies = {L"N:\\Kvela\\D0\\f0.dat"};
  EXPECT_EQ(sample.run.RunSynchronisation(), 1);
  EXPECT_EQ(sample.run.FailedCount, 1);
  EXPECT_EQ(sample.view.CopyCounters.back(), (Counters{60, 10000, "   0    ", "              0"}));
}

TEST(SyncRunPool, ErrorInOneWorkerEndsThePhaseAfterTheCopiesUnderWay) {
  constexpr int workers = 4;
  PoolWorld w(workers);
  // Long copies beside the failing one, which fails at once: the others are still under way.
  w.files.CopyMs = 20;
  w.files.ThrowingCopies.insert(L"N:\\Kvela\\D1\\f2.dat");
  EXPECT_THROW((void)w.run.RunSynchronisation(), std::runtime_error);
  // No file is begun after the error: at most the ones handed out with it to the other workers.
  constexpr std::size_t failingPosition = 6 + 3;  // D0's six files, then D1's f0, f1, f2
  EXPECT_LE(w.Lines("cp ").size(), failingPosition + workers - 1);
  EXPECT_GE(w.Lines("cp ").size(), failingPosition);
  EXPECT_EQ(w.log.back(), "copy panel closed");
  EXPECT_EQ(w.Lines("rm "), Log{});
  EXPECT_EQ(w.Lines("start "), Log{});
  EXPECT_EQ(w.env.FileText(Ini), MarkedIni);
}

// A full disk ends the handing out at once; the old files stay (the copy is staged) and the run fails.
TEST(SyncRun, FullDiskStopsTheCopyAndFailsTheRun) {
  PoolWorld w(1);
  w.files.DiskFullCopies.insert(L"N:\\Kvela\\D0\\f2.dat");
  EXPECT_EQ(w.run.RunSynchronisation(), 1);
  EXPECT_EQ(w.Lines("cp ").size(), 3u);
  ASSERT_EQ(w.run.CopyFailures.size(), 1u);
  EXPECT_EQ(w.run.CopyFailures[0].Path, L"C:\\Kvela\\BIN\\D0\\f2.dat");
  EXPECT_EQ(w.run.CopyFailures[0].Error, 112u);
  EXPECT_EQ(w.env.FileText(Ini), MarkedIni);
}

// The session ends during the copy: the copies under way end, no further file is handed out, nothing
// is deleted or started, the dates stay unwritten and the mark stays for the next start.
TEST(SyncRunPool, SessionEndStopsTheRunCleanly) {
  PoolWorld w(4);
  w.files.AtCopy = [&w](const std::wstring& source) {
    if (source == L"N:\\Kvela\\D2\\f0.dat") w.run.StopHandingOut();
  };
  EXPECT_EQ(w.run.RunSynchronisation(), 1);
  EXPECT_LE(w.Lines("cp ").size(), 12u + 4u - 1u);
  EXPECT_EQ(w.Lines("rm "), Log{});
  EXPECT_EQ(w.Lines("start "), Log{});
  EXPECT_EQ(w.log.back(), "hide");
  EXPECT_EQ(w.env.FileText(Ini), MarkedIni);
}

// A logoff during the deletions stops them too: nothing more is deleted, no dates, no start.
TEST(SyncRun, SessionEndDuringTheDeletionsStopsThem) {
  World w;
  w.files.AtDelete = [&w](const std::string&) { w.run.StopHandingOut(); };
  EXPECT_EQ(w.run.RunSynchronisation(), 1);
  EXPECT_EQ(w.Lines("rm "), Log{"rm C:\\Kvela\\BIN\\stale.txt"});
  EXPECT_EQ(w.Lines("start "), Log{});
  EXPECT_EQ(w.log.back(), "hide");
  EXPECT_NE(w.env.FileText(Ini).find("unfinished="), std::string::npos);
}

}  // namespace

// A power cut can leave a written file with the network file's size and time but other bytes. Each
// written file is written out beside the copies, and all of them are put on the disk once, after
// the last one and while the mark still stands; only then do the dates remove it. Writes that
// cannot be put on the disk fail the run.
TEST(SyncRunDurability, WrittenFilesAreOnTheDiskBeforeTheDatesRemoveTheMark) {
  World w;
  w.run.CopyWorkers = 4;
  w.run.WriteOutWorkers = 4;
  EXPECT_EQ(w.run.RunSynchronisation(), 0);
  const auto finish = std::find(w.log.begin(), w.log.end(), "finish writes C:\\Kvela\\BIN");
  ASSERT_NE(finish, w.log.end());
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), *finish), 1);
  EXPECT_TRUE(std::none_of(finish, w.log.end(), [](const std::string& l) { return l.starts_with("cp "); }));
  Log writtenOut(w.log.begin(), finish);
  std::erase_if(writtenOut, [](const std::string& l) { return !l.starts_with("write out "); });
  std::sort(writtenOut.begin(), writtenOut.end());
  EXPECT_EQ(writtenOut, (Log{"write out C:\\Kvela\\BIN\\Sub\\b.dat", "write out C:\\Kvela\\BIN\\a.dll"}));
  EXPECT_EQ(w.files.MarkSeenAtFinish, "unfinished=2026-12-15 09:30:05");
  EXPECT_EQ(w.env.FileText(Ini).find("unfinished"), std::string::npos);

  World failing;
  failing.files.FinishError = 1117;
  EXPECT_EQ(failing.run.RunSynchronisation(), 1);
  ASSERT_EQ(failing.run.CopyFailures.size(), 1u);
  EXPECT_EQ(failing.run.CopyFailures[0].Path, L"C:\\Kvela\\BIN");
  EXPECT_EQ(failing.run.CopyFailures[0].Error, 1117u);
  EXPECT_NE(failing.env.FileText(Ini).find("unfinished="), std::string::npos);

  World failingWriteOut;
  failingWriteOut.files.FailingWriteOuts = {L"C:\\Kvela\\BIN\\a.dll"};
  EXPECT_EQ(failingWriteOut.run.RunSynchronisation(), 1);
  ASSERT_EQ(failingWriteOut.run.CopyFailures.size(), 1u);
  EXPECT_EQ(failingWriteOut.run.CopyFailures[0].Path, L"C:\\Kvela\\BIN\\a.dll");
  EXPECT_NE(failingWriteOut.env.FileText(Ini).find("unfinished="), std::string::npos);

  // A run that writes no file has nothing to wait for.
  World deletesOnly(true);
  deletesOnly.tree.AddFile(L"C:\\Kvela\\BIN\\stale.txt", 1, Noon);
  EXPECT_EQ(deletesOnly.run.RunSynchronisation(), 0);
  EXPECT_EQ(deletesOnly.Lines("rm "), Log{"rm C:\\Kvela\\BIN\\stale.txt"});
  EXPECT_EQ(deletesOnly.Lines("finish writes"), Log{});
}

namespace {

const std::string PlanFile = "C:\\Kvela\\KvelaClient.plan";

// The configuration and plan as a run that did not complete left them.
void LeaveUnfinishedRun(FakeClientEnvironment& env, const TUpdatePlan& plan) {
  std::string unwritable;
  ASSERT_TRUE(MarkMirrorUnfinished(env, plan, unwritable)) << unwritable;
}

TUpdatePlan PlanOf(std::vector<std::wstring> files) {
  TUpdatePlan plan;
  plan.Files = std::move(files);
  return plan;
}

}  // namespace

// A start after a cut-short run copies each file that run may have written again, however whole it
// looks; the plan and the mark go together once a run completes.
TEST(SyncRunDurability, FilesOfACutShortRunAreCopiedAgainWhateverTheirFacts) {
  const struct {
    const char* name;
    std::function<void(FakeClientEnvironment&)> before;
    std::vector<std::string> copied;  // targets, in snapshot order
  } cases[] = {
      {"its plan names a file", [](FakeClientEnvironment& env) { LeaveUnfinishedRun(env, PlanOf({L"a.dll"})); },
       {"C:\\Kvela\\BIN\\a.dll"}},
      {"the plan's letter case differs", [](FakeClientEnvironment& env) { LeaveUnfinishedRun(env, PlanOf({L"SUB\\B.DAT"})); },
       {"C:\\Kvela\\BIN\\Sub\\b.dat"}},
      {"the plan is missing",
       [](FakeClientEnvironment& env) {
         LeaveUnfinishedRun(env, PlanOf({L"a.dll"}));
         env.store.Files.erase(PlanFile);
       },
       {"C:\\Kvela\\BIN\\KvelaGen.exe", "C:\\Kvela\\BIN\\a.dll", "C:\\Kvela\\BIN\\Sub\\b.dat"}},
      {"the plan is cut short",
       [](FakeClientEnvironment& env) {
         LeaveUnfinishedRun(env, PlanOf({L"a.dll"}));
         std::string& bytes = env.store.Files[PlanFile];
         bytes.resize(bytes.size() - 2);
       },
       {"C:\\Kvela\\BIN\\KvelaGen.exe", "C:\\Kvela\\BIN\\a.dll", "C:\\Kvela\\BIN\\Sub\\b.dat"}},
      {"the plan belongs to another mark",
       [](FakeClientEnvironment& env) {
         LeaveUnfinishedRun(env, PlanOf({L"a.dll"}));
         const std::string plan = env.store.Files[PlanFile];
         env.now.Second += 1;
         LeaveUnfinishedRun(env, PlanOf({L"a.dll"}));
         env.store.Files[PlanFile] = plan;
       },
       {"C:\\Kvela\\BIN\\KvelaGen.exe", "C:\\Kvela\\BIN\\a.dll", "C:\\Kvela\\BIN\\Sub\\b.dat"}},
      {"a plan without a mark is stale",
       [](FakeClientEnvironment& env) {
         LeaveUnfinishedRun(env, PlanOf({L"a.dll"}));
         env.store.Files[Ini] = OldIni;
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w(true);
    c.before(w.env);
    EXPECT_EQ(w.run.RunSynchronisation(), 0);
    Log copied;
    for (const std::string& line : w.Lines("cp ")) copied.push_back(line.substr(line.find(" > ") + 3));
    EXPECT_EQ(copied, c.copied);
    // A file copied again replaces the local one, which the scan found.
    EXPECT_EQ(w.files.Replacing, c.copied);
    EXPECT_EQ(w.env.FileText(Ini).find("unfinished"), std::string::npos);
    if (!c.copied.empty()) {
      EXPECT_FALSE(w.env.store.Has(PlanFile));
    }
  }
}

// The plan stands on the disk before the first change, and a run that fails again keeps the files
// of the earlier plan, also those it could not see this time.
TEST(SyncRunDurability, PlanComesFirstAndKeepsWhatNoRunHasConfirmed) {
  World w;
  LeaveUnfinishedRun(w.env, PlanOf({L"Sub\\b.dat", L"Gone\\x.bin"}));
  w.tree.FailListing(L"N:\\Kvela\\Sub", 5);
  std::string planAtCopy;
  w.files.AtCopy = [&](const std::wstring&) {
    if (planAtCopy.empty()) planAtCopy = w.env.store.Bytes(PlanFile);
  };
  EXPECT_EQ(w.run.RunSynchronisation(), 1);
  TUpdatePlan plan;
  ASSERT_TRUE(DecodeUpdatePlan(planAtCopy, plan));
  EXPECT_EQ(plan.Stamp, "2026-12-15 09:30:05");
  EXPECT_FALSE(plan.Everything);
  std::set<std::wstring> files(plan.Files.begin(), plan.Files.end());
  EXPECT_EQ(files, (std::set<std::wstring>{L"Sub\\b.dat", L"Gone\\x.bin", L"a.dll"}));
  EXPECT_EQ(w.env.store.Bytes(PlanFile), planAtCopy);
}

// Whatever is written or deleted through a local folder or a mirror that is a link lands in some
// other folder: the run refuses before any change.
TEST(SyncRun, MirrorOrLocalFolderThatIsALinkIsNeverWrittenThrough) {
  for (const std::wstring link : {L"C:\\Kvela", L"C:\\Kvela\\BIN"}) {
    SCOPED_TRACE(fake_fs::Ansi(link));
    World w;
    w.files.Links = {link};
    EXPECT_EQ(w.run.RunSynchronisation(), 1);
    EXPECT_EQ(w.Lines("cp "), Log{});
    EXPECT_EQ(w.Lines("rm "), Log{});
    EXPECT_EQ(w.files.Made, std::vector<std::string>{});
    EXPECT_EQ(w.log.back(), "start network N:\\Kvela | KvelaGen.exe /p");
    EXPECT_EQ(w.env.FileText(Ini), OldIni);
    EXPECT_NE(w.env.FileText("C:\\Kvela\\KvelaClient.log")
                  .find("Update refused, local folder is a link: \"" + fake_fs::Ansi(link) + "\""),
              std::string::npos);
  }
}

// A link on the share that leads back into it is not entered: the run deletes nothing, fails, and
// the log names the link.
TEST(SyncRun, LinkBackIntoTheShareFailsTheRunAndIsLogged) {
  World w;
  w.tree.AddFolder(L"N:\\Kvela\\Sub\\up");
  w.tree.LinkTo(L"N:\\Kvela\\Sub\\up", L"N:\\Kvela");
  EXPECT_EQ(w.run.RunSynchronisation(), 1);
  EXPECT_EQ(w.Lines("rm "), Log{});
  EXPECT_EQ(w.files.Made, (std::vector<std::string>{"C:\\Kvela\\BIN", "C:\\Kvela\\BIN\\Sub", "C:\\Kvela\\BIN\\Empty"}));
  EXPECT_EQ(w.log.back(), "start network N:\\Kvela | KvelaGen.exe /p");
  EXPECT_NE(w.env.FileText("C:\\Kvela\\KvelaClient.log").find("Link on the share not followed: \"N:\\Kvela\\Sub\\up\""),
            std::string::npos)
      << w.env.FileText("C:\\Kvela\\KvelaClient.log");
}

// A start that had to wait for another start's update, or gave the wait up, changes nothing itself.
TEST(SyncRun, TurnThatIsNotMineStartsWithoutScanningOrChanging) {
  const struct {
    TSyncRun::TTurn turn;
    int code;
    Log steps;
  } cases[] = {
      {TSyncRun::TTurn::UpdatedMeanwhile, 0, {"phase scan", "hide", "start local C:\\Kvela\\BIN | KvelaGen.exe /p"}},
      {TSyncRun::TTurn::FromNetwork, 1, {"phase scan", "hide", "start network N:\\Kvela | KvelaGen.exe /p"}},
      {TSyncRun::TTurn::Abandoned, 1, {"phase scan"}},
  };
  for (const auto& c : cases) {
    World w;
    w.run.AwaitTurn = [&c] { return c.turn; };
    EXPECT_EQ(w.run.RunSynchronisation(), c.code);
    EXPECT_EQ(w.log, c.steps);
    EXPECT_TRUE(w.tree.Listings.empty());
    EXPECT_EQ(w.env.FileText(Ini), OldIni);
  }
  World mine;
  mine.run.AwaitTurn = [] { return TSyncRun::TTurn::Mine; };
  EXPECT_EQ(mine.run.RunSynchronisation(), 0);
  EXPECT_EQ(mine.log.back(), "start local C:\\Kvela\\BIN | KvelaGen.exe /p");
  EXPECT_EQ(mine.Lines("cp ").size(), 2u);
}
