/*
 * Works out a whole installation as data, without touching a file. PlanInstall turns the user's
 * entries into target paths, the batch file's values and the list of shortcuts.
 * UnwritableBatchValue then tells whether a batch file can hold those values, and the value it
 * names goes to the two text functions, one for the log and one for the user's box.
 */
#include "client/install/install_plan.h"

#include "client/core/app_command.h"
#include "client/core/client_ini_layout.h"
#include "client/core/update_log.h"
#include "paths/paths.h"
#include "fs/shared_file_names.h"
#include "text/text.h"

namespace {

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
    // The program and its parameters are typed into one box, so both lead the user to the same
    // label.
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
  // A reference needs something to refer to, so a value outside the list falls back to the local
  // folder.
  return batch.LocalDir;
}

// Reads Batch, ClientExe, BatchPath and TargetDir from the plan, so these must be filled before
// the call.
std::vector<TShortcutPlan> ShortcutsOf(const TInstallPlan& plan, const TInstallInput& input) {
  const TClientBatch& batch = plan.Batch;
  const std::string networkProgram = AddBackslash(input.NetworkDir) + batch.Program;
  const std::string& icon = plan.ClientExe;
  std::vector<TShortcutPlan> shortcuts{
      {plan.BatchPath, plan.TargetDir + "\\" + SharedFile::ClientBatchShortcut, "", "Davkova verze KvelaClient", plan.TargetDir, icon},
      {networkProgram, plan.TargetDir + "\\" + SharedFile::NetworkShortcut, batch.Parameters, "Standardni spusteni Kvely",
       input.NetworkDir, icon}};
  // With no desktop the two shortcuts in the target folder are all that is made; otherwise there
  // are four.
  if (input.Desktop.empty()) return shortcuts;
  const std::string desktop = AddBackslash(input.Desktop);
  shortcuts.push_back({plan.ClientExe, desktop + SharedFile::DesktopClientShortcut, "", "KvelaClient", plan.TargetDir, icon});
  shortcuts.push_back({networkProgram, desktop + SharedFile::DesktopNetworkShortcut, batch.Parameters, "Standardni spusteni Kvely",
                       input.NetworkDir, icon});
  return shortcuts;
}

}  // namespace

TInstallPlan PlanInstall(const TInstallInput& input) {
  TInstallPlan plan;
  plan.OwnPath = input.OwnPath;
  plan.OwnIni = ChangeExt(input.OwnPath, ClientIni::Extension);
  // The trailing backslash goes because the names below are joined with one of their own.
  plan.TargetDir = RemoveBackslash(input.LocalDir);
  plan.ClientExe = plan.TargetDir + "\\" + SharedFile::ClientProgram;
  plan.LogPath = plan.TargetDir + "\\" + SharedFile::ClientLog;
  plan.Elsewhere = !input.InTargetFolder;
  // A program already in the target is still copied when its name is not the standard one; a
  // difference in letter case alone does not count.
  plan.CopyProgram = plan.Elsewhere || LowerCaseCz(ExtractName(input.OwnPath)) != LowerCaseCz(SharedFile::ClientProgram);
  // Stays empty when nothing is copied: the running program is then the installed one, and OwnIni
  // already lies beside it.
  if (plan.CopyProgram) plan.ClientIni = plan.TargetDir + "\\" + ClientIni::FileName;
  plan.BatchPath = plan.TargetDir + "\\" + SharedFile::ClientBatch;
  std::string program, parameters;
  SplitAppCommand(input.AppCommand, program, parameters);
  // Carries the local folder twice, without its trailing backslash and as entered. The program and
  // its parameters come apart here: "KvelaGen.exe /p" gives "KvelaGen.exe" and "/p".
  plan.Batch = {plan.TargetDir, input.LocalDir, input.NetworkDir, program, parameters, ""};
  plan.Shortcuts = ShortcutsOf(plan, input);
  return plan;
}

bool SameFullFolder(std::string_view a, std::string_view b) {
  // "c:\kvela" and "C:\Kvela\" both become "C:\KVELA\" and so match.
  return UpperCaseCz(AddBackslash(a)) == UpperCaseCz(AddBackslash(b));
}

std::optional<TBatchValue> UnwritableBatchValue(const TClientBatch& batch,
                                                const std::function<bool(const std::string&)>& fits) {
  // Both strings come from the one local folder entry, so either failing names the same value.
  if (!fits(batch.TargetDir) || !fits(batch.LocalDir)) return TBatchValue::LocalDir;
  if (!fits(batch.NetworkDir)) return TBatchValue::NetworkDir;
  if (!fits(batch.Program)) return TBatchValue::Program;
  if (!fits(batch.Parameters)) return TBatchValue::Parameters;
  // Reached only when every value fits the code page. Parameters that do not fit are therefore
  // reported before a network folder that no batch line can carry.
  return UncarriedBatchValue(batch);
}

std::string NoBatchFileLogText(const TClientBatch& batch, TBatchValue value) {
  return std::string(SharedFile::ClientBatch) + " not written: the " + LogName(value) +
         " holds a character that a batch file cannot carry: " + LogValue(ValueOf(batch, value));
}

// Names only the box and not the value, unlike the log text: the batch values are 8-bit text, and
// joining one to this UTF-8 text would mix two encodings.
std::string NoBatchFileBoxText(TBatchValue value) {
  return std::string("Dávkový soubor ") + SharedFile::ClientBatch + " nelze vytvořit:\r\n" + BoxLabel(value) +
         " obsahuje znak, který v dávkovém souboru nelze zapsat.\r\n"
         "Kvelu spouštějte zástupcem „Kvela“ na ploše.";
}
