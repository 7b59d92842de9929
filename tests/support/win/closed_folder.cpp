#include "support/win/closed_folder.h"

#include <windows.h>

#include <utility>

#include "support/win/host_program.h"
#include "base/win/handles.h"

namespace {

// Sets or clears the folder's immutable flag on the host.
bool StartChattr(const wchar_t* flag, const std::string& unixPath) {
  return StartHostProgram("/usr/bin/chattr", L" " + std::wstring(flag) + QuotedHostPath(unixPath));
}

}  // namespace

ClosedFolder::ClosedFolder(std::wstring folder) : folder_(std::move(folder)) {
  const std::string unixPath = UnixPath(folder_);
  if (unixPath.empty() || !StartChattr(L"+i", unixPath)) return;
  unix_ = unixPath;
  // Waited for without making anything in the folder: a probe file made just before the flag lands
  // could no longer be deleted, and would stay in the folder the test looks at.
  (void)AwaitHost([this] { return Frozen(); });
}

ClosedFolder::~ClosedFolder() {
  if (unix_.empty() || !StartChattr(L"-i", unix_)) return;
  (void)AwaitHost([this] { return !RefusesNewFiles(); });
}

bool ClosedFolder::Frozen() const {
  // An immutable folder refuses any change to itself, also setting its time to the one it has.
  const TKernelHandle handle(CreateFileW(folder_.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FILETIME written{};
  if (!handle || !GetFileTime(handle.get(), nullptr, nullptr, &written)) return false;
  return !SetFileTime(handle.get(), nullptr, nullptr, &written);
}

bool ClosedFolder::RefusesNewFiles() const {
  const std::wstring probe = folder_ + L"\\closed-folder-probe.tmp";
  const TKernelHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return !file;
}
