#pragma once
// Writing a file in its own place, with no other file made beside it: for a folder that lets a file
// be changed but refuses new ones, and for a file that others scan (a temporary file beside it would
// be seen, copied, or left there by a crash). A crash meanwhile can leave the file cut short.
#include <windows.h>

#include <string>
#include <string_view>

// Who may read the file while it is written.
enum class TInPlaceReaders {
  Shut,     // nobody: a reader could take the half-written bytes for the file
  Allowed,  // readers see old or new bytes; for a file whose every change counts, whatever it holds
};

// WriteFile takes 32-bit counts: larger blocks go in pieces. False when a piece fails.
[[nodiscard]] bool WriteAllBytes(HANDLE file, std::string_view bytes) noexcept;

// Creates the file or writes over it from the start and cuts it after the bytes; the path goes
// through the long-path rule. OPEN_ALWAYS keeps the file's entry and, unlike CREATE_ALWAYS, does not
// refuse a hidden file. On false, when the file could not be opened, nothing has changed; a failure
// while writing leaves the file changed.
[[nodiscard]] bool WriteFileInPlace(const std::wstring& path, std::string_view bytes, TInPlaceReaders readers) noexcept;
