#include "client/sync_run.h"

#include <utility>

#include "client/app_command.h"
#include "client/sync_dates.h"
#include "client/sync_paths.h"
#include "system/paths.h"
#include "system/text.h"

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

std::string TSyncRun::LocalBinDir() const { return AddBackslash(LocalRoot) + "BIN"; }

bool TSyncRun::NetworkFolderHealthy() {
  std::string program, parameters;
  SplitAppCommand(AppCommand, program, parameters);
  return !program.empty() && services_.Files.FileExists(AddBackslash(NetworkRoot) + program);
}

int TSyncRun::RunSynchronisation() {
  ClearSnapshot();
  FailedCount = 0;
  SubstSourceDrive = 0;
  SubstTargetDrive = 0;
  SubstSourceDir.clear();
  SubstTargetDir.clear();

  view_.ShowPhase(TSyncPhase::Scan);
  const std::wstring localBin = services_.Files.WidePath(LocalBinDir());
  const std::wstring network = services_.Files.WidePath(NetworkRoot);
  if (services_.Files.FoldersOverlap(localBin, network)) {
    // A mirror that is the network folder, or lies inside it or around it, would copy into the
    // network folder and delete the files the snapshot never lists there (the marker, the skip
    // list, the logs): nothing is copied or deleted, and the local copy is not up to date.
    ++FailedCount;
    view_.HideWindow();
    return services_.Launcher.RunNetworkClient(NetworkRoot, AppCommand);
  }
  const bool healthy = NetworkFolderHealthy();
  // Names are taken exactly as listed: a surplus "report." must never cost "report" anything, and
  // a network file "data." is not read as "data".
  ISyncFiles& files = services_.Files;
  ScanFolder(files.ExactPath(localBin), files.ExactPath(network));
  // What could not be seen on the network, or a network folder that is not the client's, may hide
  // files that the local ones mirror: nothing local goes, and the local copy does not count as
  // up to date.
  FailedCount += static_cast<int32_t>(FailedListings.size());
  if (!healthy) ++FailedCount;
  if (!healthy || !FailedListings.empty()) DeleteList.clear();

  if (FilesToCopy > 0) {
    view_.ShowPhase(TSyncPhase::Copy);
    view_.ShowPathNow("");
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

  // The snapshot is only as good as the network folder behind it: one that went away (or lost its
  // main program) since the scan no longer confirms that the surplus files are surplus.
  if (!DeleteList.empty() && !NetworkFolderHealthy()) {
    DeleteList.clear();
    ++FailedCount;
  }

  if (!DeleteList.empty()) {
    view_.ShowPhase(TSyncPhase::Delete);
    view_.ShowPathNow("");
    view_.ShowDeletePanel(true);
    try {
      DeleteSurplusFiles();
    } catch (...) {
      view_.ShowDeletePanel(false);
      throw;
    }
    view_.ShowDeletePanel(false);
  }

  view_.HideWindow();
  if (FailedCount == 0) {
    SaveUpdateDates();
    return services_.Launcher.RunLocalClient(LocalBinDir(), AppCommand);
  }
  // The configuration stays as it was, so the next start synchronises again.
  return services_.Launcher.RunNetworkClient(NetworkRoot, AppCommand);
}

void TSyncRun::CopyChangedFiles() {
  TCopyProgress progress(FilesToCopy, BytesToCopy);
  view_.ShowCopyCounters(progress);
  for (const TDirContent& content : DirContents) {
    const int32_t pending = PendingItems(content);
    // Nothing is created or written behind a local link: what is there belongs elsewhere.
    if (content.LocalLinked()) {
      FailedCount += pending;
      continue;
    }
    // Every scanned folder gets its local counterpart, also one without files to copy.
    const bool localExists = services_.Files.ForceDirs(content.LocalDir());
    if (pending == 0) continue;
    if (!localExists) {
      FailedCount += pending;
      continue;
    }
    const std::wstring networkBase = AddBackslashW(content.NetworkDir());
    const std::wstring localBase = AddBackslashW(content.LocalDir());
    for (int32_t i = 0; i < content.Count(); ++i) {
      if (content.GetState(i) == ItemState::Same) continue;
      const TSearchRec64& rec = content.Item(i).Rec;
      const std::wstring source = networkBase + rec.WideName;
      progress.BeginFile(rec.Size64);
      view_.ShowCopyFile(progress, services_.Files.AnsiPath(UnprefixedPathW(source)));
      view_.ProcessMessages();
      // A local link in the file's place is never written through.
      const bool copied = content.GetState(i) != ItemState::Linked &&
                          CopyOne(CopyPathW(source), CopyPathW(localBase + rec.WideName), rec.WideName, rec.Size64);
      if (!copied) ++FailedCount;
      progress.EndFile();
      view_.ShowCopyCounters(progress);
      view_.ProcessMessages();
    }
  }
  view_.FlushProgress();
}

bool TSyncRun::CopyOne(const std::wstring& source, const std::wstring& target, const std::wstring& name,
                       int64_t size) {
  ISyncFiles& files = services_.Files;
  if (files.Copy(source, target, size)) return true;
  // Substitute drives only help a path that is too long. The paths carry the prefix of the exact
  // form whatever their length; the drives map the folders as the copy rule has them.
  const std::wstring mappedSource = CopyPathW(UnprefixedPathW(source));
  const std::wstring mappedTarget = CopyPathW(UnprefixedPathW(target));
  if (mappedSource.size() <= LongCopyPathLength && mappedTarget.size() <= LongCopyPathLength) return false;
  if (!PrepareSubstDrives(ExtractDir(files.AnsiPath(mappedSource)), ExtractDir(files.AnsiPath(mappedTarget))))
    return false;
  return files.Copy(files.ExactPath(DriveRoot(SubstSourceDrive)) + name,
                    files.ExactPath(DriveRoot(SubstTargetDrive)) + name, size);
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
    view_.ShowDeleteFile(++handled, services_.Files.AnsiPath(UnprefixedPathW(path)));
    view_.ProcessMessages();
    services_.Files.DeleteOneFile(path);
  }
  view_.FlushProgress();
}

void TSyncRun::SaveUpdateDates() { ::SaveUpdateDates(services_.Environment, NetworkRoot, RequiredStamp); }
