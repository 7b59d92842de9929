/*
 * Exercises WriteUpdateLog against an in-memory client environment, so the clock, the log's bytes
 * and its storage failures are all set by the test. Each test seeds or omits the log, makes the
 * call, then reads the file back. Tests that leave the clock alone expect the fake's own time,
 * 15.12.2026 09:30:05, in the new line.
 */
#include <gtest/gtest.h>

#include "client/core/update_log.h"
#include "fake_client_environment.h"
#include "text/text_lines.h"

namespace {

const std::string Log = "C:\\Kvela\\KvelaClient.log";

// The width leaves out the CR LF, so each line takes width + 2 bytes; a prefix longer than the
// width would be cut.
std::string NumberedLines(int count, size_t width) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line.resize(width, 'x');
    text += line + "\r\n";
  }
  return text;
}

TEST(UpdateLogTest, AppendsDatedLinesBesideTheProgram) {
  FakeClientEnvironment env;
  env.now = TLocalTime{2026, 1, 2, 3, 4, 5, 999};
  WriteUpdateLog(env, "Daily Update: \"\" <> \"2026-01-02\"");
  env.now.Second = 6;
  // The literal is split before the "e" because a hex escape would otherwise take that letter as
  // another digit.
  WriteUpdateLog(env, "P\xF8\xEDli\x9A \x9Elu\x9D" "e");  // cp1250 text goes in unchanged
  EXPECT_EQ(env.FileText(Log),
            "02.01.2026 03:04:05 | Daily Update: \"\" <> \"2026-01-02\"\r\n"
            "02.01.2026 03:04:06 | P\xF8\xEDli\x9A \x9Elu\x9D" "e\r\n");
}

TEST(UpdateLogTest, LogAboveTenMebibytesLosesItsOlderHalf) {
  FakeClientEnvironment env;
  // 1,001 lines of 10,473 bytes plus CR LF: 10,485,475 bytes... padded to just above the limit.
  std::string text = NumberedLines(1001, 10473);
  // Padding goes in before the final CR LF, so the text still ends in a line break and "new" gets
  // its own line.
  text.insert(text.size() - 2, std::string(UpdateLogLimit + 1 - static_cast<long long>(text.size()), 'y'));
  ASSERT_EQ(static_cast<long long>(text.size()), UpdateLogLimit + 1);
  env.PutFile(Log, text);

  WriteUpdateLog(env, "new");
  const std::vector<std::string> lines = SplitLines(env.FileText(Log));
  // Of 1001 lines the first 500 go; 501 remain, and the new one makes 502.
  ASSERT_EQ(lines.size(), 502u);
  EXPECT_EQ(lines.front().substr(0, 9), "line 501 ");
  EXPECT_EQ(lines.back(), "15.12.2026 09:30:05 | new");
}

TEST(UpdateLogTest, LogAtTheLimitIsKeptWhole) {
  FakeClientEnvironment env;
  std::string text = NumberedLines(10, 100);
  // The filler follows the last CR LF, leaving the final line unterminated, so only sizes are
  // compared.
  text.append(static_cast<size_t>(UpdateLogLimit) - text.size(), 'z');
  env.PutFile(Log, text);
  WriteUpdateLog(env, "new");
  EXPECT_EQ(env.FileText(Log).size(), text.size() + std::string("15.12.2026 09:30:05 | new\r\n").size());
}

TEST(UpdateLogTest, FailuresLeaveTheLogAndReportNothing) {
  // A log above the limit whose halving cannot load or cannot save: the log stays whole and the line
  // is still appended.
  const std::string big = NumberedLines(1100, 10000);  // 11 MB
  ASSERT_GT(static_cast<long long>(big.size()), UpdateLogLimit);
  const std::string appended = "15.12.2026 09:30:05 | new\r\n";
  const struct {
    const char* name;
    void (*arrange)(MemoryFileStore&);
  } cases[] = {
      {"cannot load", [](MemoryFileStore& store) { store.LockedPaths.insert(Log); }},
      {"cannot save", [](MemoryFileStore& store) { store.FailReplace = true; }},
      {"size unknown", [](MemoryFileStore& store) { store.UnreadablePaths.insert(Log); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClientEnvironment env;
    env.PutFile(Log, big);
    c.arrange(env.store);
    WriteUpdateLog(env, "new");
    const std::string after = env.FileText(Log);
    EXPECT_EQ(after.size(), big.size() + appended.size());
    // A plain truth check keeps a failure from printing two 11 MB strings.
    EXPECT_TRUE(after == big + appended) << "the log was changed";
  }

  FakeClientEnvironment locked;
  locked.PutFile(Log, "old\r\n");
  // Here the append itself fails, and the call must still return normally.
  locked.store.FailWrites = true;
  WriteUpdateLog(locked, "new");
  EXPECT_EQ(locked.FileText(Log), "old\r\n");
}

}  // namespace
