// The installation's decisions without a file system: what goes into the client's folder, the
// shortcuts in their order, which batch value keeps the batch file out, and what is reported then.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/install/install_plan.h"

namespace {

// The values go into TInstallInput by position, so the order here must follow its fields. The
// local folder ends in a backslash so that the tests can tell values that keep it from those that
// drop it. An empty desktop stands for a machine without one.
TInstallInput Input(std::string ownPath, bool inTarget, std::string desktop = "") {
  return {std::move(ownPath), "C:\\Kvela\\", "\\\\server\\kvela", "KvelaGen.exe /a /b", inTarget, std::move(desktop)};
}

// One row: where the running program lies and what the plan must say. inTarget is handed to
// PlanInstall as a fact, not worked out from ownPath, so a new row must keep the two in step.
struct CopyCase {
  const char* name;
  std::string ownPath;
  bool inTarget;
  // The two differ only for a renamed program already in the folder: it is copied to its proper
  // name, yet it is not elsewhere.
  bool copyProgram, elsewhere;
};

TEST(PlanInstall, CopiesTheProgramWhenElsewhereOrUnderAnotherName) {
  const CopyCase cases[] = {
      {"installed", "C:\\Kvela\\KvelaClient.exe", true, false, false},
      {"installed, name in other case", "C:\\Kvela\\kvelaclient.EXE", true, false, false},
      {"renamed in the folder", "C:\\Kvela\\Setup.exe", true, true, false},
      {"elsewhere", "D:\\Dist\\KvelaClient.exe", false, true, true},
      {"elsewhere and renamed", "D:\\Dist\\KvelaClient (1).exe", false, true, true},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TInstallPlan plan = PlanInstall(Input(c.ownPath, c.inTarget));
    EXPECT_EQ(plan.CopyProgram, c.copyProgram);
    EXPECT_EQ(plan.Elsewhere, c.elsewhere);
    // A path is planned only together with a copy of the program; without one it stays empty.
    EXPECT_EQ(plan.ClientIni, c.copyProgram ? "C:\\Kvela\\KvelaClient.ini" : "");
    EXPECT_EQ(plan.OwnPath, c.ownPath);
    // Swaps the last three characters, "Setup.exe" giving "Setup.ini", so each ownPath in the
    // table must end in a three-letter extension.
    EXPECT_EQ(plan.OwnIni, c.ownPath.substr(0, c.ownPath.size() - 3) + "ini");
  }
}

TEST(PlanInstall, FilesOfTheTargetAndTheBatchValues) {
  // The program runs from D:\Dist, yet the paths checked below must come from the local folder.
  const TInstallPlan plan = PlanInstall(Input("D:\\Dist\\KvelaClient.exe", false));
  EXPECT_EQ(plan.TargetDir, "C:\\Kvela");
  EXPECT_EQ(plan.ClientExe, "C:\\Kvela\\KvelaClient.exe");
  EXPECT_EQ(plan.BatchPath, "C:\\Kvela\\KvelaClient.cmd");
  EXPECT_EQ(plan.LogPath, "C:\\Kvela\\KvelaClient.log");
  EXPECT_EQ(plan.Batch.TargetDir, "C:\\Kvela");
  EXPECT_EQ(plan.Batch.LocalDir, "C:\\Kvela\\");  // as entered
  EXPECT_EQ(plan.Batch.NetworkDir, "\\\\server\\kvela");
  // Program and parameters arrive as one text, "KvelaGen.exe /a /b", and are parted at the first
  // blank.
  EXPECT_EQ(plan.Batch.Program, "KvelaGen.exe");
  EXPECT_EQ(plan.Batch.Parameters, "/a /b");
  EXPECT_EQ(plan.Batch.CopyrightNotice, "");
}

TEST(PlanInstall, ShortcutsInTheFolderAndOnTheDesktopWhenThereIsOne) {
  // Shortcuts to the network program take this local icon too.
  const std::string icon = "C:\\Kvela\\KvelaClient.exe";
  const std::string network = "\\\\server\\kvela\\KvelaGen.exe";
  // Shortcuts are compared as a whole vector, so their order counts as much as their fields. The
  // working folder follows the program started: the share for KvelaGen.exe, the local folder for
  // the batch file.
  const std::vector<TShortcutPlan> inFolder{
      {"C:\\Kvela\\KvelaClient.cmd", "C:\\Kvela\\KvelaClient.lnk", "", "Davkova verze KvelaClient", "C:\\Kvela", icon},
      {network, "C:\\Kvela\\KvelaLan.lnk", "/a /b", "Standardni spusteni Kvely", "\\\\server\\kvela", icon}};
  // Built on the folder's list, so a desktop may only append entries, never change or reorder the
  // first two.
  std::vector<TShortcutPlan> withDesktop = inFolder;
  withDesktop.push_back({icon, "C:\\Plocha\\Kvela.lnk", "", "KvelaClient", "C:\\Kvela", icon});
  withDesktop.push_back(
      {network, "C:\\Plocha\\Kvela ze site.lnk", "/a /b", "Standardni spusteni Kvely", "\\\\server\\kvela", icon});

  EXPECT_EQ(PlanInstall(Input("C:\\Kvela\\KvelaClient.exe", true)).Shortcuts, inFolder);
  EXPECT_EQ(PlanInstall(Input("C:\\Kvela\\KvelaClient.exe", true, "C:\\Plocha")).Shortcuts, withDesktop);
  // A trailing backslash must not be doubled: both spellings give "C:\Plocha\Kvela.lnk".
  EXPECT_EQ(PlanInstall(Input("C:\\Kvela\\KvelaClient.exe", true, "C:\\Plocha\\")).Shortcuts, withDesktop);
}

TEST(SameFullFolder, CaseAndTrailingBackslashDoNotMatter) {
  // "C:\Kvela2" and "C:\Kvela\BIN" both begin with "C:\Kvela", so a comparison by prefix would
  // fail here. The accented row needs more than ASCII case folding.
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"C:\\", "c:\\", true},
      {"C:\\Kvela", "C:\\KVELA\\", true},
      {"C:\\Kv\xE9la", "C:\\KV\xC9LA", true},  // é and É in the ANSI code page
      {"C:\\Kvela", "C:\\Kvela2", false},
      {"C:\\Kvela", "D:\\Kvela", false},
      {"C:\\Kvela\\BIN", "C:\\Kvela", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameFullFolder(c.a, c.b), c.same) << c.a << " | " << c.b;
}

// The code page is tried on all values before the characters that a line cannot hold. With "/~" as
// parameters, the quote in K"G.exe is passed over and Parameters is reported; with "/a" the same
// program is reported itself. No value means that the batch file can be written.
TEST(UnwritableBatchValue, FirstValueTheCodePageOrALineCannotHold) {
  // '~' stands for a character without a counterpart in the batch file's code page.
  const auto fits = [](const std::string& value) { return value.find('~') == std::string::npos; };
  // Values stand in field order: target, local, network, program, parameters, notice. An unfit
  // target is reported as LocalDir, there being no value of its own for it in these rows.
  const TClientBatch good{"C:\\Kvela", "C:\\Kvela", "N:\\Kvela", "KvelaGen.exe", "/a", ""};
  const struct {
    const char* name;
    TClientBatch batch;
    std::optional<TBatchValue> expected;
  } cases[] = {
      {"all fit", good, std::nullopt},
      {"target", {"C:\\K~", "C:\\Kvela", "N:\\Kvela", "KvelaGen.exe", "/a", ""}, TBatchValue::LocalDir},
      {"local", {"C:\\Kvela", "C:\\K~", "N:\\Kvela", "KvelaGen.exe", "/a", ""}, TBatchValue::LocalDir},
      {"network before program", {"C:\\Kvela", "C:\\Kvela", "N:\\~", "~.exe", "/a", ""}, TBatchValue::NetworkDir},
      {"program", {"C:\\Kvela", "C:\\Kvela", "N:\\Kvela", "K~.exe", "/a", ""}, TBatchValue::Program},
      {"parameters", {"C:\\Kvela", "C:\\Kvela", "N:\\Kvela", "KvelaGen.exe", "/~", ""}, TBatchValue::Parameters},
      {"code page before line", {"C:\\Kvela", "C:\\Kvela", "N:\\Kvela", "K\"G.exe", "/~", ""}, TBatchValue::Parameters},
      {"quote in the program", {"C:\\Kvela", "C:\\Kvela", "N:\\Kvela", "K\"G.exe", "/a", ""}, TBatchValue::Program},
      {"control character", {"C:\\Kvela", "C:\\Kvela", "N:\\Kv\ta", "KvelaGen.exe", "/a", ""}, TBatchValue::NetworkDir},
  };
  for (const auto& c : cases) EXPECT_EQ(UnwritableBatchValue(c.batch, fits), c.expected) << c.name;
}

// The value that a batch file cannot carry may hold a line break: the log shows it on its one line.
TEST(NoBatchFile, LogKeepsTheValueOnItsLine) {
  // CR and LF each become one blank, hence the two blanks expected after "C:\Kv". Left as they
  // are, they would start a second line that looks like a stamped entry.
  const TClientBatch batch{"C:\\Kvela", "C:\\Kv\r\n15.12.2026 09:30:05 | forged", "N:\\Kv", "K.exe", "/p", ""};
  EXPECT_EQ(NoBatchFileLogText(batch, TBatchValue::LocalDir),
            "KvelaClient.cmd not written: the local folder holds a character that a batch file cannot carry: "
            "\"C:\\Kv  15.12.2026 09:30:05 | forged\"");
}

TEST(NoBatchFile, LogNamesTheValueAndTheBoxItsLabel) {
  // Target and local folder differ on purpose: for LocalDir the log must quote "C:\Kv", not
  // "C:\Kvela".
  const TClientBatch batch{"C:\\Kvela", "C:\\Kv", "N:\\Kv", "K.exe", "/p", ""};
  // Program and Parameters share one label because the user enters both in a single field, while
  // the log still tells them apart.
  const struct {
    TBatchValue value;
    const char* log;
    const char* label;
  } cases[] = {
      {TBatchValue::LocalDir, "the local folder holds a character that a batch file cannot carry: \"C:\\Kv\"",
       "Lokální složka Kvely"},
      {TBatchValue::NetworkDir, "the network folder holds a character that a batch file cannot carry: \"N:\\Kv\"",
       "Síťová složka Kvely"},
      {TBatchValue::Program, "the main program holds a character that a batch file cannot carry: \"K.exe\"",
       "Hlavní aplikace včetně parametrů"},
      {TBatchValue::Parameters,
       "the main program's parameters holds a character that a batch file cannot carry: \"/p\"",
       "Hlavní aplikace včetně parametrů"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NoBatchFileLogText(batch, c.value), std::string("KvelaClient.cmd not written: ") + c.log);
    // The box text is made from the kind of value alone, so unlike the log it cannot quote the
    // value.
    EXPECT_EQ(NoBatchFileBoxText(c.value), std::string("Dávkový soubor KvelaClient.cmd nelze vytvořit:\r\n") + c.label +
                                                " obsahuje znak, který v dávkovém souboru nelze zapsat.\r\n"
                                                "Kvelu spouštějte zástupcem „Kvela“ na ploše.");
  }
}

}  // namespace
