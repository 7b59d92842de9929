#pragma once
// Conversion between UTF-8 and the system's ANSI code page, for text files that an editor saved as
// UTF-8 while the program works in the code page. The Win32 implementation is WinTextCoding.
#include <string>
#include <string_view>

class ITextCoding {
public:
  virtual ~ITextCoding() = default;
  // False when the bytes are not valid UTF-8. Characters the code page lacks become its default
  // character.
  virtual bool Utf8ToAnsi(std::string_view utf8, std::string& ansi) const = 0;
  virtual std::string AnsiToUtf8(std::string_view ansi) const = 0;
};
