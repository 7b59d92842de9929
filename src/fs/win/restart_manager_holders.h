#pragma once
// IFileHolders over the Restart Manager: one session per look-up, the file registered as its only
// resource, and the processes that RmGetList names. Wine's Restart Manager answers every call with
// success and names no process, so under Wine every look-up finds nobody.
#include <windows.h>

#include <restartmanager.h>

#include <functional>
#include <vector>

#include "fs/file_holders.h"

class TRestartManagerHolders final : public IFileHolders {
public:
  [[nodiscard]] bool Find(const std::wstring& path, std::vector<TFileHolder>& holders) override;
};

// One RmGetList call on an open session: needed, the array's room (in) and the entries filled (out),
// the array, the reboot reasons.
using TProcessListCall = std::function<DWORD(UINT* needed, UINT* count, RM_PROCESS_INFO* apps, DWORD* reasons)>;

// Asks with no room first, then with the room the previous answer needed, as long as the answer is
// ERROR_MORE_DATA (processes may open the file between two calls), a few times at most. The result
// of the last call; list holds the entries only on ERROR_SUCCESS and is empty otherwise.
[[nodiscard]] DWORD ReadProcessList(const TProcessListCall& call, std::vector<RM_PROCESS_INFO>& list);

// How many times ReadProcessList asks before it gives up on a list that keeps growing.
inline constexpr int ProcessListAttempts = 5;
