#pragma once
// The version class of the running Windows: one small code for the system the program runs on, and
// what the program derives from it. Pure decisions over the facts the platform layer gathers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The codes of the version class; 0 when the system is not recognised.
enum TWindowsVersionClass : uint8_t {
  wvUnknown = 0,
  wvWindows95 = 1,
  wvWindows95OSR2 = 2,
  wvWindows98 = 3,
  wvWindows98SE = 4,
  wvWindowsME = 5,
  wvWindowsNT31 = 6,
  wvWindowsNT35 = 7,
  wvWindowsNT351 = 8,
  wvWindowsNT4 = 9,
  wvWindows2000 = 10,
  wvWindowsXP = 11,
  wvWindowsServer2003 = 12,
  wvWindowsVista = 13,
  wvWindowsServer2008 = 14,
  wvWindows7 = 15,
  wvWindowsServer2008R2 = 16,
  wvWindows8 = 17,
  wvWindowsServer2012 = 18,
  wvWindows81 = 19,
  wvWindowsServer2012R2 = 20,
  wvWindows10 = 21,
  wvWindowsServer2016 = 22,
};

enum class TWindowsPlatform { Windows9x, NT, Other };

struct TWindowsVersionNumber {
  uint32_t Major = 0;
  uint32_t Minor = 0;
  friend bool operator==(const TWindowsVersionNumber&, const TWindowsVersionNumber&) = default;
};

// The kernel file version by which Windows ME is told from Windows 98 (major << 16 | minor).
constexpr uint32_t kWindowsMEKernelVersion = 4u << 16 | 90u;

// What the classification looks at.
struct TWindowsVersionFacts {
  TWindowsPlatform Platform = TWindowsPlatform::Other;
  TWindowsVersionNumber Version;   // for NT 6 and later the true version (TrueWindowsVersion)
  std::string ServiceText;         // the service-pack text of the version query, as reported
  uint32_t KernelFileVersion = 0;  // Windows 9x: kernel32.dll's file version (major << 16 | minor); 0 unknown
  bool Server = false;             // NT: the product type names a server
};

// The version class of the facts; wvUnknown for anything not listed.
[[nodiscard]] uint8_t ClassifyWindowsVersion(const TWindowsVersionFacts& facts);

// The version to classify: from version 6 on, the version query may report an older system to a program
// that does not declare itself for newer ones, so the version the kernel reports (when it could be read)
// takes its place.
[[nodiscard]] TWindowsVersionNumber TrueWindowsVersion(TWindowsVersionNumber queried,
                                                       std::optional<TWindowsVersionNumber> kernelReported) noexcept;

// True for the server product types "SERVERNT" and "LANMANNT" in any letter case.
[[nodiscard]] bool IsServerProductType(std::string_view productType);

// The registry key (under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE) that holds the shell's settings on a
// system of this class: the "Windows NT" key on NT up to Windows 2000, the "Windows" key on all others.
[[nodiscard]] std::string CurrentVersionKeyFor(uint8_t versionClass);
