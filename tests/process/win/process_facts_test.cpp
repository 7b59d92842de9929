/*
 * Checks the facts a program learns about itself from Windows: its path, its arguments and
 * switches, and the local time. The arguments are tested by starting this executable again with a
 * chosen command line; the disabled child test writes what it sees to a file whose path arrives in
 * an environment variable, and the parent compares that file once the child has ended.
 */
#include "process/win/process_facts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string.h>
#include <string>

#include "support/win/scratch_folder.h"
#include "support/win/self_child.h"
#include "support/win/test_text.h"
#include "text/win/ansi.h"

namespace {

// Carried outside the command line, so the report path adds nothing to the arguments being
// checked.
constexpr wchar_t kReportVariable[] = L"KVELA_TEST_ARGUMENTS_REPORT";

TEST(ProcessFacts, OwnProgramPathNamesThisProgram) {
  const std::string path = OwnProgramPath();
  const std::string name = "\\primitives_win_tests.exe";
  ASSERT_GT(path.size(), name.size());
  EXPECT_EQ(_stricmp(path.substr(path.size() - name.size()).c_str(), name.c_str()), 0) << path;
  EXPECT_EQ(path[1], ':') << path;
  // The path converted back from the ANSI code page must still name an existing file.
  EXPECT_NE(GetFileAttributesW(AnsiToWide(path).c_str()), INVALID_FILE_ATTRIBUTES) << path;
}

// Not a test of its own: the next test starts this program again to run only this, with arguments
// of its choosing, and reads back what it wrote, one line each.
TEST(ProcessFactsChild, DISABLED_ReportsArguments) {
  wchar_t report[MAX_PATH * 2] = {};
  ASSERT_NE(GetEnvironmentVariableW(kReportVariable, report, MAX_PATH * 2), 0u)
      << "started by ProcessFacts.ArgumentsAndSwitchesOfAStartedProgram";
  std::string text;
  // The brackets let an empty argument show, as "[]".
  for (const std::string& argument : ProgramArguments()) text += "[" + argument + "]\n";
  text += HasSwitch("edit") ? "edit\n" : "no edit\n";
  text += HasSwitch("useerrorlevel") ? "useerrorlevel\n" : "no useerrorlevel\n";
  ASSERT_TRUE(WriteFileBytes(report, text));
}

TEST(ProcessFacts, ArgumentsAndSwitchesOfAStartedProgram) {
  const ScratchFolder scratch;
  const std::wstring report = scratch.Join(L"arguments.txt");
  // "--EDIT" must be found as "edit" despite its case, and U+0158 must come back as the single
  // byte D8.
  const SelfChildResult child =
      RunSelfChild({.Test = L"ProcessFactsChild.DISABLED_ReportsArguments",
                    .Arguments = {L"two words", L"", L"--EDIT", L"\u0158eka", L"a\"quote"},
                    .Environment = {{kReportVariable, report}}},
                   60000);
  ASSERT_TRUE(child.Started) << child.StartError;
  ASSERT_TRUE(child.Ended);
  EXPECT_EQ(child.ExitCode, 0u);
  // The program path is not an argument; quoting is undone; Czech letters arrive in code page 1250.
  EXPECT_EQ(ReadFileBytes(report).value_or("<unreadable>"),
            "[--gtest_also_run_disabled_tests]\n[--gtest_filter=ProcessFactsChild.DISABLED_ReportsArguments]\n"
            "[two words]\n[]\n[--EDIT]\n[\xD8"
            "eka]\n[a\"quote]\nedit\nno useerrorlevel\n");
}

TEST(ProcessFacts, NowFollowsTheLocalClock) {
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const TLocalTime now = LocalNow();
  const std::string date = FormatDateNow("yyyy-mm-dd");
  const std::string time = FormatTimeNow("hh:mm:ss");
  SYSTEMTIME after{};
  GetLocalTime(&after);
  // Seconds of the day fall from 86399 to 0 at midnight, so the bounds below hold only within one
  // day.
  if (before.wDay != after.wDay) GTEST_SKIP() << "ran across midnight";
  EXPECT_EQ(now.Year, before.wYear);
  EXPECT_EQ(now.Month, before.wMonth);
  EXPECT_EQ(now.Day, before.wDay);
  const int beforeSeconds = (before.wHour * 60 + before.wMinute) * 60 + before.wSecond;
  const int afterSeconds = (after.wHour * 60 + after.wMinute) * 60 + after.wSecond;
  const int nowSeconds = (now.Hour * 60 + now.Minute) * 60 + now.Second;
  // Both bounds are inclusive because the readings are whole seconds and can be equal.
  EXPECT_GE(nowSeconds, beforeSeconds);
  EXPECT_LE(nowSeconds, afterSeconds);
  char expectedDate[16];
  snprintf(expectedDate, sizeof expectedDate, "%04d-%02d-%02d", before.wYear, before.wMonth, before.wDay);
  EXPECT_EQ(date, expectedDate);
  // Stops here on a wrong length, since substr(6, 2) throws on a text shorter than 6.
  ASSERT_EQ(time.size(), 8u);
  const int timeSeconds = std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 +
                          std::stoi(time.substr(6, 2));
  EXPECT_GE(timeSeconds, beforeSeconds);
  EXPECT_LE(timeSeconds, afterSeconds);
}

}  // namespace
