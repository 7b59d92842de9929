#include "client/install/win/install_client.h"

#include <windows.h>

#include <optional>
#include <string_view>

#include "build_settings.h"
#include "client/core/client_ini_layout.h"
#include "client/install/install_plan.h"
#include "client/install/start_lines.h"
#include "client/core/update_log.h"
#include "client/install/win/install_program_file.h"
#include "config/config.h"
#include "fs/win/file_facts.h"
#include "fs/win/file_ops.h"
#include "base/exception.h"
#include "paths/paths.h"
#include "fs/shared_file_names.h"
#include "text/text.h"
#include "text/win/ansi.h"
#include "paths/win/current_folders.h"
#include "process/win/process_facts.h"
#include "winenv/win/shell_links.h"
#include "fs/win/win_file_store.h"
#include "ui/win/error_box.h"
#include "ui/win/msg_box.h"

namespace {

// cmd reads a batch file in the console's code page, the OEM one, not in the ANSI one: a folder
// with Czech letters is only found when the file is written in it. ASCII is the same in both.
// A value of the batch file: nothing when a character has no counterpart in the OEM code page (a
// stand-in character would name another folder).
std::optional<std::string> OemValue(const std::string& ansi) {
  bool exact = false;
  std::string oem = WideToOem(AnsiToWide(ansi), exact);
  if (!exact || (oem.empty() && !ansi.empty())) return std::nullopt;
  return oem;
}

// A shown text may lose a character.
std::string OemText(std::wstring_view text) {
  bool exact = false;
  return WideToOem(text, exact);
}

// The current folders in the batch file's code page, for the start lines of relative paths.
class TOemCurrentFolders final : public ICurrentFolders {
public:
  std::string CurrentFolder() override { return OemText(AnsiToWide(folders_.CurrentFolder())); }
  std::string DriveCurrentFolder(char driveLetter) override {
    return OemText(AnsiToWide(folders_.DriveCurrentFolder(driveLetter)));
  }

private:
  TWinCurrentFolders folders_;
};


void WriteOwnConfiguration(const std::string& path, const std::string& localDir, const std::string& networkDir,
                           const std::string& appCommand) {
  WinFileStore files;
  TConfig config(files);
  config.OpenIniFile(path);
  config.SetReadOnly(false);
  config.SelectSection(ClientIni::DirsSection);
  config.WriteString(ClientIni::LocalKey, localDir);
  config.WriteString(ClientIni::NetworkKey, networkDir);
  config.WriteString(ClientIni::AppKey, appCommand);
  config.SelectSection(ClientIni::DatesSection);
  config.WriteString(ClientIni::MarkerKey, "");
  config.WriteString(ClientIni::CheckKey, "");
  config.UpdateFile();
}

// The running program's configuration becomes the installed client's through a temporary file
// beside the target, moved over it in one step: a kill during the write leaves the older file whole,
// and a source that cannot be read leaves it as it is. A target that is the source under another
// name (a share of the local disk, another drive letter) is left alone too: the caller deletes the
// source once it has been copied.
bool CopyConfiguration(const std::string& source, const std::string& target) {
  if (SameFile64(source, target)) return false;
  WinFileStore files;
  std::string bytes;
  return files.ReadAll(source, bytes) == TReadResult::Ok && files.ReplaceAll(target, bytes);
}

// Writes the batch file; the value that kept it from being written when it could not be built.
std::optional<TBatchValue> SaveBatchFile(const std::string& path, const TClientBatch& batch) {
  // cmd reads the file in the console's code page: a value without a counterpart there stays out.
  std::optional<TBatchValue> unwritable =
      UnwritableBatchValue(batch, [](const std::string& value) { return OemValue(value).has_value(); });
  std::optional<std::string> text;
  if (!unwritable) {
    TOemCurrentFolders folders;
    text = BuildClientBatch({*OemValue(batch.TargetDir), *OemValue(batch.LocalDir), *OemValue(batch.NetworkDir),
                             *OemValue(batch.Program), *OemValue(batch.Parameters),
                             OemText(Utf8ToWide(BuildCopyrightNotice))},
                            folders);
    // The two checks agree; should they ever not, the file is still not written.
    if (!text) unwritable = TBatchValue::LocalDir;
  }
  if (!text) {
    // A batch file of an earlier installation would start what the configuration no longer names.
    (void)DeleteFile64(path);
    return unwritable;
  }
  WinFileStore files;
  (void)files.ReplaceAll(path, *text);
  return std::nullopt;
}

// The installed client's log says why its batch file is missing; the dialog's user is told too.
void ReportNoBatchFile(const TInstallPlan& plan, TBatchValue value, bool fromDialog) {
  WinFileStore files;
  WriteUpdateLogAt(files, plan.LogPath, LocalNow(), NoBatchFileLogText(plan.Batch, value));
  if (fromDialog) ShowErrorBox(Utf8ToWide(NoBatchFileBoxText(value)));
}

// A shortcut that cannot be made is left out; the installation goes on.
void MakeShortcut(const TShortcutPlan& link) {
  try {
    (void)CreateShortcut(link.Target, link.LinkPath, link.Arguments, link.Description, link.WorkingFolder,
                         link.IconFile);
  } catch (const Exception&) {
  }
}

// Only what did not go as usual reaches the installed client's log.
void ReportProgramInstall(const TInstallPlan& plan, TProgramInstall result) {
  std::string text;
  if (result == TProgramInstall::LeftAsUpdate) {
    text = std::string(SharedFile::ClientProgram) + " in use: the new program waits as " + LogValue(PendingUpdatePath(plan.ClientExe));
  } else if (result == TProgramInstall::Failed) {
    text = std::string(SharedFile::ClientProgram) + " not installed: the copy of the program failed";
  } else {
    return;
  }
  WinFileStore files;
  WriteUpdateLogAt(files, plan.LogPath, LocalNow(), text);
}

void TellInstalledElsewhere(const std::string& target) {
  const std::wstring text = Utf8ToWide("Klient byl nastaven do složky\r\n") + AnsiToWide(target) +
                            Utf8ToWide(", \r\n"
                                       "kam byl okopírován i právě spuštěný soubor.\r\n"
                                       "\r\n"
                                       "Teď proběhne kontrola/kopie souborů ze sítě a jak skončí, můžete právě "
                                       "spuštěný program smazat a dál používat ten v cílové složce.");
  (void)MsgBox(text, L"Nastaveno", {MsgButton::OK}, MsgKind::Automatic);
}


// The plan's input as this machine answers it: where the program runs, and the desktop.
TInstallPlan PlanHere(const std::string& localDir, const std::string& networkDir, const std::string& appCommand) {
  const std::string ownPath = OwnProgramPath();
  const auto fullFolder = [](const std::string& folder) { return FullPathName(AddBackslash(folder)); };
  const bool inTarget = SameFullFolder(fullFolder(RemoveBackslash(localDir)), fullFolder(ExtractDir(ownPath)));
  std::string desktop = GetDesktopFolder();
  if (!desktop.empty() && !DirExists64(desktop)) desktop.clear();
  return PlanInstall({ownPath, localDir, networkDir, appCommand, inTarget, desktop});
}

}  // namespace

void InstallClient(TClientState& state, const std::string& localDir, const std::string& networkDir,
                   const std::string& appCommand, bool fromDialog) {
  const TInstallPlan plan = PlanHere(localDir, networkDir, appCommand);
  WriteOwnConfiguration(plan.OwnIni, localDir, networkDir, appCommand);
  bool configurationCopied = false;
  if (plan.CopyProgram) {
    state.ClientIniPath = plan.ClientIni;
    ReportProgramInstall(plan, InstallProgramFile(plan.OwnPath, plan.ClientExe));
    configurationCopied = CopyConfiguration(plan.OwnIni, plan.ClientIni);
  }
  const std::optional<TBatchValue> unwritable = SaveBatchFile(plan.BatchPath, plan.Batch);
  for (const TShortcutPlan& link : plan.Shortcuts) MakeShortcut(link);
  if (unwritable) ReportNoBatchFile(plan, *unwritable, fromDialog);

  if (!plan.Elsewhere) return;
  // The configuration next to the program goes only once its copy is in the target: when the copy
  // failed (target missing or in use, source unreadable, or the same file under another name) it
  // is the only one.
  if (configurationCopied) DeletePath64(plan.OwnIni);
  if (!fromDialog) return;
  state.InstalledElsewhere = true;
  TellInstalledElsewhere(plan.TargetDir);
}
