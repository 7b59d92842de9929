// The batch file KvelaClient.cmd byte for byte, its start lines, and values that must not turn into
// commands of their own.
#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

#include "client/install/start_lines.h"

namespace {

// Stands in for the machine's current folders, so relative paths resolve the same wherever the
// test runs. The builder needs them to turn a relative path into a drive and a folder before it
// can write the drive and CD lines.
class FakeFolders : public ICurrentFolders {
public:
  // A test may overwrite this before the call; the share test puts a UNC folder here to take away
  // the drive letter.
  std::string current = "C:\\Work";
  std::string CurrentFolder() override { return current; }
  // Each drive has a current folder of its own, which a path such as "D:Kvela Client\KvelaGen.exe"
  // refers to. Drive D answers D:\Data, so that path becomes "D:" and "CD \Data\Kvela Client";
  // every other letter answers its root, such as "E:\".
  std::string DriveCurrentFolder(char driveLetter) override {
    if (driveLetter == 'D') return "D:\\Data";
    return std::string(1, driveLetter) + ":\\";
  }
};

struct StartCase {
  const char* name;
  std::string path, arguments;
  bool wait;
  // The lines the call is expected to produce, in order; one entry for a direct start, three for
  // drive, folder and start.
  std::vector<std::string> lines;
};

// A blank in a path on a drive is what splits the start into three lines. CD alone does not change
// the drive, so the drive line must come first, and the start line then needs only the file name.
// A UNC path cannot be the target of CD, so it stays on one line even with a blank.
TEST(BuildStartLines, OneOrThreeLines) {
  // The Czech case splits its literal after \xE8 because a hex escape takes every hex digit that
  // follows; the "e" of "etn" would otherwise become part of it.
  const StartCase cases[] = {
      {"no blank", "C:\\Kvela\\KvelaClient.exe", "/useerrorlevel", true,
       {"start /WAIT C:\\Kvela\\KvelaClient.exe /useerrorlevel"}},
      {"no arguments, no trailing blank", "C:\\Kvela\\BIN\\KvelaGen.exe", "", false,
       {"start C:\\Kvela\\BIN\\KvelaGen.exe"}},
      {"UNC path with a blank stays one line", "\\\\srv\\share\\Kvela Gen\\KvelaGen.exe", "/a", false,
       {"start \\\\srv\\share\\Kvela Gen\\KvelaGen.exe /a"}},
      {"drive path with blanks", "C:\\Program Files\\Kvela\\BIN\\KvelaGen.exe", "/firma x", false,
       {"C:", "CD \\Program Files\\Kvela\\BIN", "start KvelaGen.exe /firma x"}},
      {"waiting three lines", "C:\\Program Files\\Kvela\\KvelaClient.exe", "/edit", true,
       {"C:", "CD \\Program Files\\Kvela", "start /WAIT KvelaClient.exe /edit"}},
      {"relative path joined to the current folder", "Kvela Client\\BIN\\KvelaGen.exe", "", false,
       {"C:", "CD \\Work\\Kvela Client\\BIN", "start KvelaGen.exe"}},
      {"drive-relative path joined to that drive's folder", "D:Kvela Client\\KvelaGen.exe", "", false,
       {"D:", "CD \\Data\\Kvela Client", "start KvelaGen.exe"}},
      {"file in a drive root", "C:\\Kvela Gen.exe", "", false, {"C:", "CD \\", "start Kvela Gen.exe"}},
      {"Czech letters pass unchanged", "C:\\\xDA\xE8" "etn\xED klient\\KvelaGen.exe", "", false,
       {"C:", "CD \\\xDA\xE8" "etn\xED klient", "start KvelaGen.exe"}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFolders folders;
    // The line already present proves that the builder appends to the caller's list and does not
    // clear it.
    std::vector<std::string> lines = {"before"};
    ASSERT_TRUE(BuildStartLines(c.path, c.arguments, c.wait, lines, folders));
    std::vector<std::string> expected = {"before"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, expected);
  }
}

TEST(BuildStartLines, RootedPathOnAShareIsNotSplit) {
  // "\x y" on a UNC current folder has no drive to change to: one line, the path as given.
  FakeFolders folders;
  // With this current folder a path beginning with one backslash belongs to the share, so the
  // blank in "\Kvela Client" must not cause the three-line form.
  folders.current = "\\\\srv\\share\\dir";
  std::vector<std::string> lines;
  ASSERT_TRUE(BuildStartLines("\\Kvela Client\\KvelaGen.exe", "", false, lines, folders));
  EXPECT_EQ(lines, std::vector<std::string>{"start \\Kvela Client\\KvelaGen.exe"});
}

// Outside quotes, the characters & < > | ^ each get a caret so that the command processor reads
// them as text. Inside quotes a caret would itself be text, so they stay bare. A percent sign is
// expanded in both places and is therefore doubled in both: "A & B %x%" in quotes becomes "A & B
// %%x%%", while x^y|z becomes x^^y^|z.
TEST(BuildStartLines, SpecialCharactersStayText) {
  const StartCase cases[] = {
      {"ampersand in a folder", "C:\\A&B\\KvelaGen.exe", "", false, {"start C:\\A^&B\\KvelaGen.exe"}},
      {"folder with blanks, ampersand and percent", "C:\\Kvela & Co 100%\\BIN\\KvelaGen.exe", "", false,
       {"C:", "CD \\Kvela ^& Co 100%%\\BIN", "start KvelaGen.exe"}},
      {"redirection and pipes in a folder", "C:\\a>b<c|d^e\\x.exe", "", false,
       {"start C:\\a^>b^<c^|d^^e\\x.exe"}},
      {"quoted arguments keep their text, percent always doubled", "C:\\K\\KvelaGen.exe",
       "/firma \"A & B %x%\" x^y|z %TEMP%", false,
       {"start C:\\K\\KvelaGen.exe /firma \"A & B %%x%%\" x^^y^|z %%TEMP%%"}},
      {"an unclosed quote runs to the end of the line", "C:\\K\\KvelaGen.exe", "/n \"a & b", false,
       {"start C:\\K\\KvelaGen.exe /n \"a & b"}},
      {"a caret at the end would join the next line", "C:\\K\\KvelaGen.exe", "/x^", false,
       {"start C:\\K\\KvelaGen.exe /x^^"}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFolders folders;
    std::vector<std::string> lines;
    ASSERT_TRUE(BuildStartLines(c.path, c.arguments, c.wait, lines, folders));
    EXPECT_EQ(lines, c.lines);
  }
}

// Some characters cannot be escaped within a batch line: a line break would end it and let the
// rest run as a command. Such a path or argument makes the call return false. One path has a
// blank, so a path that would need the three-line form is refused as well.
TEST(BuildStartLines, RefusesWhatNoLineCanCarry) {
  struct Case {
    const char* name;
    std::string path, arguments;
  };
  const Case cases[] = {
      {"line break in the path", "C:\\K\r\ncalc.exe\r\n\\KvelaGen.exe", ""},
      {"line feed in the path with a blank", "C:\\K x\ncalc\\KvelaGen.exe", ""},
      {"double quote in the path", "\"x\" C:\\K\\KvelaGen.exe", ""},
      {"code 0 in the path", std::string("C:\\K\0x\\KvelaGen.exe", 18), ""},
      {"line break in the arguments", "C:\\K\\KvelaGen.exe", "/a\r\ndel C:\\x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFolders folders;
    // A refused call must leave the list exactly as it was, with no drive or CD line already
    // added.
    std::vector<std::string> lines = {"before"};
    EXPECT_FALSE(BuildStartLines(c.path, c.arguments, false, lines, folders));
    EXPECT_EQ(lines, std::vector<std::string>{"before"});
  }
}

// Every line gets its CR LF, the last one too, so an empty last entry in the list shows up as an
// empty line at the end of the text.
std::string Batch(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The batch file for C:\Kvela, the network folder \\server\kvela and "KvelaGen.exe /firma"; the
// other cases are edits of it.
const std::vector<std::string> kBaseBatch = {
    "@echo off",
    "echo Podpora lokalniho klienta Kvely, v1.0  (c) projekt KvelaClient",
    "echo.",
    "if not exist \"C:\\Kvela\\KvelaClient.exe\" if exist \"C:\\Kvela\\KvelaClient.UPD_OLD\" ren "
    "\"C:\\Kvela\\KvelaClient.UPD_OLD\" KvelaClient.exe",
    "",
    ":START",
    "if not exist \"C:\\Kvela\\KvelaClient.exe\" goto CHYBI",
    "start /WAIT C:\\Kvela\\KvelaClient.exe /useerrorlevel",
    "if errorlevel 3 goto MODE1",
    "if errorlevel 2 goto MODE2",
    "if errorlevel 1 goto MODE1",
    "if not errorlevel 0 goto MODE1",
    "",
    "echo Spoustim Kvelu z lokalniho disku...",
    "echo.",
    "start C:\\Kvela\\BIN\\KvelaGen.exe /firma",
    "goto KONEC",
    "",
    ":MODE1",
    "echo Nelze aktualizovat lokalniho klienta, spoustim Kvelu ze site...",
    "echo.",
    "start \\\\server\\kvela\\KvelaGen.exe /firma",
    "goto KONEC",
    "",
    ":MODE2",
    "start /WAIT C:\\Kvela\\KvelaClient.exe /edit & goto START",
    "",
    ":CHYBI",
    "echo Chybi program lokalniho klienta \"C:\\Kvela\\KvelaClient.exe\".",
    "echo Spustte Kvelu ze site a klienta nainstalujte znovu.",
    "pause",
    "goto KONEC",
    "",
    ":KONEC",
    "",
};

// One line of the base text, which must stand in it exactly once, and the lines in its place.
struct LineEdit {
  std::string line;
  // May hold more than one line, as when one start turns into drive, folder and start.
  std::vector<std::string> replacement;
};

// Works on its own copy, so the shared base text stays intact for the next case. Edits apply in
// order, and each one searches the text as the earlier edits left it.
std::vector<std::string> Edited(std::vector<std::string> lines, const std::vector<LineEdit>& edits) {
  for (const LineEdit& edit : edits) {
    const auto at = std::find(lines.begin(), lines.end(), edit.line);
    // A line that occurs more than once, such as "goto KONEC", would make the place of the edit
    // ambiguous, and a missing one would hide a misspelt edit; both fail the test.
    if (at == lines.end() || std::count(lines.begin(), lines.end(), edit.line) != 1) {
      ADD_FAILURE() << "the base text has not exactly one line " << edit.line;
      continue;
    }
    // Erasing invalidates the found position, so the insertion uses the returned one, which points
    // to the following line or the end. The replacement thus lands where the old line stood.
    const auto next = lines.erase(at);
    lines.insert(next, edit.replacement.begin(), edit.replacement.end());
  }
  return lines;
}

struct BatchCase {
  const char* name;
  TClientBatch batch;
  // Without edits the expected text is the base text itself.
  std::vector<LineEdit> edits;  // of the base text
};

// The second case also shows that empty parameters leave no trailing blank, and that K:\Kvela,
// having none inside it, keeps its start on one line while the local starts are split.
const BatchCase kBatchCases[] = {
    {"local folder without blanks, UNC network folder",
     {"C:\\Kvela", "C:\\Kvela", "\\\\server\\kvela", "KvelaGen.exe", "/firma", "(c) projekt KvelaClient"},
     {}},
    // The local folder as entered, with its trailing backslash; the target is without it. Blanks
    // make each start change into its folder first.
    {"local folder with blanks, no parameters",
     {"C:\\Program Files\\Kvela", "C:\\Program Files\\Kvela\\", "K:\\Kvela", "KvelaGen.exe", "", "Firma s.r.o."},
     {{"echo Podpora lokalniho klienta Kvely, v1.0  (c) projekt KvelaClient",
       {"echo Podpora lokalniho klienta Kvely, v1.0  Firma s.r.o."}},
      {"if not exist \"C:\\Kvela\\KvelaClient.exe\" if exist \"C:\\Kvela\\KvelaClient.UPD_OLD\" ren "
       "\"C:\\Kvela\\KvelaClient.UPD_OLD\" KvelaClient.exe",
       {"if not exist \"C:\\Program Files\\Kvela\\KvelaClient.exe\" if exist "
        "\"C:\\Program Files\\Kvela\\KvelaClient.UPD_OLD\" ren \"C:\\Program Files\\Kvela\\KvelaClient.UPD_OLD\" "
        "KvelaClient.exe"}},
      {"if not exist \"C:\\Kvela\\KvelaClient.exe\" goto CHYBI",
       {"if not exist \"C:\\Program Files\\Kvela\\KvelaClient.exe\" goto CHYBI"}},
      {"start /WAIT C:\\Kvela\\KvelaClient.exe /useerrorlevel",
       {"C:", "CD \\Program Files\\Kvela", "start /WAIT KvelaClient.exe /useerrorlevel"}},
      {"start C:\\Kvela\\BIN\\KvelaGen.exe /firma", {"C:", "CD \\Program Files\\Kvela\\BIN", "start KvelaGen.exe"}},
      {"start \\\\server\\kvela\\KvelaGen.exe /firma", {"start K:\\Kvela\\KvelaGen.exe"}},
      {"start /WAIT C:\\Kvela\\KvelaClient.exe /edit & goto START",
       {"C:", "CD \\Program Files\\Kvela", "start /WAIT KvelaClient.exe /edit & goto START"}},
      {"echo Chybi program lokalniho klienta \"C:\\Kvela\\KvelaClient.exe\".",
       {"echo Chybi program lokalniho klienta \"C:\\Program Files\\Kvela\\KvelaClient.exe\"."}}}},
};

TEST(BuildClientBatch, WholeTextForEachKindOfFolder) {
  for (const BatchCase& c : kBatchCases) {
    SCOPED_TRACE(c.name);
    FakeFolders folders;
    const auto text = BuildClientBatch(c.batch, folders);
    // Must stop the test here, since the next check reads the value.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, Batch(Edited(kBaseBatch, c.edits)));
    // The file ends with the empty last line: ":KONEC", CR LF, CR LF.
    EXPECT_EQ(text->substr(text->size() - 10), ":KONEC\r\n\r\n");
  }
}

// Unlike the other values, a notice with a line break is not refused: CR and LF each become a
// blank, hence the two blanks before "100%%".
TEST(BuildClientBatch, NoticeIsEchoedAsText) {
  FakeFolders folders;
  const auto text =
      BuildClientBatch({"C:\\K", "C:\\K", "K:\\N", "KvelaGen.exe", "", "(c) A & B <web>\r\n100%"}, folders);
  ASSERT_TRUE(text.has_value());
  // The search includes the line ends and the following "echo.", so a notice that spilled into a
  // second line would not match.
  EXPECT_NE(text->find("\r\necho Podpora lokalniho klienta Kvely, v1.0  (c) A ^& B ^<web^>  100%%\r\necho.\r\n"),
            std::string::npos)
      << *text;
}

// The repair line, the check for the program, the way back after the dialog and the message of a
// missing program are the batch file's own commands: a folder's "&" or "%" inside them stays part
// of the name.
TEST(BuildClientBatch, FolderCharactersStayTextInTheLinesAroundTheClient) {
  // The same folder is written in two ways: between quotes as A&B 100%%, and in the unquoted CD
  // line as A^&B 100%%.
  FakeFolders folders;
  const auto text =
      BuildClientBatch({"C:\\A&B 100%", "C:\\A&B 100%", "K:\\N", "KvelaGen.exe", "", ""}, folders);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("\r\nif not exist \"C:\\A&B 100%%\\KvelaClient.exe\" if exist \"C:\\A&B 100%%\\KvelaClient.UPD_OLD\" "
                       "ren \"C:\\A&B 100%%\\KvelaClient.UPD_OLD\" KvelaClient.exe\r\n"),
            std::string::npos)
      << *text;
  EXPECT_NE(text->find("\r\n:START\r\nif not exist \"C:\\A&B 100%%\\KvelaClient.exe\" goto CHYBI\r\n"),
            std::string::npos)
      << *text;
  // The bare & before "goto START" has to remain a command separator, because it brings the user
  // back to the check after the dialog. It belongs on the last of the three lines, after the start
  // that waits.
  EXPECT_NE(text->find("\r\n:MODE2\r\nC:\r\nCD \\A^&B 100%%\r\nstart /WAIT KvelaClient.exe /edit & goto START\r\n\r\n"
                       ":CHYBI\r\necho Chybi program lokalniho klienta \"C:\\A&B 100%%\\KvelaClient.exe\".\r\n"),
            std::string::npos)
      << *text;
}

TEST(BuildClientBatch, NothingWhenAValueCannotBeWrittenSafely) {
  // Each case below copies this valid set and spoils one value, so a refusal can only come from
  // that value.
  const TClientBatch good = {"C:\\K", "C:\\K", "K:\\N", "KvelaGen.exe", "/a", ""};
  struct Case {
    const char* name;
    TClientBatch batch;
    // Empty when every value can be written. A bad target folder is reported as the local folder,
    // like a bad local folder itself.
    std::optional<TBatchValue> uncarried;
  };
  std::vector<Case> cases;
  cases.push_back({"every value fits", good, std::nullopt});
  cases.push_back({"target", good, TBatchValue::LocalDir});
  cases.back().batch.TargetDir = "C:\\K\r\ncalc";
  cases.push_back({"local folder", good, TBatchValue::LocalDir});
  cases.back().batch.LocalDir = "C:\\K\"";
  cases.push_back({"network folder", good, TBatchValue::NetworkDir});
  cases.back().batch.NetworkDir = "K:\\N\ncalc.exe &";
  cases.push_back({"program", good, TBatchValue::Program});
  cases.back().batch.Program = "Kvela\nGen.exe";
  cases.push_back({"parameters", good, TBatchValue::Parameters});
  cases.back().batch.Parameters = "/a\r\ndel *";
  // A quote is refused in a folder, which the batch file puts between quotes of its own, but
  // parameters stand unquoted and may bring theirs.
  cases.push_back({"quote in the parameters is text", good, std::nullopt});
  cases.back().batch.Parameters = "/titul=\"Kvela\"";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFolders folders;
    // The user is told which value kept the file from being written, exactly when it is not.
    EXPECT_EQ(UncarriedBatchValue(c.batch), c.uncarried);
    // The check that names the bad value and the builder must agree, or a refusal would come
    // without a reason or a reason without a refusal.
    EXPECT_EQ(BuildClientBatch(c.batch, folders).has_value(), !c.uncarried.has_value());
  }
}

}  // namespace
