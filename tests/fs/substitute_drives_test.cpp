/*
 * Runs the code that maps a folder to a drive letter, removes such a mapping and tells the kinds
 * of drives apart, without touching the machine's own drives. FakeDriveSystem stands in for the
 * platform: a started command only queues its effect, which reaches the drive table once the code
 * under test has slept long enough. Tests therefore enter drives and command effects first, call
 * the function, then read the result, the recorded commands and the clock. The clock values show
 * the code looking every 500 ms and giving up at 5000 ms.
 */
#include "fs/substitute_drives.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// What the platform answers about one letter. A default-made one stands for a letter without a
// drive.
struct FakeDrive {
  uint32_t Type = 1;  // no root folder
  // No value means the device query gave no answer. Otherwise this is raw text of the kind the
  // Windows device query returns: names each ended by a zero, then one more zero to close the
  // list.
  std::optional<std::string> Device;
  bool RootOpens = false;
};

// The s suffix keeps the zeros as part of the text; a plain literal would be cut at the first one.
FakeDrive Fixed() { return {3, "\\Device\\HarddiskVolume2\0\0"s, true}; }
FakeDrive CdDvd() { return {5, "\\Device\\CdRom0\0\0"s, true}; }
FakeDrive Network() { return {4, "\\Device\\LanmanRedirector\\;F:0000\\srv\\share\0\0"s, true}; }
FakeDrive Subst(const std::string& folder) { return {3, "\\??\\" + folder + "\0\0"s, true}; }

// What one subst command does to the drive table, some time after it was started; no drive means
// the letter becomes free.
struct SubstEffect {
  char Letter;
  std::optional<FakeDrive> Drive;
  // Counted on the fake clock from the moment of StartSubst, not from the start of the test.
  uint32_t AfterMilliseconds;
};

// A drive table, a subst command that acts only on the arguments a test expects, and a clock that
// moves only when the code sleeps.
class FakeDriveSystem final : public IDriveSystem {
public:
  uint32_t DriveType(char letter) override {
    // The switch makes this query and the device query throw; CanEnterRoot goes on answering.
    if (ThrowOnQuery) throw std::runtime_error("drive query failed");
    return Find(letter).Type;
  }
  std::optional<std::string> DosDeviceTarget(char letter) override {
    if (ThrowOnQuery) throw std::runtime_error("device table query failed");
    return Find(letter).Device;
  }
  bool CanEnterRoot(char letter) override { return Find(letter).RootOpens; }
  bool StartSubst(const std::string& arguments) override {
    // Recorded before anything can fail, so tests can count an attempt that threw or did not
    // start.
    Commands.push_back(arguments);
    if (ThrowOnStart) throw std::runtime_error("shell failed");
    if (!StartWorks) return false;
    // Arguments that no test announced still count as started but change nothing, so a wrongly
    // built command shows up as a wait that runs out.
    const auto effect = OnCommand.find(arguments);
    // Queued even for a delay of 0, so a mapping is seen at the first look after a Sleep and not
    // directly after the start.
    if (effect != OnCommand.end()) Pending.push_back({Now + effect->second.AfterMilliseconds, effect->second});
    return true;
  }
  void Sleep(uint32_t milliseconds) override {
    Now += milliseconds;
    for (auto it = Pending.begin(); it != Pending.end();) {
      // An effect due exactly now is applied: one due at 5000 is in place when the clock reads
      // 5000, one due at 5001 is not.
      if (it->first > Now) {
        ++it;
        continue;
      }
      if (it->second.Drive) {
        Drives[it->second.Letter] = *it->second.Drive;
      } else {
        Drives.erase(it->second.Letter);
      }
      // erase hands back the entry after the removed one, so the iterator must not be advanced
      // again here.
      it = Pending.erase(it);
    }
  }

  std::map<char, FakeDrive> Drives;
  std::map<std::string, SubstEffect> OnCommand;
  std::vector<std::string> Commands;
  bool StartWorks = true;
  bool ThrowOnStart = false;
  bool ThrowOnQuery = false;
  uint32_t Now = 0;

private:
  // The queries share this look-up, so a letter that was not raised to upper case fails the test
  // whichever of them it reaches. A letter missing from the table gets the answers of a default
  // FakeDrive.
  FakeDrive Find(char letter) {
    // The platform is only ever asked about upper-case drive letters.
    if (letter < 'A' || letter > 'Z') ADD_FAILURE() << "platform asked about character " << int(letter);
    const auto it = Drives.find(letter);
    return it == Drives.end() ? FakeDrive{} : it->second;
  }

  // The due time on the fake clock, with the effect to apply then.
  std::vector<std::pair<uint32_t, SubstEffect>> Pending;
};

TEST(QueryDriveTarget, ReadsTheFirstNameOfTheDeviceTable) {
  struct Case {
    std::optional<std::string> answer;
    std::string target;
    bool isSubst;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "", false},
      {""s, "", false},
      {"\\Device\\HarddiskVolume2\0\0"s, "\\Device\\HarddiskVolume2", false},
      {"\\??\\C:\\Kvela\\BIN\\deep\0\0"s, "C:\\Kvela\\BIN\\deep", true},
      {"\\??\\ C:\\padded \t\0\0"s, "C:\\padded", true},
      {"\\??\\\0\0"s, "", true},
      {"\\??\\C:\\first\0\\??\\D:\\second\0\0"s, "C:\\first", true},
      {"\\Device\\Other\0\\??\\D:\\second\0\0"s, "\\Device\\Other", false},
      // A "\??\" inside another device's name is no folder mapping and no prefix to remove.
      {"\\Device\\Odd\\??\\name\0\0"s, "\\Device\\Odd\\??\\name", false},
  };
  for (const Case& c : cases) {
    FakeDriveSystem drives;
    // Stored under F but asked for as f: the letter has to be raised before it reaches the
    // platform.
    drives.Drives['F'] = {3, c.answer, true};
    const TDriveTarget target = QueryDriveTarget(drives, 'f');
    EXPECT_EQ(target.Target, c.target) << c.answer.value_or("(nothing)");
    EXPECT_EQ(target.IsSubst, c.isSubst) << c.answer.value_or("(nothing)");
  }
}

TEST(DriveKind, SubstituteDrivesAreAKindOfTheirOwn) {
  struct Case {
    FakeDrive drive;
    uint32_t kind;
  };
  const std::vector<Case> cases = {
      {FakeDrive{}, DriveKindNone},
      {{0, std::nullopt, false}, DriveKindNone},
      {{2, "\\Device\\Harddisk1\\DP(1)0-0+5\0\0"s, true}, DriveKindRemovable},
      {Fixed(), DriveKindFixed},
      {Network(), DriveKindNetwork},
      {CdDvd(), DriveKindCdDvd},
      {{6, "\\Device\\Ramdisk\0\0"s, true}, DriveKindRamDisk},
      {Subst("C:\\Kvela"), DriveKindSubst},
      {{6, "\\??\\R:\\temp\0\0"s, true}, DriveKindSubst},
      // Only fixed and RAM disks can be mappings; an empty mapping is none.
      {{4, "\\??\\UNC\\srv\\share\0\0"s, true}, DriveKindNetwork},
      {{3, "\\??\\  \0\0"s, true}, DriveKindFixed},
      {{3, std::nullopt, true}, DriveKindFixed},
  };
  for (const Case& c : cases) {
    FakeDriveSystem drives;
    drives.Drives['G'] = c.drive;
    EXPECT_EQ(DriveKind(drives, 'G'), c.kind) << "type " << c.drive.Type;
    EXPECT_EQ(DriveKind(drives, 'g'), c.kind) << "type " << c.drive.Type;
  }
}

TEST(DriveKind, CharactersThatAreNoDriveLettersAreNotInUse) {
  FakeDriveSystem drives;
  // With every letter in use, a character wrongly turned into a letter would find a drive. '@',
  // '[', '`' and '{' lie just outside A to Z and a to z, and '\x8A' is negative where char is
  // signed.
  for (char c = 'A'; c <= 'Z'; ++c) drives.Drives[c] = Fixed();
  for (const char c : {'\0', '1', ':', '"', '\\', '@', '[', '`', '{', '\x8A'}) {
    EXPECT_EQ(DriveKind(drives, c), DriveKindNone) << int(c);
    EXPECT_FALSE(CanOpenDriveRoot(drives, c)) << int(c);
    EXPECT_EQ(QueryDriveTarget(drives, c).Target, "") << int(c);
  }
}

TEST(SubstMapArguments, QuotesTheFolderAsOneArgumentOrRefusesIt) {
  struct Case {
    char letter;
    std::string folder;
    std::optional<std::string> arguments;
  };
  // Only backslashes directly before the closing quote are doubled: one becomes two, two become
  // four, and those inside the path stay single. Bytes above 127 must pass unchanged, although a
  // signed char makes them look smaller than a control character.
  const std::vector<Case> cases = {
      {'G', "C:\\data\\deep", "G: \"C:\\data\\deep\""},
      {'g', "C:\\data\\deep", "G: \"C:\\data\\deep\""},
      {'G', "C:\\Program Files\\Kvela & co", "G: \"C:\\Program Files\\Kvela & co\""},
      {'G', "C:\\data %PATH% ^|>", "G: \"C:\\data %PATH% ^|>\""},
      {'G', "C:\\\xC8\xED\xF2\xE8", "G: \"C:\\\xC8\xED\xF2\xE8\""},
      // Backslashes before the closing quote would escape it.
      {'G', "C:\\", "G: \"C:\\\\\""},
      {'G', "\\\\?\\C:\\long\\\\", "G: \"\\\\?\\C:\\long\\\\\\\\\""},
      {'G', "\\\\?\\C:\\long", "G: \"\\\\?\\C:\\long\""},
      // No folder name holds these; each could end or cut the argument.
      {'G', "C:\\a\"b", std::nullopt},
      {'G', "C:\\x\" & del /q C:\\*", std::nullopt},
      {'G', "C:\\data\"", std::nullopt},
      {'G', "C:\\a\nb", std::nullopt},
      {'G', "C:\\a\tb", std::nullopt},
      {'G', "C:\\a\0b"s, std::nullopt},
      {'G', "", std::nullopt},
      // subst would take it for its delete switch.
      {'G', "/d", std::nullopt},
      {'G', "/D", std::nullopt},
      {'1', "C:\\data", std::nullopt},
      {'"', "C:\\data", std::nullopt},
      {'\0', "C:\\data", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubstMapArguments(c.letter, c.folder), c.arguments) << c.letter << " " << c.folder;
  }
}

// A character that is no letter gives no arguments at all, so '&' cannot get into a command line.
TEST(SubstRemoveArguments, NameTheLetterAndTheDeleteSwitch) {
  EXPECT_EQ(SubstRemoveArguments('F'), "F: /d");
  EXPECT_EQ(SubstRemoveArguments('z'), "Z: /d");
  EXPECT_EQ(SubstRemoveArguments('\0'), std::nullopt);
  EXPECT_EQ(SubstRemoveArguments('&'), std::nullopt);
}

// Drives C and D fixed, a network drive on F; E, G and every later letter free.
class SubstFixture : public ::testing::Test {
protected:
  SubstFixture() {
    drives.Drives['C'] = Fixed();
    drives.Drives['D'] = Fixed();
    // F is looked at first and is taken, which makes G the letter the tests below expect.
    drives.Drives['F'] = Network();
  }
  // The subst command for this mapping brings the letter up after the given time.
  void SubstMapsAfter(char letter, const std::string& target, uint32_t milliseconds) {
    // The key is built by the function under test, so the folder must be one that it accepts. The
    // literal command texts in other tests are what pin the quoting itself.
    drives.OnCommand[*SubstMapArguments(letter, target)] = {letter, Subst(target), milliseconds};
  }

  FakeDriveSystem drives;
  const std::string folder = "C:\\Kvela\\BIN\\a very long folder";
};

TEST_F(SubstFixture, CreateSubstMapsTheFirstFreeLetterFromFAndWaitsUntilItIsUp) {
  // The looks at 500 and 1000 come too early for a mapping due at 1200; the one at 1500 finds it.
  SubstMapsAfter('G', folder, 1200);
  EXPECT_EQ(CreateSubst(drives, folder), 'G');
  EXPECT_EQ(drives.Commands, std::vector<std::string>{"G: \"" + folder + "\""});
  // Ready at the third look, and not waited for any longer.
  EXPECT_EQ(drives.Now, 1500u);
  EXPECT_EQ(DriveKind(drives, 'G'), DriveKindSubst);
}

TEST_F(SubstFixture, CreateSubstWithEveryLetterFromFInUseStartsNothing) {
  // Odd character codes such as G get a CD drive and even ones such as H a mapping, so both kinds
  // must count as in use. E is still free, and the empty result shows that letters before F are
  // not taken.
  for (char c = 'G'; c <= 'Z'; ++c) drives.Drives[c] = c % 2 == 0 ? Subst("C:\\x") : CdDvd();
  EXPECT_EQ(CreateSubst(drives, folder), '\0');
  EXPECT_TRUE(drives.Commands.empty());
  EXPECT_EQ(drives.Now, 0u);
}

TEST_F(SubstFixture, CreateSubstTriesOnlyOneLetterAndGivesUpAfterFiveSeconds) {
  // One millisecond too late for the last look at 5000. H is free as well, but the single command
  // shows that it is not tried next.
  SubstMapsAfter('G', folder, 5001);
  EXPECT_EQ(CreateSubst(drives, folder), '\0');
  EXPECT_EQ(drives.Commands.size(), 1u);
  EXPECT_EQ(drives.Now, 5000u);
}

TEST_F(SubstFixture, CreateSubstTakesTheMappingThatComesUpAtTheLastLook) {
  SubstMapsAfter('G', folder, 5000);
  EXPECT_EQ(CreateSubst(drives, folder), 'G');
  EXPECT_EQ(drives.Now, 5000u);
}

TEST_F(SubstFixture, ALetterOfUnknownTypeWhoseRootOpensIsNotMapped) {
  // DriveKind calls type 0 not in use, so G is still picked as the free letter. The check of its
  // root then stops RunSubst before any command, and CreateSubst does not go on to H.
  drives.Drives['G'] = {0, std::nullopt, true};
  SubstMapsAfter('G', folder, 0);
  EXPECT_FALSE(RunSubst(drives, 'G', folder));
  EXPECT_EQ(CreateSubst(drives, folder), '\0');
  EXPECT_TRUE(drives.Commands.empty());
  EXPECT_EQ(drives.Now, 0u);
}

TEST_F(SubstFixture, RunSubstCountsARootThatOpensAsReadyWhenTheTypeQueryDoesNotSeeIt) {
  // Type 1 alone would mean no drive. The root that opens and the table entry for the folder
  // together make H ready, at the look at 1000.
  drives.OnCommand["H: \"" + folder + "\""] = {'H', FakeDrive{1, "\\??\\" + folder + "\0\0"s, true}, 700};
  EXPECT_TRUE(RunSubst(drives, 'h', folder));
  EXPECT_EQ(drives.Now, 1000u);
}

// The letter is used for copies only once the device table shows it mapping our folder: a letter
// that someone else took meanwhile, as another folder's mapping or as a drive of its own, would
// receive files meant for the local copy.
TEST_F(SubstFixture, RunSubstWaitsForTheLetterToMapOurFolder) {
  struct Case {
    const char* name;
    FakeDrive comesUp;
    bool ready;
  };
  const Case cases[] = {
      {"our folder", Subst(folder), true},
      {"our folder in other letters, with a trailing backslash", Subst("c:\\KVELA\\bin\\A Very Long Folder\\"), true},
      {"another folder", Subst("C:\\Kvela\\BIN"), false},
      {"a folder inside ours", Subst(folder + "\\sub"), false},
      {"a network drive", Network(), false},
      {"a fixed disk", Fixed(), false},
      {"a root that opens, nothing in the table", FakeDrive{0, std::nullopt, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDriveSystem fresh;
    fresh.OnCommand[*SubstMapArguments('G', folder)] = {'G', c.comesUp, 300};
    EXPECT_EQ(RunSubst(fresh, 'G', folder), c.ready);
    // A mapping due at 300 is seen at the look at 500. A letter that shows something else does not
    // end the wait early: the looks go on to 5000.
    EXPECT_EQ(fresh.Now, c.ready ? 500u : 5000u);
  }
}

TEST(SubstMapsFolder, LongPathAndShareSpellingsOfOneFolder) {
  struct Case {
    std::string tableTarget;
    bool isSubst;
    std::string folder;
    bool maps;
  };
  // Both sides are brought to one spelling before they are compared: "UNC\srv" in the table is
  // "\\srv" in a path, and a "\\?\" prefix or a trailing backslash does not count. Letter case is
  // ignored for bytes above 127 too. The whole path must match, so a parent folder is not enough.
  const Case cases[] = {
      {"C:\\Kvela\\BIN", true, "C:\\Kvela\\BIN", true},
      {"C:\\Kvela\\BIN", true, "\\\\?\\C:\\Kvela\\BIN\\", true},
      {"C:\\Kvela\\BIN", true, "C:/Kvela/BIN", true},
      {"C:\\\xC8\x65sk\xE1", true, "c:\\\xE8\x65sk\xC1", true},
      {"UNC\\srv\\kvela\\deep", true, "\\\\srv\\kvela\\deep", true},
      {"UNC\\srv\\kvela\\deep", true, "\\\\?\\UNC\\srv\\kvela\\deep", true},
      {"C:\\", true, "C:\\", true},
      {"C:\\Kvela\\BIN", false, "C:\\Kvela\\BIN", false},
      {"C:\\Kvela\\BIN2", true, "C:\\Kvela\\BIN", false},
      {"C:\\Kvela", true, "C:\\Kvela\\BIN", false},
      {"", true, "", false},
      {"UNC\\srv\\kvela", true, "\\\\srv\\kvela\\deep", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubstMapsFolder({c.tableTarget, c.isSubst}, c.folder), c.maps) << c.tableTarget << " / " << c.folder;
  }
}

TEST_F(SubstFixture, RunSubstStartsNothingForAFolderItCannotHandOverSafely) {
  // The quote would close the folder argument and leave the rest to the shell as a second command.
  // The refusal comes before the start, so there is neither a command nor a wait.
  const std::string hostile = "C:\\x\" & rd /s /q C:\\";
  EXPECT_FALSE(RunSubst(drives, 'G', hostile));
  EXPECT_EQ(CreateSubst(drives, hostile), '\0');
  EXPECT_TRUE(drives.Commands.empty());
  EXPECT_EQ(drives.Now, 0u);
}

TEST_F(SubstFixture, RunSubstDoesNotWaitForACommandTheShellDidNotStart) {
  SubstMapsAfter('G', folder, 0);
  // The attempt is recorded, but StartSubst returns false and queues nothing. The clock at 0 shows
  // that RunSubst did not sleep even once.
  drives.StartWorks = false;
  EXPECT_FALSE(RunSubst(drives, 'G', folder));
  EXPECT_EQ(drives.Commands.size(), 1u);
  EXPECT_EQ(drives.Now, 0u);
}

TEST_F(SubstFixture, ErrorsOnTheWayGiveNoLetter) {
  SubstMapsAfter('G', folder, 0);
  drives.ThrowOnStart = true;
  EXPECT_EQ(CreateSubst(drives, folder), '\0');
  EXPECT_FALSE(RunSubst(drives, 'G', folder));
  EXPECT_FALSE(RemoveSubst(drives, 'G'));
  // Switched off so that the next failures come from the queries alone. Exceptions of either kind
  // must end as an empty letter or false and not reach the caller.
  drives.ThrowOnStart = false;
  drives.ThrowOnQuery = true;
  EXPECT_EQ(CreateSubst(drives, folder), '\0');
  EXPECT_FALSE(RunSubst(drives, 'G', folder));
}

TEST_F(SubstFixture, RemoveSubstFreesTheLetterAgain) {
  SubstMapsAfter('G', folder, 0);
  ASSERT_EQ(CreateSubst(drives, folder), 'G');
  // The mapping came up at 500, so the removal is due at 1300. The look at 1000 still sees the
  // drive and the one at 1500 does not, which makes 1000 ms since the start.
  drives.OnCommand["G: /d"] = {'G', std::nullopt, 800};
  const uint32_t start = drives.Now;
  EXPECT_TRUE(RemoveSubst(drives, 'g'));
  EXPECT_EQ(drives.Commands.back(), "G: /d");
  EXPECT_EQ(drives.Now - start, 1000u);
  EXPECT_EQ(DriveKind(drives, 'G'), DriveKindNone);
}

TEST_F(SubstFixture, RemoveSubstReportsAMappingThatStays) {
  // No effect is entered for "G: /d", so the command starts but the drive stays. RemoveSubst
  // judges by the drive table and not by the successful start.
  drives.Drives['G'] = Subst(folder);
  EXPECT_FALSE(RemoveSubst(drives, 'G'));
  EXPECT_EQ(drives.Commands, std::vector<std::string>{"G: /d"});
  EXPECT_EQ(drives.Now, 5000u);
  EXPECT_EQ(DriveKind(drives, 'G'), DriveKindSubst);

  drives.Commands.clear();
  EXPECT_FALSE(RemoveSubst(drives, '\0'));
  EXPECT_TRUE(drives.Commands.empty());
}

TEST(ListDrives, LettersInUseAndOneDescriptionLineEach) {
  FakeDriveSystem drives;
  drives.Drives['C'] = Fixed();
  drives.Drives['D'] = CdDvd();
  drives.Drives['F'] = Subst("C:\\Kvela\\BIN");
  // The old entry must be gone afterwards: the list is replaced, not added to.
  std::vector<std::string> lines = {"left over"};
  EXPECT_EQ(ListDrives(drives, &lines), "CDF");
  EXPECT_EQ(lines, (std::vector<std::string>{"C:\\   HDD", "D:\\   CD/DVD", "F:\\   SUBST"}));
  EXPECT_EQ(ListDrives(drives), "CDF");
}

TEST(ListDrives, EveryKindFromCToZ) {
  FakeDriveSystem drives;
  // A and B are in use but lie before C, so they are left out. K has type 0 and counts as not in
  // use even though its root opens. M has a type without a name of its own: it is listed, with
  // nothing after the blanks.
  drives.Drives['A'] = {2, std::nullopt, true};
  drives.Drives['B'] = Fixed();
  drives.Drives['E'] = {2, std::nullopt, true};
  drives.Drives['G'] = Network();
  drives.Drives['H'] = {6, std::nullopt, true};
  drives.Drives['K'] = {0, std::nullopt, true};
  drives.Drives['M'] = {7, std::nullopt, true};
  drives.Drives['Z'] = Fixed();
  std::vector<std::string> lines;
  EXPECT_EQ(ListDrives(drives, &lines), "EGHMZ");
  EXPECT_EQ(lines, (std::vector<std::string>{"E:\\   USB", "G:\\   LAN", "H:\\   RAM", "M:\\   ", "Z:\\   HDD"}));
}

}  // namespace
