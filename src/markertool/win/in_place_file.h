#pragma once
// Writing the marker file in its own place. The marker lies in the network folder, which every
// client scans: a temporary file beside it would be seen, copied, or left there by a crash. A line
// cut short by a crash is harmless, since any change of the marker forces an update.
#include <string>
#include <string_view>

// Creates the file or writes over it from the start and cuts it after the bytes. On false, when the
// file could not be opened, nothing has changed; a failure while writing leaves the file changed.
[[nodiscard]] bool WriteFileInPlace(const std::wstring& path, std::string_view bytes) noexcept;
