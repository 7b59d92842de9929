#pragma once
// A folder's identity as the platform tells it: the handle's volume serial number and file index,
// and the final path of what the name leads to.
#include <windows.h>

#include <string>

#include "base/win/handles.h"
#include "fs/folder_identity.h"

// Opens the entry itself, or what a link at its place leads to, for reading its facts only.
[[nodiscard]] TKernelHandle OpenFolderForFacts(const std::wstring& folder);
// Where the open entry really lies, every link on the way followed, in FolderPathForm; empty when
// the platform does not tell.
[[nodiscard]] std::wstring FinalFolderPath(HANDLE handle);
// True when the folder is a link (junction, symbolic link) that leads to another folder: it is a
// reparse point, and its real location differs from its parent's real location with its name. A
// volume mounted there keeps its place; a folder that cannot be opened leads nowhere.
[[nodiscard]] bool FolderLeadsElsewhere(const std::wstring& folder) noexcept;
// The identity of the folder the path leads to, its final path only when asked (it costs a query
// more); false when it cannot be opened or is no folder.
[[nodiscard]] bool ReadFolderIdentity(const std::wstring& folder, bool withFinalPath, TFolderIdentity& identity);
