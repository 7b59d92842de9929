// The start trace the benchmark reads: nothing without its variable, and with it whole lines appended
// from several threads and several starts, each with the moment, the wall-clock time and the CPU times.
#include "client/start/win/file_start_trace.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t kVariable[] = L"KVELA_START_TRACE";

// Sets the variable for one test and removes it, and the trace file, afterwards.
class StartTraceTest : public testing::Test {
protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    path_ = std::wstring(folder) + L"kvela-start-trace-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    DeleteFileW(path_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(kVariable, nullptr);
    DeleteFileW(path_.c_str());
  }

  std::vector<std::string> Lines() const {
    std::ifstream in{std::filesystem::path(path_)};
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::wstring path_;
};

TEST_F(StartTraceTest, WithoutTheVariableOrWithAFileThatCannotBeOpenedThereIsNoTrace) {
  struct Case {
    const wchar_t* value;  // null: the variable is not set
  };
  for (const Case& c : {Case{nullptr}, Case{L""}, Case{L"Z:\\no such folder\\kvela\\trace.txt"}}) {
    ASSERT_TRUE(SetEnvironmentVariableW(kVariable, c.value) || c.value == nullptr);
    TFileStartTrace trace;
    EXPECT_EQ(trace.IfAsked(), nullptr) << (c.value ? std::wstring(c.value).size() : 0);
  }
}

TEST_F(StartTraceTest, LinesOfTwoThreadsAndTwoStartsStayWholeAndInOrder) {
  ASSERT_TRUE(SetEnvironmentVariableW(kVariable, path_.c_str()));
  constexpr int kMarks = 300;
  {
    TFileStartTrace earlier;
    ASSERT_NE(earlier.IfAsked(), nullptr);
    MarkStart(earlier.IfAsked(), "earlier");
  }
  TFileStartTrace trace;
  IStartTrace* const asked = trace.IfAsked();
  ASSERT_NE(asked, nullptr);
  std::thread other([asked] {
    for (int i = 0; i < kMarks; ++i) asked->Mark("other");
  });
  for (int i = 0; i < kMarks; ++i) asked->Mark("main");
  other.join();

  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u + 2 * kMarks);
  EXPECT_EQ(lines.front().substr(0, 8), "earlier ");
  std::map<std::string, int> counts;
  std::map<std::string, unsigned long long> lastWall, lastThreadCpu;
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string moment, rest;
    unsigned long long wall = 0, processCpu = 0, threadCpu = 0;
    ASSERT_TRUE(fields >> moment >> wall >> processCpu >> threadCpu) << line;
    EXPECT_FALSE(fields >> rest) << line;
    // Microseconds since 1970: after 2020, before 2100.
    EXPECT_GT(wall, 1577836800ULL * 1000000) << line;
    EXPECT_LT(wall, 4102444800ULL * 1000000) << line;
    EXPECT_LE(threadCpu, processCpu) << line;
    // Each thread's times only grow.
    EXPECT_GE(wall, lastWall[moment]) << line;
    EXPECT_GE(threadCpu, lastThreadCpu[moment]) << line;
    lastWall[moment] = wall;
    lastThreadCpu[moment] = threadCpu;
    ++counts[moment];
  }
  EXPECT_EQ(counts, (std::map<std::string, int>{{"earlier", 1}, {"main", kMarks}, {"other", kMarks}}));
}

}  // namespace
