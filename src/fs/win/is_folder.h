#pragma once
// The one folder test: what the platform reports for a path, a linked folder (junction, symbolic link)
// counting as a folder. Callers that must not go through a link test the link bits themselves.
#include <windows.h>

#include <string>

[[nodiscard]] inline bool IsFolderAttributes(DWORD attributes) noexcept {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The path is used exactly as given: a caller on long paths passes it through the long-path rule.
[[nodiscard]] inline bool IsFolderAt(const std::wstring& platformPath) noexcept {
  return IsFolderAttributes(GetFileAttributesW(platformPath.c_str()));
}
