#include "client/live_update_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LiveUpdateFiles, NamesFollowTheRunningProgram) {
  for (const char* own : {"C:\\Kvela\\KvelaClient.exe", "C:\\Kvela\\KvelaClient.UPD_DOIT", "C:\\Kvela\\KvelaClient.EXE"}) {
    const TLiveUpdateFiles files = LiveUpdateFiles(own);
    EXPECT_EQ(files.Program, "C:\\Kvela\\KvelaClient.exe") << own;
    EXPECT_EQ(files.Update, "C:\\Kvela\\KvelaClient.~~UPD~~") << own;
    EXPECT_EQ(files.SwapCopy, "C:\\Kvela\\KvelaClient.UPD_DOIT") << own;
    EXPECT_EQ(files.OldProgram, "C:\\Kvela\\KvelaClient.UPD_OLD") << own;
  }
  // A program started under another name updates under that name; a dot in a folder is no extension.
  EXPECT_EQ(LiveUpdateFiles("\\\\srv\\k.v\\setup.exe").Update, "\\\\srv\\k.v\\setup.~~UPD~~");
  EXPECT_EQ(LiveUpdateFiles("C:\\k.v\\Klient").SwapCopy, "C:\\k.v\\Klient.UPD_DOIT");
}

TEST(LiveUpdateFiles, OneSwapClaimPerProgramFile) {
  const std::string claim = SwapClaimName("C:\\Kvela\\KvelaClient.exe");
  EXPECT_EQ(claim.rfind("Local\\KvelaClient.LiveUpdate.", 0), 0u) << claim;
  EXPECT_EQ(claim.find('\\', 6), std::string::npos) << "no backslash after the namespace: " << claim;
  EXPECT_EQ(SwapClaimName("c:\\kvela\\KVELACLIENT.EXE"), claim);
  EXPECT_EQ(SwapClaimName("C:\\\xDA\xE8" "etn\xED\\KvelaClient.exe"), SwapClaimName("C:\\\xFA\xC8" "ETN\xCD\\KvelaClient.exe"));
  EXPECT_NE(SwapClaimName("C:\\Kvela2\\KvelaClient.exe"), claim);
  EXPECT_NE(SwapClaimName("C:\\Kvela\\setup.exe"), claim);
}

TEST(LiveUpdateFiles, SwapCopyInAnyLetterCase) {
  EXPECT_TRUE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.UPD_DOIT"));
  EXPECT_TRUE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.upd_doit"));
  EXPECT_TRUE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.Upd_DoIt"));
  EXPECT_FALSE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.exe"));
  EXPECT_FALSE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.UPD_DOIT.exe"));
  EXPECT_FALSE(IsSwapCopyPath("C:\\Kvela.UPD_DOIT\\KvelaClient"));
  EXPECT_FALSE(IsSwapCopyPath("C:\\Kvela\\KvelaClient.~~UPD~~"));
}

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string passedOn;
  std::string newProgram;
  bool hasSwitch = false;
};

TEST(LiveUpdateFiles, PassedOnArguments) {
  const ArgumentsCase cases[] = {
      {"none", {}, "", "/afterliveupdate"},
      {"a switch and a folder with a blank", {"/edit", "C:\\My Folder"}, "/edit \"C:\\My Folder\"",
       "/afterliveupdate /edit \"C:\\My Folder\""},
      {"the switch in every form and case is dropped",
       {"/AfterLiveUpdate", "/useerrorlevel", "-AFTERLIVEUPDATE", "--afterliveupdate"}, "/useerrorlevel",
       "/afterliveupdate /useerrorlevel", true},
      {"only the switch", {"/afterliveupdate"}, "", "/afterliveupdate", true},
      {"a longer or padded switch is an argument like any other",
       {"/afterliveupdatex", "\\afterliveupdate", " /afterliveupdate"},
       "/afterliveupdatex \\afterliveupdate \" /afterliveupdate\"",
       "/afterliveupdate /afterliveupdatex \\afterliveupdate \" /afterliveupdate\""},
      {"backslashes outside quotes stay as they are", {"C:\\Kvela\\", "\\\\srv\\k"}, "C:\\Kvela\\ \\\\srv\\k",
       "/afterliveupdate C:\\Kvela\\ \\\\srv\\k"},
      // Without the doubling the closing quote would be read as part of the folder.
      {"trailing backslash inside quotes is doubled", {"C:\\My Folder\\"}, "\"C:\\My Folder\\\\\"",
       "/afterliveupdate \"C:\\My Folder\\\\\""},
      {"double quote escaped", {"say \"hi\"", "a\\\"b"}, "\"say \\\"hi\\\"\" \"a\\\\\\\"b\"",
       "/afterliveupdate \"say \\\"hi\\\"\" \"a\\\\\\\"b\""},
      {"empty argument kept", {"", "/edit"}, "\"\" /edit", "/afterliveupdate \"\" /edit"},
      {"tab quoted", {"a\tb"}, "\"a\tb\"", "/afterliveupdate \"a\tb\""},
      {"Czech letters unchanged", {"\xDA\xE8" "etn\xED"}, "\xDA\xE8" "etn\xED", "/afterliveupdate \xDA\xE8" "etn\xED"},
  };
  for (const ArgumentsCase& c : cases) {
    EXPECT_EQ(PassedOnArguments(c.arguments), c.passedOn) << c.name;
    EXPECT_EQ(NewProgramParameters(PassedOnArguments(c.arguments)), c.newProgram) << c.name;
    EXPECT_EQ(HasAfterLiveUpdateSwitch(c.arguments), c.hasSwitch) << c.name;
  }
}

}  // namespace
