/*
 * Finds the processes that hold a file by asking the Restart Manager in one short session. Find
 * registers the path, ReadProcessList repeats the list call until its array is large enough, and
 * the entries are copied out as process id and name. The session guard ends the session on every
 * return, failures included.
 */
#include "fs/win/restart_manager_holders.h"

#include <cwchar>

#include "base/win/handles.h"

namespace {

// A Restart Manager session. Its handle is a number the system hands out from 0, so "none" is a
// value no session has; a session left open counts against the few each user may have at once.
struct TRestartSessionTraits {
  using THandle = DWORD;
  static THandle None() noexcept { return static_cast<DWORD>(-1); }
  static bool Valid(THandle session) noexcept { return session != None(); }
  static bool Release(THandle session) noexcept { return RmEndSession(session) == ERROR_SUCCESS; }
};
using TRestartSession = TWinHandle<TRestartSessionTraits>;

TRestartSession StartSession() {
  DWORD session = TRestartSessionTraits::None();
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (RmStartSession(&session, 0, key) != ERROR_SUCCESS) return TRestartSession();
  return TRestartSession(session);
}

}  // namespace

DWORD ReadProcessList(const TProcessListCall& call, std::vector<RM_PROCESS_INFO>& list) {
  list.clear();
  DWORD result = ERROR_MORE_DATA;
  for (int attempt = 0; attempt < ProcessListAttempts && result == ERROR_MORE_DATA; ++attempt) {
    UINT needed = 0;
    UINT count = static_cast<UINT>(list.size());
    DWORD reasons = RmRebootReasonNone;
    result = call(&needed, &count, list.empty() ? nullptr : list.data(), &reasons);
    if (result == ERROR_SUCCESS) {
      // The call may fill fewer entries than it had room for, as when a holder exits between two
      // calls; the zeroed tail would otherwise read as process 0.
      list.resize(count < list.size() ? count : list.size());
      return result;
    }
    // With three holders the first call has room 0 and needs 3, so the second passes room 3; a
    // fourth holder arriving between them costs one more round.
    if (result == ERROR_MORE_DATA) list.resize(needed);
  }
  list.clear();
  return result;
}

bool TRestartManagerHolders::Find(const std::wstring& path, std::vector<TFileHolder>& holders) {
  holders.clear();
  const TRestartSession session = StartSession();
  if (!session) return false;
  LPCWSTR files[] = {path.c_str()};
  if (RmRegisterResources(session.get(), 1, files, 0, nullptr, 0, nullptr) != ERROR_SUCCESS) return false;
  std::vector<RM_PROCESS_INFO> list;
  const DWORD result = ReadProcessList(
      [&session](UINT* needed, UINT* count, RM_PROCESS_INFO* apps, DWORD* reasons) {
        return RmGetList(session.get(), needed, count, apps, reasons);
      },
      list);
  if (result != ERROR_SUCCESS) return false;
  for (const RM_PROCESS_INFO& app : list) {
    // The count stops at the end of the array even when no terminator is found.
    const std::size_t nameLength = wcsnlen(app.strAppName, CCH_RM_MAX_APP_NAME + 1);
    holders.push_back({app.Process.dwProcessId, std::wstring(app.strAppName, nameLength)});
  }
  return true;
}
