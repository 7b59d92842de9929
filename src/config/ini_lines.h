#pragma once
// The kinds of INI line that the content and the comment keeper both recognise. Every function
// takes a line that is trimmed already.
#include <string>
#include <string_view>

// Starts with "[" and ends with "]".
[[nodiscard]] bool IsHeaderLine(std::string_view trimmed);
// Starts with ";" or "#": a comment for the whole store.
[[nodiscard]] bool IsCommentLine(std::string_view trimmed);
// The trimmed text between the brackets of a header line.
[[nodiscard]] std::string HeaderName(std::string_view trimmedHeader);
// The trimmed text before the first "=", or the whole line without one.
[[nodiscard]] std::string EntryName(std::string_view trimmed);
// "[" name "]".
[[nodiscard]] std::string HeaderLine(std::string_view name);
