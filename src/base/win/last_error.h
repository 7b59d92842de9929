#pragma once
// The error a failed platform call left, for steps that must report one even where the platform
// left none.
#include <windows.h>

#include <cstdint>

[[nodiscard]] inline uint32_t LastErrorOr(uint32_t fallback) noexcept {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : fallback;
}
