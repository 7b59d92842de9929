#include <gtest/gtest.h>

#include "client/start/update_decision.h"

#include <functional>

#include "client/mirror/sync_dates.h"
#include "fake_client_environment.h"
#include "support/fake_text_coding.h"
#include "text/date_time.h"
#include "text/text_lines.h"

namespace {

const std::string Ini = "C:\\Kvela\\KvelaClient.ini";
const std::string FallbackIni = "C:\\KvelaClient\\KvelaClient.ini";
const std::string Log = "C:\\Kvela\\KvelaClient.log";
const std::string Net = "\\\\srv\\kvela";
const std::string Marker = Net + "\\KvelaLocalUpdateRequire.txt";
const std::string Skip = Net + "\\KvelaLocalUpdateSkip.txt";
const std::string Program = "C:\\Kvela\\BIN\\KvelaGen.exe";
const TDateTime SkipTime = 46005.25;
const std::string SkipText = "2025-12-14 06:00:00";

std::string IniText(const std::string& marker, const std::string& check, const std::string& skip) {
  return "[dirs]\r\nlocal=C:\\Kvela\r\nnetwork=" + Net + "\r\napp=KvelaGen.exe /p\r\n[dates]\r\nkvelaupdate=" + marker +
         "\r\ncheck=" + check + "\r\nskip=" + skip + "\r\n";
}

// A workstation that is up to date: synchronised today, skip list unchanged, program present.
class ClientConfigTest : public testing::Test {
protected:
  void SetUp() override {
    env.PutFile(Ini, IniText("", "2026-12-15", SkipText));
    env.PutFile(Skip, "Temp\r\nData\\Old\r\n", SkipTime);
    env.PutFile(Program, "MZ");
    env.folders.insert("C:\\Kvela\\BIN");
  }

  int Decide() { return LoadClientConfig(env, setup); }
  std::vector<std::string> LogLines() const { return SplitLines(env.store.Bytes(Log)); }

  FakeClientEnvironment env;
  TClientSetup setup;
};

TEST_F(ClientConfigTest, UpToDateReadsEverythingAndLogsNothing) {
  EXPECT_EQ(Decide(), UpToDate);
  EXPECT_EQ(setup.LocalDir, "C:\\Kvela");
  EXPECT_EQ(setup.NetworkDir, Net);
  EXPECT_EQ(setup.AppCommand, "KvelaGen.exe /p");
  EXPECT_EQ(setup.MarkerText, "");
  EXPECT_EQ(setup.SkipList, (std::vector<std::string>{"Temp", "Data\\Old"}));
  EXPECT_FALSE(env.store.Has(Log));
  EXPECT_TRUE(env.installs.empty());
}

// The day a run records is the day the next start compares with its own: later on the same day
// the start is up to date, from the next day on it updates.
TEST_F(ClientConfigTest, TheDayARunRecordsIsTheDayTheNextStartCompares) {
  const struct {
    const char* name;
    TLocalTime next;
    int decision;
  } cases[] = {
      {"the same day, later", {2026, 12, 15, 23, 59, 59, 0}, UpToDate},
      {"the next day", {2026, 12, 16, 0, 0, 0, 0}, UpdateNeeded},
      {"a year later on the same date", {2027, 12, 15, 9, 30, 5, 0}, UpdateNeeded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    env.PutFile(Ini, IniText("", "2026-11-30", SkipText));
    env.now = {2026, 12, 15, 6, 0, 0, 0};
    SaveUpdateDates(env, Net, "");
    env.now = c.next;
    EXPECT_EQ(Decide(), c.decision);
  }
}

TEST_F(ClientConfigTest, EachReasonIsLoggedWithItsValues) {
  struct Case {
    const char* name;
    std::string ini;
    bool removeProgram;
    bool removeSkipList;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"daily", IniText("", "2026-12-14", SkipText), false, false,
       {"15.12.2026 09:30:05 | Daily Update: \"2026-12-14\" <> \"2026-12-15\""}},
      {"never synchronised", IniText("", "", SkipText), false, false,
       {"15.12.2026 09:30:05 | Daily Update: \"\" <> \"2026-12-15\""}},
      {"skip list changed", IniText("", "2026-12-15", "2025-01-01 00:00:00"), false, false,
       {"15.12.2026 09:30:05 | SkipList updated: \"2025-01-01 00:00:00\" <> \"" + SkipText + "\""}},
      {"skip list removed", IniText("", "2026-12-15", SkipText), false, true,
       {"15.12.2026 09:30:05 | SkipList updated: \"" + SkipText + "\" <> \"\""}},
      {"daily and skip list, in this order", IniText("", "2026-12-01", ""), false, false,
       {"15.12.2026 09:30:05 | Daily Update: \"2026-12-01\" <> \"2026-12-15\"",
        "15.12.2026 09:30:05 | SkipList updated: \"\" <> \"" + SkipText + "\""}},
      {"main program missing", IniText("", "2026-12-15", SkipText), true, false,
       {"15.12.2026 09:30:05 | KvelaGen missing: \"C:\\Kvela\\BIN\\KvelaGen.exe\""}},
      // The program is only looked for when nothing else asked for an update.
      {"daily with program missing", IniText("", "2026-12-14", SkipText), true, false,
       {"15.12.2026 09:30:05 | Daily Update: \"2026-12-14\" <> \"2026-12-15\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.store.Files.erase(Log);
    env.PutFile(Ini, c.ini);
    if (c.removeProgram) env.store.Files.erase(Program); else env.PutFile(Program, "MZ");
    if (c.removeSkipList) env.store.Files.erase(Skip); else env.PutFile(Skip, "Temp\r\n", SkipTime);
    EXPECT_EQ(Decide(), UpdateNeeded);
    EXPECT_EQ(LogLines(), c.lines);
  }
}

TEST_F(ClientConfigTest, MarkerAloneDecides) {
  // Yesterday's check, a changed skip list and a missing program do not count while a marker exists.
  env.PutFile(Ini, IniText("15.12.2026 8:00:00", "2026-12-14", "1999-01-01 00:00:00"));
  env.store.Files.erase(Program);
  env.folders.clear();
  env.PutFile(Marker, "\r\n   \r\n  15.12.2026 8:00:00 \r\nsecond line\r\n");

  EXPECT_EQ(Decide(), UpToDate);
  EXPECT_EQ(setup.MarkerText, "15.12.2026 8:00:00");
  EXPECT_FALSE(env.store.Has(Log));
  EXPECT_TRUE(env.installs.empty()) << "no installation while the marker decides";

  env.PutFile(Marker, "15.12.2026 9:00:00\r\n");
  EXPECT_EQ(Decide(), UpdateNeeded);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "15.12.2026 09:30:05 | Server Request Update: \"15.12.2026 8:00:00\" <> \"15.12.2026 9:00:00\""}));
  // The stored value is only changed by a successful synchronisation.
  EXPECT_NE(env.FileText(Ini).find("kvelaupdate=15.12.2026 8:00:00"), std::string::npos);
}

// A run that changed the mirror and was cut short (killed, a power loss, a full disk) leaves the mark:
// the next start updates whatever else it finds, the marker's word and the day's check included, and
// says why first. Without the mark nothing differs from before.
TEST_F(ClientConfigTest, UnfinishedMirrorAlwaysNeedsAnUpdate) {
  const std::string unfinished = "unfinished=2026-12-15 08:12:00\r\n";
  const std::string reason = "15.12.2026 09:30:05 | Unfinished Update: \"2026-12-15 08:12:00\"";
  struct Case {
    const char* name;
    std::string ini;
    std::string marker;  // empty: no marker file
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"up to date otherwise", IniText("", "2026-12-15", SkipText) + unfinished, "", {reason}},
      {"the marker already honoured", IniText("m1", "2026-12-15", SkipText) + unfinished, "m1", {reason}},
      {"a new marker", IniText("m1", "2026-12-15", SkipText) + unfinished, "m2",
       {reason, "15.12.2026 09:30:05 | Server Request Update: \"m1\" <> \"m2\""}},
      {"and the daily update", IniText("", "2026-12-14", SkipText) + unfinished, "",
       {reason, "15.12.2026 09:30:05 | Daily Update: \"2026-12-14\" <> \"2026-12-15\""}},
      // The share is unreachable: no marker can be read, and the day's check is done already.
      {"the marker removed or unreadable", IniText("m1", "2026-12-15", SkipText) + unfinished, "", {reason}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.store.Files.erase(Log);
    env.PutFile(Ini, c.ini);
    if (c.marker.empty()) env.store.Files.erase(Marker); else env.PutFile(Marker, c.marker + "\r\n");
    EXPECT_EQ(Decide(), UpdateNeeded);
    EXPECT_EQ(LogLines(), c.lines);
    // Only a complete run takes the mark away.
    EXPECT_NE(env.FileText(Ini).find(unfinished), std::string::npos);
  }
}

TEST_F(ClientConfigTest, MarkerComparisonIsExact) {
  env.PutFile(Ini, IniText("abc", "2026-12-15", SkipText));
  env.PutFile(Marker, "ABC\r\n");
  EXPECT_EQ(Decide(), UpdateNeeded);
}

TEST_F(ClientConfigTest, MarkerGoneEmptiesStoredValueWhateverTheResult) {
  env.PutFile(Ini, IniText("15.12.2026 8:00:00", "2026-12-15", SkipText));
  EXPECT_EQ(Decide(), UpToDate);
  EXPECT_NE(env.FileText(Ini).find("kvelaupdate=\r\n"), std::string::npos);
  EXPECT_NE(env.FileText(Ini).find("check=2026-12-15\r\n"), std::string::npos);

  env.PutFile(Ini, IniText("15.12.2026 8:00:00", "2026-12-14", SkipText));
  EXPECT_EQ(Decide(), UpdateNeeded);
  EXPECT_NE(env.FileText(Ini).find("kvelaupdate=\r\n"), std::string::npos);
}

TEST_F(ClientConfigTest, GarbageMarkerIsAnOpaqueToken) {
  // A marker of binary garbage: its first non-blank line, trimmed and cut at a zero byte, is an opaque token.
  env.PutFile(Marker, std::string("\x01\x02\xFF\x80garbage\0tail\r\n", 17));
  EXPECT_EQ(Decide(), UpdateNeeded);
  EXPECT_EQ(setup.MarkerText, "\xFF\x80garbage");  // control characters are trimmed like blanks
}

// A control file that exists but cannot be read is a failed read of the share: taken for empty, a
// skip list would let the run delete the user's files in the folders it skips. Nothing is decided,
// written or installed; the log names the file and the system's message.
TEST_F(ClientConfigTest, ControlFileThatExistsButCannotBeReadIsAFailedReadOfTheShare) {
  const struct {
    const char* name;
    std::string path;
    std::function<void(FakeClientEnvironment&, const std::string&)> spoil;
    std::string message;
  } cases[] = {
      {"skip list held open while it is saved", Skip,
       [](FakeClientEnvironment& e, const std::string& p) { e.store.LockedPaths.insert(p); }, "error 32"},
      {"skip list with access denied", Skip,
       [](FakeClientEnvironment& e, const std::string& p) { e.store.UnreadablePaths.insert(p); }, "error 5"},
      {"skip list gone between the look and the read", Skip,
       [](FakeClientEnvironment& e, const std::string& p) {
         e.store.Files.erase(p);
         e.folders.insert(p);  // still seen to exist
       },
       "error 2"},
      {"marker held open", Marker,
       [](FakeClientEnvironment& e, const std::string& p) {
         e.PutFile(p, "17.12.2026 8:00:00\r\n");
         e.store.LockedPaths.insert(p);
       },
       "error 32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClientEnvironment e;
    e.PutFile(Ini, IniText("old marker", "2026-12-14", SkipText));
    e.PutFile(Skip, "Temp\r\n", SkipTime);
    e.PutFile(Program, "MZ");
    c.spoil(e, c.path);
    TClientSetup read;
    EXPECT_EQ(LoadClientConfig(e, read), ShareUnreadable);
    EXPECT_TRUE(read.SkipList.empty());
    EXPECT_EQ(read.MarkerText, "");
    EXPECT_EQ(read.NetworkDir, Net);
    EXPECT_EQ(e.FileText(Ini), IniText("old marker", "2026-12-14", SkipText));
    EXPECT_TRUE(e.installs.empty());
    EXPECT_EQ(SplitLines(e.store.Bytes(Log)),
              std::vector<std::string>{"15.12.2026 09:30:05 | Network file unreadable: \"" + c.path + "\" <> \"" +
                                       c.message + "\""});
  }
}

// Administrators save the skip list with whatever editor they have: every form reads as the same
// lines, Czech folder names included.
TEST_F(ClientConfigTest, SkipListReadsInEveryFormAnEditorSaves) {
  const std::string ansi = "Temp\r\n\xDA\xE8ty\\Star\xE9\r\n";  // "Účty\Staré" in code page 1250
  const std::string utf8 = "Temp\r\n\xC3\x9A\xC4\x8Dty\\Star\xC3\xA9\r\n";
  std::string utf16 = "\xFF\xFE";
  for (const char16_t unit : std::u16string(u"Temp\r\n\u00DA\u010Dty\\Star\u00E9\r\n")) {
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
  }
  const struct {
    const char* name;
    std::string bytes;
  } forms[] = {
      {"the code page", ansi},
      {"UTF-8 without its mark", utf8},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16 with its mark", utf16},
      {"the code page, a zero byte ending the text", ansi + std::string("\0junk", 5)},
  };
  const FakeTextCoding coding;
  env.store.Coding = &coding;
  env.PutFile(Ini, IniText("", "2026-12-14", SkipText));
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    env.PutFile(Skip, form.bytes, SkipTime);
    EXPECT_EQ(Decide(), UpdateNeeded);
    EXPECT_EQ(setup.SkipList, (std::vector<std::string>{"Temp", "\xDA\xE8ty\\Star\xE9"}));
  }
}

TEST_F(ClientConfigTest, NotConfiguredKeepsWhatWasRead) {
  env.PutFile(Ini, "[dirs]\r\nlocal=C:\\Kvela\r\napp=KvelaGen.exe\r\n");
  EXPECT_EQ(Decide(), NotConfigured);
  EXPECT_EQ(setup.LocalDir, "C:\\Kvela");
  EXPECT_EQ(setup.NetworkDir, "");
  EXPECT_EQ(setup.AppCommand, "KvelaGen.exe");
  EXPECT_FALSE(env.store.Has(Log));

  env.store.Files.erase(Ini);
  EXPECT_EQ(Decide(), NotConfigured);
  EXPECT_EQ(setup.LocalDir, "");
  EXPECT_FALSE(env.store.Has(Ini)) << "the decision never creates the configuration";
}

TEST_F(ClientConfigTest, MissingBinFolderInstallsWithoutChangingTheDecision) {
  env.store.Files.erase(Program);
  env.folders.clear();
  EXPECT_EQ(Decide(), UpdateNeeded);
  ASSERT_EQ(env.installs.size(), 1u);
  EXPECT_EQ(env.installs[0].LocalDir, "C:\\Kvela");
  EXPECT_EQ(env.installs[0].NetworkDir, Net);
  EXPECT_EQ(env.installs[0].AppCommand, "KvelaGen.exe /p");
  EXPECT_FALSE(env.installs[0].FromDialog);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"15.12.2026 09:30:05 | KvelaGen missing: \"C:\\Kvela\\BIN\\KvelaGen.exe\""}));
}

TEST_F(ClientConfigTest, EffectsFollowTheDecisionInOrder) {
  // The marker is gone, the last check was yesterday, the skip list changed and BIN is missing: the
  // stored marker is emptied first, then each reason is logged, and only then is the client installed.
  env.PutFile(Ini, IniText("15.12.2026 8:00:00", "2026-12-14", ""));
  env.store.Files.erase(Program);
  env.folders.clear();
  env.store.WrittenPaths.clear();

  EXPECT_EQ(Decide(), UpdateNeeded);
  const std::vector<std::string> written{Ini, Log, Log};
  EXPECT_EQ(env.store.WrittenPaths, written);
  ASSERT_EQ(env.installs.size(), 1u);
  EXPECT_EQ(env.installs[0].WrittenBefore, written);
  EXPECT_NE(env.FileText(Ini).find("kvelaupdate=\r\n"), std::string::npos);
  EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(ClientConfigTest, FallbackConfigurationIsUsedAndRemembered) {
  env.store.Files.erase(Ini);
  env.PutFile(FallbackIni, IniText("", "2026-12-15", SkipText));
  EXPECT_EQ(ConfigFileName(env), FallbackIni);
  EXPECT_EQ(env.state.ClientIniPath, FallbackIni);
  EXPECT_EQ(Decide(), UpToDate);

  // Once the own file exists, a remembered path still wins.
  env.PutFile(Ini, IniText("", "", ""));
  EXPECT_EQ(ConfigFileName(env), FallbackIni);
  env.state.ClientIniPath.clear();
  EXPECT_EQ(ConfigFileName(env), Ini);
}

// The fallback lies where any user of the machine may write first: a file that another user owns,
// or that others may write, is not used (the start then finds no configuration and shows the setup
// dialog), and the log says so once.
TEST(FallbackConfiguration, IsUsedOnlyWhenNoOtherUserMayHaveWrittenIt) {
  const std::string user = "S-1-5-21-7-7-7-1001";
  const std::string other = "S-1-5-21-7-7-7-1002";
  const TWriteAccessFacts trusted = FakeClientEnvironment().writeAccess;
  TWriteAccessFacts everyone = trusted;
  everyone.Allowed.push_back({"S-1-1-0", 0x1301BF});
  TWriteAccessFacts otherOwner = trusted;
  otherOwner.Owner = other;
  TWriteAccessFacts noList = trusted;
  noList.NoAccessList = true;
  noList.Allowed.clear();
  TWriteAccessFacts unreadable;
  unreadable.Error = 5;
  struct Case {
    const char* name;
    TWriteAccessFacts facts;
    std::string log;  // empty: used, nothing logged
  };
  const std::string lead = "15.12.2026 09:30:05 | Configuration not used, ";
  const Case cases[] = {
      {"owned by the running user, nobody else writes", trusted, ""},
      {"Everyone may write", everyone, lead + "others may write it: \"" + FallbackIni + "\" <> \"S-1-1-0\""},
      {"owned by another user", otherOwner, lead + "owned by another user: \"" + FallbackIni + "\" <> \"" + other + "\""},
      {"no access list", noList, lead + "others may write it: \"" + FallbackIni + "\" <> \"everyone, no access list\""},
      {"security unreadable", unreadable,
       lead + "its owner and access cannot be read: \"" + FallbackIni + "\" <> \"error 5\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClientEnvironment env;
    env.PutFile(FallbackIni, IniText("", "2026-12-15", SkipText));
    env.PutFile(Skip, "Temp\r\n", SkipTime);
    env.PutFile(Program, "MZ");
    env.folders.insert("C:\\Kvela\\BIN");
    env.writeAccess = c.facts;
    TClientSetup setup;
    const bool used = c.log.empty();
    EXPECT_EQ(LoadClientConfig(env, setup), used ? UpToDate : NotConfigured);
    EXPECT_EQ(setup.LocalDir, used ? "C:\\Kvela" : "");
    // Every later look (the dates after a run) gets the same answer without asking or logging again.
    EXPECT_EQ(ConfigFileName(env), used ? FallbackIni : Ini);
    EXPECT_EQ(ConfigFileName(env), used ? FallbackIni : Ini);
    EXPECT_EQ(env.factsAsked, std::vector<std::string>{FallbackIni});
    EXPECT_EQ(SplitLines(env.store.Bytes(Log)), used ? std::vector<std::string>{} : std::vector<std::string>{c.log});
    EXPECT_TRUE(env.installs.empty());
  }
}

// A configuration beside the program is the administrator's own: its security is not asked.
TEST_F(ClientConfigTest, TheProgramsOwnConfigurationIsNotJudged) {
  env.PutFile(FallbackIni, IniText("", "2026-12-14", ""));
  env.writeAccess.NoAccessList = true;
  EXPECT_EQ(Decide(), UpToDate);
  EXPECT_TRUE(env.factsAsked.empty());
  EXPECT_FALSE(env.store.Has(Log));
}

}  // namespace

namespace {

// The run's settings in section "update": whole numbers within their bounds, anything else the
// default, and none of them changes the decision.
TEST_F(ClientConfigTest, UpdateSettingsAreWholeNumbersWithinTheirBounds) {
  struct Case {
    const char* name;
    std::string section;
    int waitSeconds, listings, copies;
  };
  const Case cases[] = {
      {"none", "", 300, 0, 0},
      {"given", "waitseconds=30\r\nlistings=16\r\ncopies=12\r\n", 30, 16, 12},
      {"blanks around", "waitseconds= 0 \r\nlistings=\t2\r\ncopies= 1\r\n", 0, 2, 1},
      {"the largest", "waitseconds=86400\r\nlistings=64\r\ncopies=64\r\n", 86400, 64, 64},
      {"too large", "waitseconds=86401\r\nlistings=65\r\ncopies=1000000000000\r\n", 300, 0, 0},
      {"not numbers", "waitseconds=-5\r\nlistings=8x\r\ncopies=+4\r\n", 300, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.PutFile(Ini, IniText("", "2026-12-15", SkipText) + "[update]\r\n" + c.section);
    setup = TClientSetup{};
    EXPECT_EQ(Decide(), UpToDate);
    EXPECT_EQ(setup.WaitSeconds, c.waitSeconds);
    EXPECT_EQ(setup.Listings, c.listings);
    EXPECT_EQ(setup.Copies, c.copies);
  }
}

}  // namespace
