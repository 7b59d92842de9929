#include "client/win/install_client.h"

#include <windows.h>

#include <optional>
#include <string_view>

#include "build_settings.h"
#include "client/app_command.h"
#include "client/client_ini_layout.h"
#include "client/start_lines.h"
#include "client/update_log.h"
#include "client/win/install_program_file.h"
#include "config/config.h"
#include "files/win/file_facts.h"
#include "files/win/file_ops.h"
#include "system/exception.h"
#include "system/paths.h"
#include "system/shared_file_names.h"
#include "system/text.h"
#include "system/win/ansi.h"
#include "system/win/current_folders.h"
#include "system/win/platform_path.h"
#include "system/win/process_facts.h"
#include "system/win/shell_links.h"
#include "system/win/win_file_store.h"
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

// "C:", "c:\" and "C:/" are one folder; so are a folder given relative and its full path.
bool SameFolder(const std::string& a, const std::string& b) {
  const auto key = [](const std::string& folder) {
    return UpperCaseCz(AddBackslash(FullPathName(AddBackslash(folder))));
  };
  return key(a) == key(b);
}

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

// The first value that has no counterpart in the console's code page, or that no batch line can
// carry; nothing when the batch file can hold them all.
std::optional<TBatchValue> UnwritableBatchValue(const TClientBatch& batch) {
  if (!OemValue(batch.TargetDir) || !OemValue(batch.LocalDir)) return TBatchValue::LocalDir;
  if (!OemValue(batch.NetworkDir)) return TBatchValue::NetworkDir;
  if (!OemValue(batch.Program)) return TBatchValue::Program;
  if (!OemValue(batch.Parameters)) return TBatchValue::Parameters;
  return UncarriedBatchValue(batch);
}

// Writes the batch file; the value that kept it from being written when it could not be built.
std::optional<TBatchValue> SaveBatchFile(const std::string& path, const TClientBatch& batch) {
  std::optional<TBatchValue> unwritable = UnwritableBatchValue(batch);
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

// The value as the update log names it, and as the setup dialog labels its box.
const char* LogName(TBatchValue value) noexcept {
  switch (value) {
    case TBatchValue::LocalDir: return "local folder";
    case TBatchValue::NetworkDir: return "network folder";
    case TBatchValue::Program: return "main program";
    case TBatchValue::Parameters: return "main program's parameters";
  }
  return "value";
}

const char* BoxLabel(TBatchValue value) noexcept {
  switch (value) {
    case TBatchValue::LocalDir: return "Lokální složka Kvely";
    case TBatchValue::NetworkDir: return "Síťová složka Kvely";
    case TBatchValue::Program:
    case TBatchValue::Parameters: return "Hlavní aplikace včetně parametrů";
  }
  return "";
}

const std::string& ValueOf(const TClientBatch& batch, TBatchValue value) noexcept {
  switch (value) {
    case TBatchValue::LocalDir: return batch.LocalDir;
    case TBatchValue::NetworkDir: return batch.NetworkDir;
    case TBatchValue::Program: return batch.Program;
    case TBatchValue::Parameters: return batch.Parameters;
  }
  return batch.LocalDir;
}

// The installed client's log says why its batch file is missing; the dialog's user is told too.
void ReportNoBatchFile(const std::string& target, const TClientBatch& batch, TBatchValue value, bool fromDialog) {
  WinFileStore files;
  WriteUpdateLogAt(files, target + "\\" + SharedFile::ClientLog, LocalNow(),
                   std::string(SharedFile::ClientBatch) + " not written: the " + LogName(value) +
                       " holds a character that a batch file cannot carry: \"" + ValueOf(batch, value) + "\"");
  if (!fromDialog) return;
  ShowErrorBox(Utf8ToWide(std::string("Dávkový soubor ") + SharedFile::ClientBatch + " nelze vytvořit:\r\n" +
                          BoxLabel(value) + " obsahuje znak, který v dávkovém souboru nelze zapsat.\r\n"
                          "Kvelu spouštějte zástupcem „Kvela“ na ploše."));
}

// A shortcut that cannot be made is left out; the installation goes on.
void MakeShortcut(const std::string& target, const std::string& linkPath, const std::string& arguments,
                  const std::string& description, const std::string& workingFolder, const std::string& iconFile) {
  try {
    (void)CreateShortcut(target, linkPath, arguments, description, workingFolder, iconFile);
  } catch (const Exception&) {
  }
}

// Only what did not go as usual reaches the installed client's log.
void ReportProgramInstall(const std::string& target, TProgramInstall result, const std::string& clientExe) {
  std::string text;
  if (result == TProgramInstall::LeftAsUpdate) {
    text = std::string(SharedFile::ClientProgram) + " in use: the new program waits as \"" + PendingUpdatePath(clientExe) + "\"";
  } else if (result == TProgramInstall::Failed) {
    text = std::string(SharedFile::ClientProgram) + " not installed: the copy of the program failed";
  } else {
    return;
  }
  WinFileStore files;
  WriteUpdateLogAt(files, target + "\\" + SharedFile::ClientLog, LocalNow(), text);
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

}  // namespace

void InstallClient(TClientState& state, const std::string& localDir, const std::string& networkDir,
                   const std::string& appCommand, bool fromDialog) {
  const std::string ownPath = OwnProgramPath();
  const std::string ownIni = ChangeExt(ownPath, ClientIni::Extension);
  WriteOwnConfiguration(ownIni, localDir, networkDir, appCommand);

  const std::string target = RemoveBackslash(localDir);
  const std::string clientExe = target + "\\" + SharedFile::ClientProgram;
  const bool elsewhere = !SameFolder(target, ExtractDir(ownPath));
  bool configurationCopied = false;
  if (elsewhere || LowerCaseCz(ExtractName(ownPath)) != LowerCaseCz(SharedFile::ClientProgram)) {
    state.ClientIniPath = target + "\\" + ClientIni::FileName;
    ReportProgramInstall(target, InstallProgramFile(ownPath, clientExe), clientExe);
    configurationCopied = CopyFile64(PlatformPath(ownIni), PlatformPath(state.ClientIniPath));
  }

  std::string program, parameters;
  SplitAppCommand(appCommand, program, parameters);
  const std::string batchPath = target + "\\" + SharedFile::ClientBatch;
  const TClientBatch batch{target, localDir, networkDir, program, parameters, ""};
  const std::optional<TBatchValue> unwritable = SaveBatchFile(batchPath, batch);

  const std::string networkProgram = AddBackslash(networkDir) + program;
  MakeShortcut(batchPath, target + "\\" + SharedFile::ClientBatchShortcut, "", "Davkova verze KvelaClient", target, clientExe);
  MakeShortcut(networkProgram, target + "\\" + SharedFile::NetworkShortcut, parameters, "Standardni spusteni Kvely", networkDir,
               clientExe);
  const std::string desktop = GetDesktopFolder();
  if (!desktop.empty() && DirExists64(desktop)) {
    const std::string folder = AddBackslash(desktop);
    MakeShortcut(clientExe, folder + SharedFile::DesktopClientShortcut, "", "KvelaClient", target, clientExe);
    MakeShortcut(networkProgram, folder + SharedFile::DesktopNetworkShortcut, parameters, "Standardni spusteni Kvely", networkDir,
                 clientExe);
  }

  if (unwritable) ReportNoBatchFile(target, batch, *unwritable, fromDialog);

  if (!elsewhere) return;
  // The configuration next to the program goes only once its copy is in the target: when the copy
  // failed (target missing, file in use, or the same file under another name) it is the only one.
  if (configurationCopied) DeletePath64(ownIni);
  if (!fromDialog) return;
  state.InstalledElsewhere = true;
  TellInstalledElsewhere(target);
}
