#pragma once
// The text of a file that an administrator's editor saved, in the system's code page: editors save
// in the code page, as UTF-8 with or without its byte-order mark, or as UTF-16 (little endian) with
// its mark.
#include <string>
#include <string_view>

#include "text/text_coding.h"

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16Mark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// The text in the system's code page, up to its first zero. Without a mark, bytes that are valid
// UTF-8 and not plain ASCII are taken for UTF-8; any other bytes for the code page. Characters the
// code page lacks become its default character. Without a coding the bytes after a mark stay as
// they are (UTF-16 becomes UTF-8).
[[nodiscard]] std::string DecodeTextFile(std::string_view bytes, const ITextCoding* coding);
