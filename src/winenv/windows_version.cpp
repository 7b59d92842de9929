/*
 * Turns the gathered facts into one class code and derives the shell's registry key from such a
 * code. ClassifyWindowsVersion splits by platform first, because version 4 exists on both lines,
 * and then leaves the choice to the 9x or the NT rules.
 */
#include "winenv/windows_version.h"

#include "text/text.h"

namespace {

// Minor versions count as ranges here: 0 to 9 is Windows 95, 10 to 89 Windows 98, 90 Windows ME.
// The major version is not looked at.
uint8_t ClassifyWindows9x(const TWindowsVersionFacts& facts) {
  const uint32_t minor = facts.Version.Minor;
  // The letter is compared exactly, so blanks around it, as in " B", have to go first.
  const std::string service = Trim(facts.ServiceText);
  if (minor < 10) return service == "B" ? wvWindows95OSR2 : wvWindows95;
  if (minor < 90) {
    // Catches a Windows ME whose version query gives a Windows 98 number. An unknown kernel
    // version (0) falls through to the service letter.
    if (facts.KernelFileVersion == kWindowsMEKernelVersion) return wvWindowsME;
    return service == "A" ? wvWindows98SE : wvWindows98;
  }
  return minor == 90 ? wvWindowsME : wvUnknown;
}

// Versions 6.0 to 6.3 and 10.0 come in a workstation and a server edition, with the server's code one above.
uint8_t WithEdition(uint8_t workstation, bool server) {
  // Relies on the order of the enum: wvWindows10 is 21 and its server edition 22.
  return static_cast<uint8_t>(server ? workstation + 1 : workstation);
}

uint8_t ClassifyNT(const TWindowsVersionFacts& facts) {
  const uint32_t major = facts.Version.Major;
  const uint32_t minor = facts.Version.Minor;
  switch (major) {
    case 3:
      if (minor == 1) return wvWindowsNT31;
      if (minor == 5) return wvWindowsNT35;
      if (minor == 51) return wvWindowsNT351;
      return wvUnknown;
    case 4:
      return wvWindowsNT4;
    case 5:
      if (minor == 0) return wvWindows2000;
      if (minor == 1) return wvWindowsXP;
      if (minor == 2) return wvWindowsServer2003;
      return wvUnknown;
    case 6:
      if (minor == 0) return WithEdition(wvWindowsVista, facts.Server);
      if (minor == 1) return WithEdition(wvWindows7, facts.Server);
      if (minor == 2) return WithEdition(wvWindows8, facts.Server);
      if (minor == 3) return WithEdition(wvWindows81, facts.Server);
      return wvUnknown;
    case 10:
      if (minor == 0) return WithEdition(wvWindows10, facts.Server);
      return wvUnknown;
    default:
      return wvUnknown;
  }
}

}  // namespace

uint8_t ClassifyWindowsVersion(const TWindowsVersionFacts& facts) {
  switch (facts.Platform) {
    case TWindowsPlatform::Windows9x:
      return ClassifyWindows9x(facts);
    case TWindowsPlatform::NT:
      return ClassifyNT(facts);
    default:
      return wvUnknown;
  }
}

TWindowsVersionNumber TrueWindowsVersion(TWindowsVersionNumber queried,
                                         std::optional<TWindowsVersionNumber> kernelReported) noexcept {
  // An absent kernel answer keeps the queried version, so the result is never empty.
  if (queried.Major >= 6 && kernelReported) return *kernelReported;
  return queried;
}

bool IsServerProductType(std::string_view productType) {
  const std::string upper = UpperCaseCz(productType);
  return upper == "SERVERNT" || upper == "LANMANNT";
}

std::string CurrentVersionKeyFor(uint8_t versionClass) {
  // A range test over the enum's values, 6 to 10, so renumbering the codes would change the key.
  // Windows XP (11) and wvUnknown (0) get the "Windows" key.
  if (versionClass >= wvWindowsNT31 && versionClass <= wvWindows2000)
    return "Software\\Microsoft\\Windows NT\\CurrentVersion";
  return "Software\\Microsoft\\Windows\\CurrentVersion";
}
