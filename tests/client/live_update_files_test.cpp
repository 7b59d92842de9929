/*
 * Checks the naming and command-line rules that the old program, the swap copy and the new program
 * must agree on during a hand-over. The tests pass in text and compare text; no file is touched
 * and no process started. PassedOnArguments drops the switches of an earlier hand-over and quotes
 * the rest, then SwapCopyParameters or NewProgramParameters puts fresh switches in front. In the
 * child, ReadyTokenIn takes the token back out of such a line.
 */
#include "client/liveupdate/live_update_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LiveUpdateFiles, NamesFollowTheRunningProgram) {
  // The old program and the swap copy each work out the names from their own path, so both must
  // reach the same four, with ".exe" in lower case whatever the spelling.
  for (const char* own : {"C:\\Kvela\\KvelaClient.exe", "C:\\Kvela\\KvelaClient.UPD_DOIT", "C:\\Kvela\\KvelaClient.EXE"}) {
    const TLiveUpdateFiles files = LiveUpdateFiles(own);
    EXPECT_EQ(files.Program, "C:\\Kvela\\KvelaClient.exe") << own;
    EXPECT_EQ(files.Update, "C:\\Kvela\\KvelaClient.~~UPD~~") << own;
    EXPECT_EQ(files.SwapCopy, "C:\\Kvela\\KvelaClient.UPD_DOIT") << own;
    EXPECT_EQ(files.OldProgram, "C:\\Kvela\\KvelaClient.UPD_OLD") << own;
  }
  // A program started under another name updates under that name; a dot in a folder is no extension.
  EXPECT_EQ(LiveUpdateFiles("\\\\srv\\k.v\\setup.exe").Update, "\\\\srv\\k.v\\setup.~~UPD~~");
  // Without an extension the new one is appended; cutting at the last dot of the whole path would
  // damage the folder "k.v".
  EXPECT_EQ(LiveUpdateFiles("C:\\k.v\\Klient").SwapCopy, "C:\\k.v\\Klient.UPD_DOIT");
}

TEST(LiveUpdateFiles, OneSwapClaimPerProgramFile) {
  const std::string claim = SwapClaimName("C:\\Kvela\\KvelaClient.exe");
  // Global: the sessions of a terminal server share the program folder.
  EXPECT_EQ(claim.rfind("Global\\KvelaClient.LiveUpdate.", 0), 0u) << claim;
  // "Global\" takes positions 0 to 6, so the search starts behind it. Windows allows no further
  // backslash in the name of such an object, so the program's path cannot go in as it is.
  EXPECT_EQ(claim.find('\\', 7), std::string::npos) << "no backslash after the namespace: " << claim;
  EXPECT_EQ(SwapClaimName("c:\\kvela\\KVELACLIENT.EXE"), claim);
  // The literals are split because a hex escape takes in following hex digits: "\xE8etn" would
  // read the "e" as part of the number.
  EXPECT_EQ(SwapClaimName("C:\\\xDA\xE8" "etn\xED\\KvelaClient.exe"), SwapClaimName("C:\\\xFA\xC8" "ETN\xCD\\KvelaClient.exe"));
  // Another folder or program name gets its own claim, so separate installations do not hold each
  // other up.
  EXPECT_NE(SwapClaimName("C:\\Kvela2\\KvelaClient.exe"), claim);
  EXPECT_NE(SwapClaimName("C:\\Kvela\\setup.exe"), claim);
}

TEST(LiveUpdateFiles, SwapCopyInAnyLetterCase) {
  EXPECT_TRUE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.UPD_DOIT"));
  EXPECT_TRUE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.upd_doit"));
  EXPECT_TRUE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.Upd_DoIt"));
  EXPECT_FALSE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.exe"));
  // Only the last extension of the file name counts, not one further inside it or in a folder.
  EXPECT_FALSE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.UPD_DOIT.exe"));
  EXPECT_FALSE(IsSwapCopyPath("C:\\Kvela.UPD_DOIT\\KvelaClient"));
  EXPECT_FALSE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.~~UPD~~"));
}

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string passedOn;
  std::string newProgram;  // with the ready token "T1"
  // Tells of /afterliveupdate only; a ready switch alone leaves it false.
  bool hasSwitch = false;
};

TEST(LiveUpdateFiles, PassedOnArguments) {
  // Arguments are quoted only for a blank, a tab, a double quote or when empty, so that the child
  // reads back the same list. Backslashes are doubled only before a quote: a\"b becomes "a\\\"b",
  // two for the backslash and one for the quote.
  const ArgumentsCase cases[] = {
      {"none", {}, "", "/afterliveupdate /liveupdateready:T1"},
      {"a switch and a folder with a blank", {"/edit", "C:\\My Folder"}, "/edit \"C:\\My Folder\"",
       "/afterliveupdate /liveupdateready:T1 /edit \"C:\\My Folder\""},
      {"the switch in every form and case is dropped",
       {"/AfterLiveUpdate", "/useerrorlevel", "-AFTERLIVEUPDATE", "--afterliveupdate"}, "/useerrorlevel",
       "/afterliveupdate /liveupdateready:T1 /useerrorlevel", true},
      {"only the switch", {"/afterliveupdate"}, "", "/afterliveupdate /liveupdateready:T1", true},
      {"the parent's ready switch is dropped", {"/liveupdateready:S1", "/edit", "--LiveUpdateReady:x"}, "/edit",
       "/afterliveupdate /liveupdateready:T1 /edit"},
      {"a longer or padded switch is an argument like any other",
       {"/afterliveupdatex", "\\afterliveupdate", " /afterliveupdate"},
       "/afterliveupdatex \\afterliveupdate \" /afterliveupdate\"",
       "/afterliveupdate /liveupdateready:T1 /afterliveupdatex \\afterliveupdate \" /afterliveupdate\""},
      {"backslashes outside quotes stay as they are", {"C:\\Kvela\\", "\\\\srv\\k"}, "C:\\Kvela\\ \\\\srv\\k",
       "/afterliveupdate /liveupdateready:T1 C:\\Kvela\\ \\\\srv\\k"},
      // Without the doubling the closing quote would be read as part of the folder.
      {"trailing backslash inside quotes is doubled", {"C:\\My Folder\\"}, "\"C:\\My Folder\\\\\"",
       "/afterliveupdate /liveupdateready:T1 \"C:\\My Folder\\\\\""},
      {"double quote escaped", {"say \"hi\"", "a\\\"b"}, "\"say \\\"hi\\\"\" \"a\\\\\\\"b\"",
       "/afterliveupdate /liveupdateready:T1 \"say \\\"hi\\\"\" \"a\\\\\\\"b\""},
      {"empty argument kept", {"", "/edit"}, "\"\" /edit", "/afterliveupdate /liveupdateready:T1 \"\" /edit"},
      {"tab quoted", {"a\tb"}, "\"a\tb\"", "/afterliveupdate /liveupdateready:T1 \"a\tb\""},
      {"Czech letters unchanged", {"\xDA\xE8" "etn\xED"}, "\xDA\xE8" "etn\xED",
       "/afterliveupdate /liveupdateready:T1 \xDA\xE8" "etn\xED"},
  };
  for (const ArgumentsCase& c : cases) {
    EXPECT_EQ(PassedOnArguments(c.arguments), c.passedOn) << c.name;
    EXPECT_EQ(NewProgramParameters("T1", PassedOnArguments(c.arguments)), c.newProgram) << c.name;
    EXPECT_EQ(HasAfterLiveUpdateSwitch(c.arguments), c.hasSwitch) << c.name;
  }
  // No arguments, no trailing blank. The swap copy is not given /afterliveupdate, which marks the
  // new program.
  EXPECT_EQ(SwapCopyParameters("T1", ""), "/liveupdateready:T1");
  EXPECT_EQ(SwapCopyParameters("T1", "/edit \"C:\\My Folder\""), "/liveupdateready:T1 /edit \"C:\\My Folder\"");
}

// The token names an event of the program's own: nothing else may reach that name.
TEST(LiveUpdateFiles, ReadyTokenFromTheCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string token;
  };
  // The first switch wins, its name in any letter case, while the token keeps its own. A token
  // that is empty, longer than 64 characters or holds a backslash or blank counts as none.
  const Case cases[] = {
      {{"/edit", "/liveupdateready:1A2-3F.4"}, "1A2-3F.4"},
      {{"-LIVEUPDATEREADY:AbC"}, "AbC"},
      {{"--liveupdateready:x", "/liveupdateready:y"}, "x"},
      {{"/edit"}, ""},
      {{"/liveupdateready:"}, ""},
      {{"/liveupdateready:a\\b"}, ""},
      {{"/liveupdateready:a b"}, ""},
      {{"/liveupdateready:" + std::string(64, 'a')}, std::string(64, 'a')},
      {{"/liveupdateready:" + std::string(65, 'a')}, ""},
      {{"liveupdateready:abc"}, ""},
      {{"/liveupdatereadyabc"}, ""},
  };
  for (const Case& c : cases) {
    // The message reads front(), so each row needs at least one argument.
    EXPECT_EQ(ReadyTokenIn(c.arguments), c.token) << c.arguments.front();
  }
  EXPECT_EQ(ReadySwitch("S1"), "/liveupdateready:S1");
}

}  // namespace
