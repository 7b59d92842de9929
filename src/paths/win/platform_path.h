#pragma once
// An 8-bit path as the wide file calls take it.
#include <string>

// Widened from the ANSI code page first, then put through the long-path rule (LongPathW). In that
// order the limit counts the UTF-16 units the platform counts, and the separators are looked for in
// wide text: in a double-byte code page a name's second byte can be a "\".
[[nodiscard]] std::wstring PlatformPath(const std::string& path);
