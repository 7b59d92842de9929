#pragma once
// What the running Windows says about itself, gathered for the version classification.
#include <cstdint>
#include <optional>

#include "winenv/windows_version.h"

// The major and minor version from "RtlGetVersion" of "ntdll.dll"; nothing when the function is
// missing or fails. Unlike the version query it is not lowered for programs without a manifest.
[[nodiscard]] std::optional<TWindowsVersionNumber> KernelReportedVersion() noexcept;

// The file version of the loaded "kernel32.dll" (major << 16 | minor); 0 when it has no version
// information or cannot be read.
[[nodiscard]] uint32_t KernelFileVersion() noexcept;

// True when the product type under HKEY_LOCAL_MACHINE names a server; a missing value is a workstation.
[[nodiscard]] bool IsServerSystem();

// The facts for ClassifyWindowsVersion: the version query, the true version from 6 on, the kernel file
// version (9x only) and the server test (NT only).
[[nodiscard]] TWindowsVersionFacts QueryWindowsVersionFacts();
