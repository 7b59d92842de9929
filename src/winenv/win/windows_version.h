#pragma once
// The version class of the running Windows (see winenv/windows_version.h), computed once at start-up
// and constant for the rest of the run.
#include <cstdint>

// Classifies the running system now; wvUnknown when even the version query fails.
[[nodiscard]] uint8_t ComputeWindowsVersionClass() noexcept;

// Computes and keeps the process's version class. The program calls it first at start-up, before
// anything that reads the class.
void InitWindowsVersionClass() noexcept;

// The process's version class; the first call computes it when InitWindowsVersionClass has not run.
[[nodiscard]] uint8_t WindowsVersionClass() noexcept;
