#pragma once
// The platform's own words for the update log, in the system's 8-bit code page: the message of an
// error code and the 8-bit form of a wide text. The Win32 implementation is TWinSystemText; tests
// give a fake.
#include <cstdint>
#include <string>
#include <string_view>

class ISystemText {
public:
  virtual ~ISystemText() = default;
  // The system's message for the error code as one line, without its closing full stop;
  // "error <code>" when the system has no message for it.
  [[nodiscard]] virtual std::string ErrorText(uint32_t code) = 0;
  // The 8-bit form of a wide text (a path, a process name); characters the code page lacks become
  // its default character.
  [[nodiscard]] virtual std::string Ansi(std::wstring_view text) = 0;
};
