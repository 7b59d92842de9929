#pragma once
// Copying, deleting and creating folders. Failures are results; nothing is shown to the user.
#include <string>

// Copies with the platform's file copy, replacing an existing target and keeping the source's
// last-write time and attributes. The paths are used unchanged: a caller on long paths prefixes them.
[[nodiscard]] bool CopyFile64(const std::wstring& source, const std::wstring& target);
[[nodiscard]] bool DeleteFile64(const std::string& path);
[[nodiscard]] bool CreateDir64(const std::string& path);
[[nodiscard]] bool RemoveDir64(const std::string& path);
// Creates the folder and every missing parent; true when it exists afterwards.
[[nodiscard]] bool ForceDirs64(const std::string& path);
// Deletes a file, or a folder with everything in it (read-only entries too; a linked folder only as
// the link). Reports nothing.
void DeletePath64(const std::string& path);
// Deletes everything inside the folder, leaving the folder; true when nothing was left behind.
[[nodiscard]] bool DeleteTree64(const std::string& path);
// Clears the read-only bit; false when the attributes cannot be read or written.
[[nodiscard]] bool ClearReadOnly64(const std::string& path);
