#pragma once
// ITextCoding over the platform's conversions: UTF-8 to and from the ANSI code page through UTF-16.
#include "text/text_coding.h"

class WinTextCoding final : public ITextCoding {
public:
  bool Utf8ToAnsi(std::string_view utf8, std::string& ansi) const override;
  std::string AnsiToUtf8(std::string_view ansi) const override;
};
