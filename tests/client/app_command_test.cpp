#include <gtest/gtest.h>

#include "client/core/app_command.h"

namespace {

struct SplitCase {
  const char* command;
  const char* program;
  const char* parameters;
};

class SplitAppCommandTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitAppCommandTest, SplitsAtExe) {
  const SplitCase& c = GetParam();
  std::string program = "stale", parameters = "stale";
  SplitAppCommand(c.command, program, parameters);
  EXPECT_EQ(program, c.program);
  EXPECT_EQ(parameters, c.parameters);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SplitAppCommandTest,
    testing::Values(SplitCase{"KvelaGen.exe", "KvelaGen.exe", ""},
                    SplitCase{"KvelaGen.exe  /db=firma", "KvelaGen.exe", "/db=firma"},
                    SplitCase{"  KvelaGen.exe /a /b  ", "KvelaGen.exe", "/a /b"},
                    // The character right after ".exe" is skipped whatever it is.
                    SplitCase{"KvelaGen.exe/x", "KvelaGen.exe", "x"},
                    SplitCase{"Sub\\Ucto.exe -p \"C:\\Data dir\"", "Sub\\Ucto.exe", "-p \"C:\\Data dir\""},
                    // The first lower-case ".exe" wins, even inside a longer name.
                    SplitCase{"a.exes.exe p", "a.exe", ".exe p"},
                    // No lower-case ".exe": any letter case is found instead.
                    SplitCase{"KvelaGen.EXE /p", "KvelaGen.EXE", "/p"},
                    // No ".exe" at all: the whole command is the program.
                    SplitCase{"  start.bat /p ", "start.bat /p", ""},
                    SplitCase{"", "", ""}));

}  // namespace
