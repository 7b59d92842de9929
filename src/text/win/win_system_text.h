#pragma once
// ISystemText over FormatMessageW and the ANSI code page.
#include <cstdint>
#include <string>
#include <string_view>

#include "text/system_text.h"

// The system's message for a Win32 error code, in the user's language, as one line in the ANSI
// code page without its closing full stop; "error <code>" when the system has no message for it.
[[nodiscard]] std::string SystemErrorText(uint32_t code);

class TWinSystemText final : public ISystemText {
public:
  std::string ErrorText(uint32_t code) override { return SystemErrorText(code); }
  std::string Ansi(std::wstring_view text) override;
};
