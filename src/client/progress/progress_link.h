#pragma once
// The web address of the progress window's footer link.
#include <string_view>

// True for an address the footer may open with the shell: "http://" or "https://" (any letter
// case) followed by a host, and no blank or control character anywhere. Anything else (a file, a
// program, another scheme) is not offered as a link at all.
[[nodiscard]] bool IsWebAddress(std::string_view address) noexcept;
