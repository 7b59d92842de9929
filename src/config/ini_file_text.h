#pragma once
// The bytes of a configuration file and the text the store works with (in the system's code page).
// Editors save the file in the code page, as UTF-8 with its byte-order mark or as UTF-16 (little
// endian) with its mark; the store reads each of them and writes the file back in the same form.
#include <string>
#include <string_view>

#include "text/text_coding.h"

enum class TIniFileCoding { Ansi, Utf8, Utf16 };

// False for bytes the store cannot read back as they are: UTF-16 in big-endian order, UTF-16 that
// is cut or broken, and a zero byte (or character) with text after it. Zero bytes at the very end
// are dropped. Where no coding is known, UTF-8 is taken byte for byte (and UTF-16 as UTF-8); UTF-8
// whose bytes are not valid is taken byte for byte and goes back without its mark.
[[nodiscard]] bool DecodeIniFile(std::string_view bytes, const ITextCoding* coding, std::string& text,
                                 TIniFileCoding& fileCoding);
[[nodiscard]] std::string EncodeIniFile(std::string_view text, TIniFileCoding fileCoding, const ITextCoding* coding);
