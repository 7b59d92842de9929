/*
 * Steers the SMB server by starting host programs and then polling until their effect shows,
 * because a successful start says nothing about the outcome. Two sources tell the effect: the
 * state the script writes to the rig's server file, and real listings and reads through the UNC
 * path. The constructor needs all three settings, a share that lists and a running server, and
 * keeps the first of these that fails in problem_.
 */
#include "client/smb/smb_share.h"

#include <windows.h>

#include <chrono>
#include <functional>

#include "fs/win/host_file_tools.h"
#include "support/wait.h"
#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"
#include "text/win/ansi.h"

namespace {

// Starting a host program and seeing its effect can take long on a busy machine.
constexpr auto kPatience = std::chrono::seconds(120);

std::string Variable(const wchar_t* name) {
  wchar_t value[4096] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, 4096);
  return length > 0 && length < 4096 ? WideToUtf8(std::wstring_view(value, length)) : std::string();
}

bool Await(const std::function<bool()>& done) { return WaitUntil(done, kPatience); }

// The code with which a listing of the folder through the share begins: 0 when it lists.
DWORD ListingError(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  // The wildcard makes the server enumerate the folder itself; asking only for its attributes
  // could succeed even where listing it is refused.
  const HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return GetLastError();
  FindClose(find);
  return 0;
}

// The code with which a read of the file through the share begins: 0 when it opens for reading.
DWORD ReadError(const std::wstring& file) {
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(handle);
  return 0;
}

// How an entry answers through the share: a folder by its listing, a file by a read.
DWORD AccessError(const std::wstring& entry) {
  // When the attributes cannot be read, the entry is tried as a file, so the failed open supplies
  // the error code.
  const DWORD attributes = GetFileAttributesW(entry.c_str());
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return folder ? ListingError(entry) : ReadError(entry);
}

}  // namespace

SmbShare::SmbShare() {
  rig_ = Variable(L"KVELA_SMB_RIG");
  control_ = Variable(L"KVELA_SMB_CONTROL");
  unc_ = Utf8ToWide(Variable(L"KVELA_SMB_UNC"));
  if (rig_.empty() || control_.empty() || unc_.empty()) {
    problem_ = "no SMB share: these tests run inside scripts/lib/smb-rig (ctest starts it; see tests/CMakeLists.txt)";
  } else if (ListingError(unc_) != 0) {
    problem_ = "the SMB share " + WideToUtf8(unc_) + " does not answer (error " + std::to_string(ListingError(unc_)) + ")";
  } else if (State() != "running") {
    problem_ = "the SMB rig reports its server as \"" + State() + "\"";
  }
}

std::wstring SmbShare::Unc(std::wstring_view relative) const {
  return relative.empty() ? unc_ : unc_ + L"\\" + std::wstring(relative);
}

std::wstring SmbShare::Served(std::wstring_view relative) const {
  const std::wstring root = WindowsPathFromHost(rig_ + "/export");
  return relative.empty() ? root : root + L"\\" + std::wstring(relative);
}

// The path for host programs such as chmod: with rig_ "/r", the relative path "Test\Sub" becomes
// "/r/export/Test/Sub".
std::string SmbShare::HostPath(std::wstring_view relative) const {
  std::string path = rig_ + "/export/" + WideToUtf8(relative);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string SmbShare::State() const {
  // A missing or unreadable file gives an empty state, which equals none of the awaited ones. Line
  // ends are cut off below, so "running\r\n" compares equal to "running".
  std::string state = ReadFileBytes(WindowsPathFromHost(rig_ + "/server")).value_or("");
  while (!state.empty() && (state.back() == '\n' || state.back() == '\r')) state.pop_back();
  return state;
}

bool SmbShare::Control(const std::wstring& arguments) {
  using host_file_tools::Quoted;
  // True means only that bash was started; Stop and Start wait for the result themselves.
  return host_file_tools::StartHostProgram("/bin/bash", Quoted(control_) + L" " + arguments + Quoted(rig_));
}

bool SmbShare::AwaitState(const std::string& state) {
  return Await([&] { return State() == state; });
}

bool SmbShare::Stop() { return Control(L"stop") && AwaitState("stopped"); }

bool SmbShare::Start() {
  // The script's "running" is not enough: the share must also list through the UNC path before a
  // test may use it. A failed step skips the later waits, each of which has its own kPatience.
  return Control(L"start") && AwaitState("running") && Await([this] { return ListingError(unc_) == 0; });
}

bool SmbShare::StopWhenFileReaches(const std::wstring& folder, std::wstring_view namePattern, int64_t bytes) {
  using host_file_tools::Quoted;
  const std::string unixFolder = host_file_tools::UnixPath(folder);
  // Without a host path for the folder nothing is started, and the server stays as it was.
  if (unixFolder.empty()) return false;
  const std::string unixFile = unixFolder + "/" + WideToUtf8(namePattern);
  // Returning only at "armed" matters, as a copy begun earlier could pass the size before the
  // watcher looks.
  return host_file_tools::StartHostProgram(
             "/bin/bash", Quoted(control_) + L" stop-at-size" + Quoted(rig_) + Quoted(unixFile) + L" " +
                              std::to_wstring(bytes)) &&
         AwaitState("armed");
}

bool SmbShare::AwaitStopped() {
  (void)Await([this] {
    const std::string state = State();
    // "gave up" ends the wait early as well, so the state read afterwards decides the result; a
    // wait that runs out while still "armed" gives false too.
    return state == "stopped" || state == "gave up";
  });
  return State() == "stopped";
}

bool SmbShare::Deny(std::wstring_view relative) {
  const std::wstring folder = Unc(relative);
  return host_file_tools::StartHostProgram("/bin/chmod", L" 000" + host_file_tools::Quoted(HostPath(relative))) &&
         Await([&] { return AccessError(folder) == ERROR_ACCESS_DENIED; });
}

bool SmbShare::Allow(std::wstring_view relative) {
  const std::wstring folder = Unc(relative);
  // Sets mode 755 on files and folders alike, whatever the mode was before Deny, then waits until
  // the entry lists or opens for reading.
  return host_file_tools::StartHostProgram("/bin/chmod", L" 755" + host_file_tools::Quoted(HostPath(relative))) &&
         Await([&] { return AccessError(folder) == 0; });
}
