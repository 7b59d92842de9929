#pragma once
// Writing a file so that readers see either the old content or the whole new one.
#include <string>
#include <string_view>

// Writes the bytes to a temporary file in the same folder and moves it over the file in one step.
// On false nothing has changed: the old file, if any, is intact and the temporary file is gone.
[[nodiscard]] bool ReplaceWholeFile(const std::wstring& path, std::string_view bytes) noexcept;
