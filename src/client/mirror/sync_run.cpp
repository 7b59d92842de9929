#include "client/mirror/sync_run.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include "client/core/app_command.h"
#include "client/mirror/copy_failure_log.h"
#include "client/mirror/flush_queue.h"
#include "client/core/client_ini_layout.h"
#include "client/core/exit_codes.h"
#include "client/mirror/sync_dates.h"
#include "client/mirror/sync_paths.h"
#include "client/core/update_log.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "text/text.h"

namespace {

std::wstring DriveRoot(char letter) { return {static_cast<wchar_t>(letter), L':', L'\\'}; }

int32_t PendingItems(const TDirContent& content) {
  int32_t pending = 0;
  for (int32_t i = 0; i < content.Count(); ++i) pending += content.GetState(i) == ItemState::Same ? 0 : 1;
  return pending;
}

}  // namespace

TSyncRun::TSyncRun(const TSyncServices& services, ISyncView& view) noexcept
    : TFolderScan(services.Lister, view), services_(services), view_(view) {}

std::string TSyncRun::LocalBinDir() const { return BinDirOf(LocalRoot); }

bool TSyncRun::StartAwaited() {
  IStartTrace* trace = services_.Environment.State().Trace;
  MarkStart(trace, "scanned");
  const bool start = !AwaitStart || AwaitStart();
  MarkStart(trace, start ? "started" : "abandoned");
  return start;
}

bool TSyncRun::NetworkFolderHealthy() {
  std::string program, parameters;
  SplitAppCommand(AppCommand, program, parameters);
  return !program.empty() && services_.Files.FileExists(AddBackslash(NetworkRoot) + program);
}

int TSyncRun::RunSynchronisation() {
  ForgetLastRun();
  view_.ShowPhase(TSyncPhase::Scan);
  const std::wstring localBin = services_.Files.WidePath(LocalBinDir());
  const std::wstring network = services_.Files.WidePath(NetworkRoot);
  if (services_.Files.FoldersOverlap(localBin, network)) return RunWithoutMirror();
  if (const std::wstring linked = LinkedMirrorFolder(); !linked.empty()) {
    WriteUpdateLog(services_.Environment,
                   "Update refused, local folder is a link: " + LogValue(services_.Files.AnsiPath(linked)));
    return RunWithoutMirror();
  }
  // A mirror that may be changed is changed by one start at a time.
  if (AwaitTurn) {
    if (const TTurn turn = AwaitTurn(); turn != TTurn::Mine) return StartWithoutTurn(turn);
    view_.ShowPhase(TSyncPhase::Scan);
  }
  MarkStart(services_.Environment.State().Trace, "scanning");
  // The files a cut-short run wrote may look whole and hold other bytes: they are copied again.
  unfinishedPlan_ = ReadUnfinishedPlan(services_.Environment);
  WrittenBefore = unfinishedPlan_ ? TWrittenFiles(*unfinishedPlan_, [this](const std::wstring& path) {
    return Lister().NameKey(path);
  })
                                  : TWrittenFiles();
  ScanMirror(localBin, network);
  if (!StartAwaited() || stopHandingOut_) return ExitStartNetwork;
  LogNameClashes();
  LogFoldersNotEntered();

  if (MayChangeMirror() && FilesToCopy > 0) CopyPhase();
  if (stopHandingOut_) return EndWithTheSession();
  KeepDeletionsConfirmed();
  if (!DeleteList.empty()) DeletePhase();
  if (stopHandingOut_) return EndWithTheSession();
  return StartTheClient();
}

int TSyncRun::StartWithoutTurn(TTurn turn) {
  if (turn != TTurn::UpdatedMeanwhile) ++FailedCount;
  // Nothing is started before the window has been there for its moment, nor after it went.
  if (turn == TTurn::Abandoned || (AwaitStart && !AwaitStart())) return ExitStartNetwork;
  view_.HideWindow();
  if (turn == TTurn::UpdatedMeanwhile) return services_.Launcher.RunLocalClient(LocalBinDir(), AppCommand);
  return services_.Launcher.RunNetworkClient(NetworkRoot, AppCommand);
}

void TSyncRun::ForgetLastRun() {
  ClearSnapshot();
  FailedCount = 0;
  CopyFailures.clear();
  SubstSourceDrive = 0;
  SubstTargetDrive = 0;
  SubstSourceDir.clear();
  SubstTargetDir.clear();
}

// A mirror that is the network folder, or lies inside it or around it, would copy into the network
// folder and delete the files the snapshot never lists there (the marker, the skip list, the logs):
// nothing is copied or deleted, and the local copy is not up to date.
int TSyncRun::RunWithoutMirror() {
  ++FailedCount;
  if (!StartAwaited()) return ExitStartNetwork;
  view_.HideWindow();
  return services_.Launcher.RunNetworkClient(NetworkRoot, AppCommand);
}

std::wstring TSyncRun::LinkedMirrorFolder() {
  // A folder below the mirror that is a link is the scan's business; these two carry all of it.
  for (const std::string& folder : {LocalRoot, LocalBinDir()}) {
    const std::wstring wide = services_.Files.WidePath(folder);
    if (services_.Files.LeadsElsewhere(wide)) return wide;
  }
  return {};
}

void TSyncRun::ScanMirror(const std::wstring& localBin, const std::wstring& network) {
  const bool healthy = NetworkFolderHealthy();
  // Names are taken exactly as listed: a surplus "report." must never cost "report" anything, and
  // a network file "data." is not read as "data".
  ISyncFiles& files = services_.Files;
  ScanFolder(files.ExactPath(localBin), files.ExactPath(network));
  // What could not be seen on the network, or a network folder that is not the client's, may hide
  // files that the local ones mirror: nothing local goes, and the local copy does not count as
  // up to date. Names that one local folder cannot hold are never all mirrored.
  FailedCount += static_cast<int32_t>(FailedListings.size());
  for (const TNameClash& clash : NameClashes) FailedCount += static_cast<int32_t>(clash.Names.size());
  if (!healthy) ++FailedCount;
  if (!healthy || !FailedListings.empty()) DeleteList.clear();
  view_.ShowTotals(FilesToCopy, BytesToCopy, static_cast<int32_t>(std::min<std::size_t>(DeleteList.size(), INT32_MAX)));
}

bool TSyncRun::MayChangeMirror() {
  // Nothing in BIN changes before the mark says that the mirror is unfinished.
  const bool changes = FilesToCopy > 0 || !DeleteList.empty() || !LeftoverCopies.empty();
  const bool mayChange = !changes || MarkUnfinished();
  if (!mayChange) {
    ++FailedCount;
    DeleteList.clear();
    return false;
  }
  SweepLeftoverCopies();
  return true;
}

void TSyncRun::CopyPhase() {
  view_.ShowPhase(TSyncPhase::Copy);
  view_.ShowCopyPanel(true);
  try {
    CopyChangedFiles();
  } catch (...) {
    ReleaseSubstDrives();
    view_.ShowCopyPanel(false);
    throw;
  }
  ReleaseSubstDrives();
  view_.ShowCopyPanel(false);
}

// The session ends: what is not copied stays for the next start, which the mark sends to the
// update; nothing is deleted behind an unfinished copy, and no program is started into a session
// that is going away.
int TSyncRun::EndWithTheSession() {
  ++FailedCount;
  view_.HideWindow();
  return ExitStartNetwork;
}

// The snapshot is only as good as the network folder behind it: one that went away (or lost its
// main program) since the scan no longer confirms that the surplus files are surplus.
void TSyncRun::KeepDeletionsConfirmed() {
  if (!DeleteList.empty() && !NetworkFolderHealthy()) {
    DeleteList.clear();
    ++FailedCount;
  }
}

void TSyncRun::DeletePhase() {
  view_.ShowPhase(TSyncPhase::Delete);
  view_.ShowDeletePanel(true);
  try {
    DeleteSurplusFiles();
  } catch (...) {
    view_.ShowDeletePanel(false);
    throw;
  }
  view_.ShowDeletePanel(false);
}

int TSyncRun::StartTheClient() {
  LogCopyFailures();
  view_.HideWindow();
  if (FailedCount == 0) SaveUpdateDates();
  // The mirror and its dates are as this run leaves them: the next start on the folder may begin
  // while this one starts the main program.
  if (EndTurn) EndTurn();
  if (FailedCount == 0) return services_.Launcher.RunLocalClient(LocalBinDir(), AppCommand);
  // The configuration stays as it was, so the next start synchronises again.
  return services_.Launcher.RunNetworkClient(NetworkRoot, AppCommand);
}

bool TSyncRun::MarkUnfinished() {
  std::string unwritable;
  if (MarkMirrorUnfinished(services_.Environment, PlanOfThisRun(), unwritable)) return true;
  WriteUpdateLog(services_.Environment, "Update refused, configuration not writable: " + LogValue(unwritable));
  return false;
}

TUpdatePlan TSyncRun::PlanOfThisRun() const {
  TUpdatePlan plan;
  if (unfinishedPlan_) {
    // Until a run completes, what the earlier one wrote stays suspect, also where this run does
    // not come (a listing that fails, a folder now skipped).
    if (unfinishedPlan_->Everything) {
      plan.Everything = true;
      return plan;
    }
    plan.Files = unfinishedPlan_->Files;
  }
  for (const TDirContent& content : DirContents) {
    for (int32_t i = 0; i < content.Count(); ++i) {
      const ItemState state = content.GetState(i);
      if (state == ItemState::Missing || state == ItemState::Differs)
        plan.Files.push_back(RelativePath(content, content.Item(i).Rec.WideName));
    }
  }
  return plan;
}

void TSyncRun::SweepLeftoverCopies() {
  for (const std::wstring& path : LeftoverCopies) services_.Files.DeleteOneFile(path);
}

void TSyncRun::LogNameClashes() {
  for (const TNameClash& clash : NameClashes) {
    const std::string folder = AddBackslash(services_.Files.AnsiPath(UnprefixedPathW(clash.Folder)));
    std::string line = "Names differ only in case, not copied:";
    const char* separator = " ";
    for (const std::wstring& name : clash.Names) {
      line += separator + LogValue(folder + services_.Files.AnsiPath(name));
      separator = " <> ";
    }
    WriteUpdateLog(services_.Environment, line);
  }
}

void TSyncRun::LogFoldersNotEntered() {
  for (const TListingFailure& failure : FailedListings) {
    const char* leadIn = failure.Error == ListingLinkNotFollowed ? "Link on the share not followed: "
                         : failure.Error == ListingTooDeep        ? "Share folder not scanned, deeper than a client goes: "
                                                                  : nullptr;
    if (leadIn != nullptr)
      WriteUpdateLog(services_.Environment, leadIn + LogValue(services_.Files.AnsiPath(UnprefixedPathW(failure.Folder))));
  }
}

namespace {

// The system's messages, with words of the run's own for the failures that its checks find.
class TCopyErrorText final : public ISystemText {
public:
  explicit TCopyErrorText(ISystemText& system) noexcept : system_(system) {}
  std::string ErrorText(uint32_t code) override {
    switch (code) {
      case CopyIncomplete: return "the copy does not have the size the scan saw";
      case CopySourceChanged: return "the network file changed while it was copied";
      case CopyLinkInTheWay: return "a link stands in the file's place";
      default: return system_.ErrorText(code);
    }
  }
  std::string Ansi(std::wstring_view text) override { return system_.Ansi(text); }

private:
  ISystemText& system_;
};

}  // namespace

void TSyncRun::LogCopyFailures() {
  if (CopyFailures.empty() || services_.Text == nullptr || services_.Holders == nullptr) return;
  // The workers end their copies in any order; the log reads the same whoever copied what.
  std::vector<TCopyFailure> failures = CopyFailures;
  std::stable_sort(failures.begin(), failures.end(),
                   [](const TCopyFailure& a, const TCopyFailure& b) { return a.Path < b.Path; });
  TCopyErrorText text(*services_.Text);
  ::LogCopyFailures(services_.Environment, failures, text, *services_.Holders);
}

void TSyncRun::StopHandingOut() noexcept { stopHandingOut_ = true; }

void TSyncRun::CountFailure(const std::wstring& target, uint32_t error) {
  ++FailedCount;
  CopyFailures.push_back({UnprefixedPathW(target), error});
}

// The copy phase's shared state, behind one lock: where the next file comes from, the counters, and
// the first error a worker met.
struct TSyncRun::TCopyQueue {
  explicit TCopyQueue(TCopyProgress counters) noexcept : Progress(counters) {}

  std::mutex Mutex;
  TCopyProgress Progress;
  std::size_t Content = 0;   // the folder of DirContents being handed out
  int32_t Item = 0;          // its next item
  bool Entered = false;      // its local folder has been made
  std::wstring NetworkBase;  // its folders, with a trailing backslash
  std::wstring LocalBase;
  std::exception_ptr Error;  // ends the handing out
  bool Stop = false;         // likewise: a full disk
  int32_t Written = 0;       // files copied
  TFlushQueue* WriteOuts = nullptr;  // where each written file goes to be written out
};

namespace {

// One file handed to a copy worker.
struct TCopyJob {
  const TSearchRec64* Rec = nullptr;
  bool Linked = false;    // a local link stands in the file's place
  bool Replaces = false;  // the scan found a local file of that name
  std::wstring Source;
  std::wstring Target;
};

}  // namespace

void TSyncRun::CopyChangedFiles() {
  // Every file written goes on its way to the disk beside the copies, a few at a time; the wait for
  // all of them comes once, at the end.
  TFlushQueue writeOuts([this](const std::wstring& path) { return services_.Files.WriteOut(path); }, WriteOutWorkers);
  TCopyQueue queue(TCopyProgress(FilesToCopy, BytesToCopy));
  queue.WriteOuts = &writeOuts;
  view_.ShowCopyCounters(queue.Progress);
  const int workers = std::clamp(CopyWorkers, 1, std::max(FilesToCopy, 1));
  if (workers == 1) {
    CopyFiles(queue);
  } else {
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(workers));
    try {
      for (int i = 0; i < workers; ++i) pool.emplace_back([this, &queue] { CopyFiles(queue); });
    } catch (...) {
      // A thread that could not start: the others (or this one) copy all the same.
      if (pool.empty()) CopyFiles(queue);
    }
    // Deletion starts only after every copy has ended.
    for (std::thread& worker : pool) worker.join();
  }
  for (const TFlushQueue::TFailure& failure : writeOuts.Finish()) CountFailure(failure.Path, failure.Error);
  if (queue.Error) std::rethrow_exception(queue.Error);
  // Every file written is on the disk before the run can count as complete.
  if (queue.Written > 0) {
    const std::wstring bin = services_.Files.ExactPath(services_.Files.WidePath(LocalBinDir()));
    if (const uint32_t error = services_.Files.FinishWrites(bin); error != 0) CountFailure(bin, error);
  }
}

bool TSyncRun::NextCopy(TCopyQueue& queue) {
  while (!queue.Error && !queue.Stop && !stopHandingOut_ && queue.Content < DirContents.size()) {
    const TDirContent& content = DirContents[queue.Content];
    if (!queue.Entered) {
      queue.Entered = true;
      queue.Item = 0;
      queue.NetworkBase = AddBackslashW(content.NetworkDir());
      queue.LocalBase = AddBackslashW(content.LocalDir());
      const int32_t pending = PendingItems(content);
      // Nothing is created or written behind a local link: what is there belongs elsewhere. Every
      // other scanned folder gets its local counterpart, also one without files to copy.
      const bool linked = content.LocalLinked();
      const bool localExists = !linked && services_.Files.ForceDirs(content.LocalDir());
      if (!localExists) {
        for (int32_t i = 0; i < content.Count(); ++i) {
          if (content.GetState(i) != ItemState::Same)
            CountFailure(queue.LocalBase + content.Item(i).Rec.WideName, linked ? CopyLinkInTheWay : CopyNoFolder);
        }
      }
      if (!localExists || pending == 0) queue.Item = content.Count();
    }
    while (queue.Item < content.Count() && content.GetState(queue.Item) == ItemState::Same) ++queue.Item;
    if (queue.Item < content.Count()) return true;
    ++queue.Content;
    queue.Entered = false;
  }
  return false;
}

void TSyncRun::CopyFiles(TCopyQueue& queue) {
  try {
    for (;;) {
      TCopyJob job;
      {
        const std::lock_guard lock(queue.Mutex);
        if (!NextCopy(queue)) return;
        const TDirContent& content = DirContents[queue.Content];
        job.Linked = content.GetState(queue.Item) == ItemState::Linked;
        job.Replaces = content.GetState(queue.Item) != ItemState::Missing;
        job.Rec = &content.Item(queue.Item++).Rec;
        job.Source = queue.NetworkBase + job.Rec->WideName;
        job.Target = queue.LocalBase + job.Rec->WideName;
        queue.Progress.BeginFile(job.Rec->Size64);
        view_.ShowCopyFile(queue.Progress, services_.Files.AnsiPath(UnprefixedPathW(job.Source)));
      }
      // A local link in the file's place is never written through.
      const uint32_t result =
          job.Linked ? CopyLinkInTheWay : CopyOne(CopyPathW(job.Source), CopyPathW(job.Target), *job.Rec, job.Replaces);
      if (result == CopyDone) queue.WriteOuts->Push(CopyPathW(job.Target));
      const std::lock_guard lock(queue.Mutex);
      if (result == CopyDone) ++queue.Written;
      if (result != CopyDone) {
        CountFailure(job.Target, result);
        // Every further copy would fail as well; the old files stay whole.
        if (IsDiskFull(result)) queue.Stop = true;
      }
      queue.Progress.EndFile();
      view_.ShowCopyCounters(queue.Progress);
    }
  } catch (...) {
    // The first error ends the phase once the copies under way have ended.
    const std::lock_guard lock(queue.Mutex);
    if (!queue.Error) queue.Error = std::current_exception();
  }
}

uint32_t TSyncRun::CopyOne(const std::wstring& source, const std::wstring& target, const TSearchRec64& seen,
                           bool replaces) {
  ISyncFiles& files = services_.Files;
  const uint32_t result = files.Copy(source, target, seen, replaces);
  // A copy that ran and failed its checks, or a full disk, is not a matter of the path's length.
  if (result == CopyDone || result == CopyIncomplete || result == CopySourceChanged || IsDiskFull(result))
    return result;
  // Substitute drives only help a path that is too long. The paths carry the prefix of the exact
  // form whatever their length; the drives map the folders as the copy rule has them.
  const std::wstring mappedSource = CopyPathW(UnprefixedPathW(source));
  const std::wstring mappedTarget = CopyPathW(UnprefixedPathW(target));
  if (mappedSource.size() <= LongCopyPathLength && mappedTarget.size() <= LongCopyPathLength) return result;
  const std::lock_guard lock(substMutex_);
  if (!PrepareSubstDrives(ExtractDir(files.AnsiPath(mappedSource)), ExtractDir(files.AnsiPath(mappedTarget))))
    return result;
  return files.Copy(files.ExactPath(DriveRoot(SubstSourceDrive)) + seen.WideName,
                    files.ExactPath(DriveRoot(SubstTargetDrive)) + seen.WideName, seen, replaces);
}

bool TSyncRun::PrepareSubstDrives(const std::string& source, const std::string& target) {
  if (UpperCaseCz(source) != UpperCaseCz(SubstSourceDir) || UpperCaseCz(target) != UpperCaseCz(SubstTargetDir))
    ReleaseSubstDrives();
  if (SubstSourceDrive != 0) return true;  // the same pair is still mapped
  // Both are always attempted, so that a failure leaves both letters known for the release.
  SubstSourceDrive = services_.Files.CreateSubst(source);
  SubstTargetDrive = services_.Files.CreateSubst(target);
  if (SubstSourceDrive == 0 || SubstTargetDrive == 0) {
    ReleaseSubstDrives();
    return false;
  }
  SubstSourceDir = source;
  SubstTargetDir = target;
  return true;
}

void TSyncRun::ReleaseSubstDrives() {
  // The state is cleared first: a removal that fails must not leave letters that look mapped.
  const char source = std::exchange(SubstSourceDrive, '\0');
  const char target = std::exchange(SubstTargetDrive, '\0');
  SubstSourceDir.clear();
  SubstTargetDir.clear();
  if (source != 0) services_.Files.RemoveSubst(source);
  if (target != 0) services_.Files.RemoveSubst(target);
}

void TSyncRun::DeleteSurplusFiles() {
  int32_t handled = 0;
  for (const std::wstring& path : DeleteList) {
    // The session ends: what is left stays for the next start, which the mark sends to the update.
    if (stopHandingOut_) return;
    view_.ShowDeleteFile(++handled, services_.Files.AnsiPath(UnprefixedPathW(path)));
    services_.Files.DeleteOneFile(path);
  }
}

void TSyncRun::SaveUpdateDates() {
  ::SaveUpdateDates(services_.Environment, NetworkRoot, RequiredStamp);
  MarkStart(services_.Environment.State().Trace, "dated");
}
