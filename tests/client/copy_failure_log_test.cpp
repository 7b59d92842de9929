/*
 * Checks the log lines written for files that could not be copied: their wording, their number and
 * their place in the log. The two fakes stand in for the system's messages and for the look-up of
 * processes that hold a file, and both record what they were asked, so the tests also pin down
 * which questions are put at all. Most tests call CopyFailureLines, which only builds texts; the
 * last one goes through LogCopyFailures and reads the log from a fake client environment.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/mirror/copy_failure_log.h"
#include "fake_client_environment.h"
#include "text/text_lines.h"

namespace {

// The system's messages by code, and code page 1250 for ASCII and the few Czech letters used here;
// records what it was asked.
class FakeSystemText final : public ISystemText {
public:
  std::string ErrorText(uint32_t code) override {
    askedCodes.push_back(code);
    // An unlisted code still gets a text with its number, so a test can tell which code was passed
    // on.
    const auto it = messages.find(code);
    return it == messages.end() ? "error " + std::to_string(code) : it->second;
  }
  std::string Ansi(std::wstring_view text) override {
    static const std::map<wchar_t, char> czech = {{L'\u0159', '\xF8'}, {L'\u00ED', '\xED'}, {L'\u010D', '\xE8'},
                                                  {L'\u00E1', '\xE1'}, {L'\u00DA', '\xDA'}};
    std::string ansi;
    for (const wchar_t c : text) {
      const auto it = czech.find(c);
      // ASCII passes unchanged, the mapped letters become their single byte, and anything else
      // turns into "?".
      ansi += c < 0x80 ? static_cast<char>(c) : it != czech.end() ? it->second : '?';
    }
    return ansi;
  }

  std::map<uint32_t, std::string> messages = {{5, "Access is denied"},
                                              {32, "Sharing violation"},
                                              {33, "Lock violation"},
                                              {112, "Not enough space on the disk"}};
  std::vector<uint32_t> askedCodes;
};

// Holders by path; a path it does not know has none. `fails` makes every look-up fail.
class FakeFileHolders final : public IFileHolders {
public:
  bool Find(const std::wstring& path, std::vector<TFileHolder>& holders) override {
    // Recorded before the failure test, so a look-up that fails still counts as asked.
    askedPaths.push_back(path);
    // Holders left in the caller's vector from an earlier file must not show up under this one.
    holders.clear();
    if (fails) return false;
    const auto it = byPath.find(path);
    if (it != byPath.end()) holders = it->second;
    return true;
  }

  std::map<std::wstring, std::vector<TFileHolder>> byPath;
  bool fails = false;
  std::vector<std::wstring> askedPaths;
};

const std::wstring Dll = L"C:\\Kvela\\BIN\\kvela.dll";

// Only the codes 32 and 33 lead to a holder look-up. An empty answer and a failed look-up are told
// apart in the text: "holder not found" against "holder look-up failed".
TEST(CopyFailureLog, EachFailureNamesItsFileTheSystemsMessageAndForALockWhoHoldsIt) {
  const wchar_t* const dll = L"C:\\Kvela\\BIN\\kvela.dll";
  // The disk-full case registers a holder on purpose: it must be neither asked for nor named. In
  // the two-holder case the expected text is split after \xE8, because a hex escape takes in every
  // hex digit that follows and the "e" of "etn" is one.
  const struct {
    const char* name;
    const wchar_t* path;
    uint32_t error;
    std::vector<TFileHolder> holders;
    bool lookUpFails;
    std::string line;
    bool holdersAsked;
  } cases[] = {
      {"access denied: no holders looked up", dll, 5, {}, false,
       "Copy failed: \"C:\\Kvela\\BIN\\kvela.dll\" <> \"Access is denied\"", false},
      {"disk full", dll, 112, {{4711, L"Kvela"}}, false,
       "Copy failed: \"C:\\Kvela\\BIN\\kvela.dll\" <> \"Not enough space on the disk\"", false},
      {"sharing violation, two holders, one without a name", dll, 32,
       {{4711, L"\u00DA\u010Detn\u00ED"}, {815, L""}}, false,
       "Copy failed: \"C:\\Kvela\\BIN\\kvela.dll\" <> \"Sharing violation\" <> held by \"\xDA\xE8"
       "etn\xED\" (PID 4711), PID 815",
       true},
      {"lock violation, one holder", dll, 33, {{12, L"KvelaGen.exe"}}, false,
       "Copy failed: \"C:\\Kvela\\BIN\\kvela.dll\" <> \"Lock violation\" <> held by \"KvelaGen.exe\" (PID 12)", true},
      {"sharing violation, the holder has let go", dll, 32, {}, false,
       "Copy failed: \"C:\\Kvela\\BIN\\kvela.dll\" <> \"Sharing violation\" <> holder not found", true},
      {"lock violation, look-up fails", dll, 33, {{12, L"KvelaGen.exe"}}, true,
       "Copy failed: \"C:\\Kvela\\BIN\\kvela.dll\" <> \"Lock violation\" <> holder look-up failed", true},
      {"a code without a message", dll, 1234, {}, false,
       "Copy failed: \"C:\\Kvela\\BIN\\kvela.dll\" <> \"error 1234\"", false},
      {"no platform error: the path alone", dll, 0, {}, false, "Copy failed: \"C:\\Kvela\\BIN\\kvela.dll\"", false},
      {"a Czech path in the system's code page", L"C:\\Kvela\\BIN\\P\u0159\u00EDlohy\\\u010D\u00E1ry.txt", 5, {},
       false, "Copy failed: \"C:\\Kvela\\BIN\\P\xF8\xEDlohy\\\xE8\xE1ry.txt\" <> \"Access is denied\"", false},
  };
  // Fresh fakes for each case keep the recorded questions of one case out of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystemText text;
    FakeFileHolders holders;
    holders.byPath[c.path] = c.holders;
    holders.fails = c.lookUpFails;
    EXPECT_EQ(CopyFailureLines({{c.path, c.error}}, text, holders), std::vector<std::string>{c.line});
    // The text alone would not show a needless look-up, so the recorded paths are compared too.
    EXPECT_EQ(holders.askedPaths, c.holdersAsked ? std::vector<std::wstring>{c.path} : std::vector<std::wstring>{});
    // Code 0 stands for no platform error, and then no message may be requested.
    EXPECT_EQ(text.askedCodes, c.error == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.error});
  }
}

// A log entry is one line, so control characters in foreign texts become blanks, one for one:
// "\r\n" gives two blanks, and the "\n" and the "\t" in the holder's name give one each.
TEST(CopyFailureLog, LineBreaksInAMessageOrANameNeverSplitTheLine) {
  FakeSystemText text;
  text.messages[32] = "The process cannot access the file\r\nbecause it is in use";
  FakeFileHolders holders;
  holders.byPath[Dll] = {{7, L"Two\nLines\t"}};
  EXPECT_EQ(CopyFailureLines({{Dll, 32}}, text, holders),
            std::vector<std::string>{"Copy failed: \"C:\\Kvela\\BIN\\kvela.dll\" <> \"The process cannot access the "
                                     "file  because it is in use\" <> held by \"Two Lines \" (PID 7)"});
}

// The files are numbered from 1 and all fail with code 32, so each line that is written costs a
// holder look-up that can be counted.
std::vector<TCopyFailure> SharingViolations(int count) {
  std::vector<TCopyFailure> failures;
  for (int i = 1; i <= count; ++i) failures.push_back({L"C:\\Kvela\\BIN\\f" + std::to_wstring(i) + L".dll", 32});
  return failures;
}

// The cases sit on both sides of the limit: 20 failures give 20 lines and no count, 21 give 20
// lines and a count of 1, and 8000 leave 8000 - 20 = 7980 for the count.
TEST(CopyFailureLog, TheFirstTwentyGetALineEachAndTheRestOneCount) {
  const struct {
    int failures;
    std::size_t fileLines;
    const char* countLine;  // null: none
  } cases[] = {{0, 0, nullptr}, {1, 1, nullptr}, {20, 20, nullptr}, {21, 20, "Copy failed, more files: \"1\""},
               {8000, 20, "Copy failed, more files: \"7980\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failures);
    FakeSystemText text;
    FakeFileHolders holders;
    const std::vector<TCopyFailure> failures = SharingViolations(c.failures);
    const std::vector<std::string> lines = CopyFailureLines(failures, text, holders);
    // Stops the test here on a wrong number of lines, since the loop below indexes up to
    // fileLines.
    ASSERT_EQ(lines.size(), c.fileLines + (c.countLine != nullptr ? 1 : 0));
    for (std::size_t i = 0; i < c.fileLines; ++i) {
      // The list counts from 0 and the file names from 1, hence i + 1. No holders are registered,
      // so each look-up succeeds with an empty answer.
      EXPECT_EQ(lines[i], "Copy failed: \"C:\\Kvela\\BIN\\f" + std::to_string(i + 1) +
                              ".dll\" <> \"Sharing violation\" <> holder not found");
    }
    if (c.countLine != nullptr) {
      EXPECT_EQ(lines.back(), c.countLine);
    }
    // Only the listed files cost a look-up, in their order.
    ASSERT_EQ(holders.askedPaths.size(), c.fileLines);
    // The paths must come in the order of the failures, which shows that the first twenty are
    // listed and not some other twenty.
    for (std::size_t i = 0; i < c.fileLines; ++i) EXPECT_EQ(holders.askedPaths[i], failures[i].Path);
  }
}

TEST(CopyFailureLog, LinesFollowWhatTheLogHeldAndNoFailuresWriteNothing) {
  const std::string log = "C:\\Kvela\\KvelaClient.log";
  FakeSystemText text;
  FakeFileHolders holders;
  holders.byPath[L"C:\\Kvela\\BIN\\b.dll"] = {{99, L"Kvela"}};

  FakeClientEnvironment quiet;
  // The empty list goes to an environment of its own, where a log file could come only from this
  // call.
  LogCopyFailures(quiet, {}, text, holders);
  EXPECT_FALSE(quiet.store.Has(log)) << "a run without failures must not touch the log";

  FakeClientEnvironment env;
  const std::string reason = "15.12.2026 09:30:05 | Daily Update: \"2026-12-14\" <> \"2026-12-15\"\r\n";
  // The log already holds a line before the call, so overwriting it instead of appending would
  // show.
  env.PutFile(log, reason);
  LogCopyFailures(env, {{L"C:\\Kvela\\BIN\\a.dll", 5}, {L"C:\\Kvela\\BIN\\b.dll", 33}}, text, holders);
  // Each failure gets its own time stamp and its own "\r\n". Only the second file, with lock code
  // 33, names a holder, the one registered under its path.
  EXPECT_EQ(env.FileText(log),
            reason +
                "15.12.2026 09:30:05 | Copy failed: \"C:\\Kvela\\BIN\\a.dll\" <> \"Access is denied\"\r\n"
                "15.12.2026 09:30:05 | Copy failed: \"C:\\Kvela\\BIN\\b.dll\" <> \"Lock violation\" <> held by "
                "\"Kvela\" (PID 99)\r\n");
}

}  // namespace
