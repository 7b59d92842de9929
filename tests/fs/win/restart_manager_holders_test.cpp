#include "fs/win/restart_manager_holders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/win/scratch_folder.h"

namespace {

// One scripted answer of RmGetList: its result, the entries it needs, and (on success) the ids it
// fills in.
struct TAnswer {
  DWORD Result;
  UINT Needed;
  std::vector<DWORD> Filled;
};

// Plays the answers in order, and holds every call to the documented contract: the room passed in
// is the room of the array, and there is an array exactly when there is room.
class ScriptedProcessList {
public:
  explicit ScriptedProcessList(std::vector<TAnswer> answers) : answers_(std::move(answers)) {}

  DWORD operator()(UINT* needed, UINT* count, RM_PROCESS_INFO* apps, DWORD* reasons) {
    EXPECT_NE(needed, nullptr);
    EXPECT_NE(count, nullptr);
    EXPECT_NE(reasons, nullptr);
    EXPECT_EQ(apps == nullptr, *count == 0) << "an array without room, or room without an array";
    Rooms.push_back(*count);
    const TAnswer& answer = answers_.at(std::min(Rooms.size(), answers_.size()) - 1);
    *needed = answer.Needed;
    if (answer.Result == ERROR_SUCCESS) {
      EXPECT_LE(answer.Filled.size(), *count) << "the script fills more than the room";
      for (std::size_t i = 0; i < answer.Filled.size(); ++i) apps[i].Process.dwProcessId = answer.Filled[i];
      *count = static_cast<UINT>(answer.Filled.size());
    }
    return answer.Result;
  }

  std::vector<UINT> Rooms;  // the room of every call, in order

private:
  std::vector<TAnswer> answers_;  // the last one repeats
};

TEST(RestartManagerHolders, ProcessListIsAskedAgainWhileItNeedsMoreRoom) {
  const struct {
    const char* name;
    std::vector<TAnswer> answers;
    DWORD result;
    std::vector<DWORD> ids;
    std::vector<UINT> rooms;
  } cases[] = {
      {"nobody holds the file", {{ERROR_SUCCESS, 0, {}}}, ERROR_SUCCESS, {}, {0}},
      {"two holders", {{ERROR_MORE_DATA, 2, {}}, {ERROR_SUCCESS, 2, {10, 20}}}, ERROR_SUCCESS, {10, 20}, {0, 2}},
      {"a holder came between the calls",
       {{ERROR_MORE_DATA, 1, {}}, {ERROR_MORE_DATA, 3, {}}, {ERROR_SUCCESS, 3, {7, 8, 9}}},
       ERROR_SUCCESS,
       {7, 8, 9},
       {0, 1, 3}},
      {"a holder went between the calls",
       {{ERROR_MORE_DATA, 3, {}}, {ERROR_SUCCESS, 1, {5}}},
       ERROR_SUCCESS,
       {5},
       {0, 3}},
      {"the list keeps growing",
       {{ERROR_MORE_DATA, 1, {}}, {ERROR_MORE_DATA, 2, {}}, {ERROR_MORE_DATA, 3, {}}, {ERROR_MORE_DATA, 4, {}},
        {ERROR_MORE_DATA, 5, {}}, {ERROR_SUCCESS, 5, {1, 2, 3, 4, 5}}},
       ERROR_MORE_DATA,
       {},
       {0, 1, 2, 3, 4}},
      {"the session is gone", {{ERROR_INVALID_HANDLE, 0, {}}}, ERROR_INVALID_HANDLE, {}, {0}},
      {"refused after the first answer", {{ERROR_MORE_DATA, 2, {}}, {ERROR_ACCESS_DENIED, 0, {}}}, ERROR_ACCESS_DENIED,
       {}, {0, 2}},
  };
  static_assert(ProcessListAttempts == 5, "the growing case is scripted for five calls");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedProcessList script(c.answers);
    std::vector<RM_PROCESS_INFO> list(3);  // stale entries must not survive
    EXPECT_EQ(ReadProcessList(std::ref(script), list), c.result);
    std::vector<DWORD> ids;
    for (const RM_PROCESS_INFO& app : list) ids.push_back(app.Process.dwProcessId);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(script.Rooms, c.rooms);
  }
}

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Windows names the process that holds a file open, this one included. Wine's Restart Manager
// accepts the session, the file and the question, and names nobody: there the look-up succeeds
// with no holders, which the log words as "holder not found".
TEST(RestartManagerHolders, FileHeldByThisProcess) {
  ScratchFolder scratch;
  const std::wstring held = scratch.Join(L"dr\u017Een\u00FD.dll");
  const std::wstring unheld = scratch.Join(L"voln\u00FD.dll");
  ASSERT_TRUE(WriteFileBytes(held, "held"));
  ASSERT_TRUE(WriteFileBytes(unheld, "free"));
  const TKernelHandle holder = OpenWithoutSharing(held);
  ASSERT_TRUE(holder);

  TRestartManagerHolders holders;
  const DWORD self = GetCurrentProcessId();
  // Far more look-ups than a user may have sessions open at once: each one ends its session.
  for (int i = 0; i < 80; ++i) {
    SCOPED_TRACE(i);
    std::vector<TFileHolder> found{{1, L"stale"}};
    ASSERT_TRUE(holders.Find(held, found));
    bool listsSelf = false;
    for (const TFileHolder& h : found) listsSelf = listsSelf || h.ProcessId == self;
    if (UnderWine()) {
      EXPECT_TRUE(found.empty());
    } else {
      EXPECT_TRUE(listsSelf) << "this process holds the file";
    }

    found = {{1, L"stale"}};
    ASSERT_TRUE(holders.Find(unheld, found));
    for (const TFileHolder& h : found) EXPECT_NE(h.ProcessId, self) << "nothing here holds the free file";
    if (UnderWine()) {
      EXPECT_TRUE(found.empty());
    }
  }
}

}  // namespace
