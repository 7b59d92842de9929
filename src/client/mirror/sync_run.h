#pragma once
// The synchronisation run: the snapshot scan, the copy of every new or changed network file into the
// local mirror (the folder BIN below the local folder), the deletion of the local files the network
// no longer has, and the hand-over to the start of the main program, locally after a clean run and
// from the network folder otherwise.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client/core/client_environment.h"
#include "client/mirror/copy_failure.h"
#include "client/mirror/folder_lister.h"
#include "client/mirror/folder_scan.h"
#include "client/mirror/sync_files.h"
#include "client/mirror/update_plan.h"
#include "client/mirror/sync_view.h"
#include "fs/file_holders.h"
#include "text/system_text.h"

// Starts the main program; each returns the exit code the process ends with.
class IClientLauncher {
public:
  virtual ~IClientLauncher() = default;
  [[nodiscard]] virtual int RunLocalClient(const std::string& binDir, const std::string& appCommand) = 0;
  [[nodiscard]] virtual int RunNetworkClient(const std::string& networkDir, const std::string& appCommand) = 0;
};

// Files copied at a time by default: a link that idles between files costs more than the threads.
inline constexpr int DefaultCopyWorkers = 4;
// Written files written out to the disk at a time, beside the copies.
inline constexpr int DefaultWriteOutWorkers = 4;

// What the run works with besides its view.
struct TSyncServices {
  IFolderLister& Lister;           // the scan's listings
  ISyncFiles& Files;               // copy, delete, folders, substitute drives
  IClientEnvironment& Environment; // the configuration file and the clock, for the dates
  IClientLauncher& Launcher;       // the hand-over
  // The system's messages and the holders of locked files, for the log of the failed copies;
  // without them the failures are counted but not logged.
  ISystemText* Text = nullptr;
  IFileHolders* Holders = nullptr;
};

// The run works on the thread that calls RunSynchronisation, and copies with a small pool of
// threads of its own; the file operations must allow calls from several threads at once (the
// substitute drives excepted: the run maps and uses them on one thread at a time).
class TSyncRun : public TFolderScan {
public:
  TSyncRun(const TSyncServices& services, ISyncView& view) noexcept;

  // Inputs besides NetworkRoot and SkipList (of the scan): the configured local folder, the
  // main-program command and the marker text (empty when there is none), 8-bit.
  std::string LocalRoot;
  std::string AppCommand;
  std::string RequiredStamp;

  // The files that could not be copied in this run, and the other reasons the local copy did not
  // become a true mirror: a network folder whose listing failed, a network folder without its main
  // program, a mirror that overlaps the network folder.
  int32_t FailedCount = 0;
  // The files of FailedCount that a copy was attempted for (or that a link or a missing folder kept
  // from being written), in the order they failed; name clashes are in NameClashes.
  std::vector<TCopyFailure> CopyFailures;

  // How many files are copied at a time (at least one). The copy workers take the files in
  // snapshot order; each folder is made before its files are handed out.
  int CopyWorkers = DefaultCopyWorkers;
  // How many written files are written out at a time (0: each by its copy worker, as its copy ends).
  int WriteOutWorkers = DefaultWriteOutWorkers;

  // Called once the scan is done, before anything is copied, deleted, hidden, written or started:
  // the scan only reads and may run while the window still waits to begin. False ends the run
  // there (its window has gone): nothing more is done and the start goes to the network. Empty: the
  // run goes straight on.
  std::function<bool()> AwaitStart;

  // What a start that needs an update finds when it asks for its turn (one run at a time per
  // installation), asked before the scan. Empty: the run goes straight on.
  enum class TTurn {
    Mine,         // this start updates the mirror, with the inputs it holds (set anew after a wait)
    UpdatedMeanwhile,  // another start brought the mirror up to date meanwhile: the local start
    FromNetwork,  // the wait was too long, or the start decided so anew: the start from the network
    Abandoned,    // nobody waits for the start any more: nothing is started
  };
  std::function<TTurn()> AwaitTurn;
  // Called when the run has ended its changes, before it hands over: the next start may begin.
  std::function<void()> EndTurn;

  // The substitute drives of the copy phase: 0 and empty while none is mapped.
  char SubstSourceDrive = 0;
  char SubstTargetDrive = 0;
  std::string SubstSourceDir;
  std::string SubstTargetDir;

  // The whole run, ending with the hand-over; returns the exit code of the start it made. An error
  // raised on the way leaves the substitute drives removed and the open panel closed.
  [[nodiscard]] int RunSynchronisation();
  void CopyChangedFiles();
  void DeleteSurplusFiles();
  void SaveUpdateDates();
  // Stops the run for the end of the session (any thread may call it): no further file is handed
  // out, the copies under way end, no further file is deleted, the dates stay unwritten (the mirror stays
  // marked unfinished) and nothing is started; the run then returns ExitStartNetwork.
  void StopHandingOut() noexcept;
  // True once StopHandingOut was called.
  [[nodiscard]] bool Stopping() const noexcept { return stopHandingOut_; }
  // Makes sure the one pair of substitute drives maps exactly these two 8-bit folders.
  [[nodiscard]] bool PrepareSubstDrives(const std::string& source, const std::string& target);
  void ReleaseSubstDrives();

  // True when the network folder holds the main program: a share that shows an empty or a wrong
  // folder must never empty the local copy.
  [[nodiscard]] bool NetworkFolderHealthy();
  // The local mirror: AddBackslash(LocalRoot) + "BIN".
  [[nodiscard]] std::string LocalBinDir() const;

private:
  struct TCopyQueue;

  // The phases of RunSynchronisation, in their order.
  // Clears what the previous run left: the snapshot, the failures, the substitute drives.
  void ForgetLastRun();
  // Another start's turn came first, and this one has no mirror to change: the start it leads to.
  [[nodiscard]] int StartWithoutTurn(TTurn turn);
  // The mirror overlaps the network folder, or it or the local folder is a link: the network client
  // starts, nothing is mirrored.
  [[nodiscard]] int RunWithoutMirror();
  // The local folder or the mirror itself is a link (the path), or empty: whatever the run wrote or
  // deleted there would land in some other folder.
  [[nodiscard]] std::wstring LinkedMirrorFolder();
  // Scans both trees and counts what makes the local copy not up to date; shows the totals.
  void ScanMirror(const std::wstring& localBin, const std::wstring& network);
  // Marks the mirror unfinished when the run changes it, and sweeps leftover staged copies. False
  // (and no deletions) when the mark could not be recorded.
  [[nodiscard]] bool MayChangeMirror();
  void CopyPhase();
  // The session is ending: no deletions, no program start.
  [[nodiscard]] int EndWithTheSession();
  // Drops the deletions when the network folder no longer looks like the client's.
  void KeepDeletionsConfirmed();
  void DeletePhase();
  // Logs the copy failures and starts the local client after a complete run, else the network one.
  [[nodiscard]] int StartTheClient();

  [[nodiscard]] bool StartAwaited();
  // True when the run may change BIN: the files it will write are recorded, and the mirror marked
  // unfinished in the configuration, first (only a complete run's dates clear the mark), so that an
  // interruption from here on makes the next start update whatever else it finds and copy each of
  // those files again. False when either could not be recorded.
  [[nodiscard]] bool MarkUnfinished();
  // The files this run will write, with those of a run before it that did not complete.
  [[nodiscard]] TUpdatePlan PlanOfThisRun() const;
  // Removes the staged copies an interrupted run left behind.
  void SweepLeftoverCopies();
  // Writes the name clashes to the update log.
  void LogNameClashes();
  // Writes the network folders the scan did not enter (links, bounds) to the update log.
  void LogFoldersNotEntered();
  // Writes the failed copies to the update log, ordered by path.
  void LogCopyFailures();
  // One copy worker: takes the next file until none is left or a copy raised an error.
  void CopyFiles(TCopyQueue& queue);
  // The next file to copy, in snapshot order; makes each folder as the queue enters it. False when
  // none is left. Called with the queue locked.
  [[nodiscard]] bool NextCopy(TCopyQueue& queue);
  // Copies one file, through substitute drives when a long path failed; CopyDone or the error.
  [[nodiscard]] uint32_t CopyOne(const std::wstring& source, const std::wstring& target, const TSearchRec64& seen,
                                 bool replaces);
  // Counts a file that was not copied (called with the copy queue locked, or before it exists).
  void CountFailure(const std::wstring& target, uint32_t error);

  TSyncServices services_;
  ISyncView& view_;
  // What an earlier run that did not complete may have written; no value after a complete one.
  std::optional<TUpdatePlan> unfinishedPlan_;
  std::mutex substMutex_;  // the one pair of substitute drives, used by one worker at a time
  std::atomic<bool> stopHandingOut_{false};
};
