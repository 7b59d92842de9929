#pragma once
// The names of the files the two programs share: the network folder's control files, which the
// marker tool writes and the client reads, and what the installation puts into the client's folder
// and onto the desktop. Every use of such a name goes through here.
#include <string_view>

namespace SharedFile {

// In the network folder: the force-update marker and the skip list.
inline constexpr const char* Marker = "KvelaLocalUpdateRequire.txt";
inline constexpr const wchar_t* MarkerW = L"KvelaLocalUpdateRequire.txt";
inline constexpr const char* SkipList = "KvelaLocalUpdateSkip.txt";

// In the installed client's folder: the program, its log, its batch file and their shortcuts.
inline constexpr const char* ClientProgram = "KvelaClient.exe";
inline constexpr const char* ClientLog = "KvelaClient.log";
inline constexpr const char* ClientBatch = "KvelaClient.cmd";
inline constexpr const char* ClientBatchShortcut = "KvelaClient.lnk";
inline constexpr const char* NetworkShortcut = "KvelaLan.lnk";

// Beside the client's program, by extension: the new version waiting to be taken, the installation's
// copy of a new program on its way in, the swap copy that takes the program file's place, the
// previous program kept aside (the batch file puts it back when the program is missing), a new
// version refused for good.
inline constexpr const char* UpdateExt = "~~UPD~~";
inline constexpr const char* IncomingExt = "UPD_NEW";
inline constexpr const char* SwapCopyExt = "UPD_DOIT";
inline constexpr const char* OldProgramExt = "UPD_OLD";
inline constexpr const char* RejectedExt = "UPD_BAD";

// On the desktop: the client, and the main program started from the network folder.
inline constexpr const char* DesktopClientShortcut = "Kvela.lnk";
inline constexpr const char* DesktopNetworkShortcut = "Kvela ze site.lnk";

// The wide spelling of a name for the programs that work on wide paths only.
constexpr bool SameName(std::string_view narrow, std::wstring_view wide) {
  if (narrow.size() != wide.size()) return false;
  for (std::size_t i = 0; i < narrow.size(); ++i)
    if (static_cast<wchar_t>(narrow[i]) != wide[i]) return false;
  return true;
}
static_assert(SameName(Marker, MarkerW));

}  // namespace SharedFile
