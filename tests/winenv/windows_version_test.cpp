/*
 * Checks the rules that turn raw Windows version facts into a small class number, and the helpers
 * around that step. Two tables feed ClassifyWindowsVersion, one for the 9x platform and one for NT
 * and other platforms, and compare the number it returns. The remaining tests cover the choice
 * between a queried and a kernel-reported version, the recognition of server product types, and
 * the registry key that belongs to a class number. The tests share constants but no mutable state,
 * so they can run in any order.
 */
#include "winenv/windows_version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr auto k9x = TWindowsPlatform::Windows9x;
constexpr auto kNT = TWindowsPlatform::NT;
constexpr auto kOther = TWindowsPlatform::Other;
constexpr uint32_t kKernel498 = 4u << 16 | 10u;
constexpr uint32_t kKernelME = 4u << 16 | 90u;

// One table row. The rows are filled by position, so a field that is moved or inserted here
// changes the meaning of the rows in both tables.
struct ClassCase {
  TWindowsPlatform platform;
  uint32_t major;
  uint32_t minor;
  std::string service;
  // Packed like kKernel498; 0 means that no kernel version information was found.
  uint32_t kernel;
  bool server;
  // 0 is the result for a combination that belongs to no known class.
  int expected;
};

TEST(ClassifyWindowsVersion, Windows9x) {
  const std::vector<ClassCase> cases = {
      {k9x, 4, 0, "", 0, false, 1},
      {k9x, 4, 0, " B", 0, false, 2},     // the service text is trimmed
      {k9x, 4, 3, "B ", 0, false, 2},
      {k9x, 4, 0, " C", 0, false, 1},     // only "B" is OSR2
      {k9x, 4, 0, "b", 0, false, 1},      // compared as written
      {k9x, 4, 9, "", kKernelME, false, 1},  // the kernel test belongs to minors 10 to 89 only
      {k9x, 4, 10, "", kKernel498, false, 3},
      {k9x, 4, 10, " A ", kKernel498, false, 4},
      {k9x, 4, 10, "A", 0, false, 4},     // no version information: not ME
      {k9x, 4, 10, "B", 0, false, 3},
      {k9x, 4, 89, "", 0, false, 3},
      {k9x, 4, 10, " A ", kKernelME, false, 5},  // a 98 report with an ME kernel is ME, whatever the service text
      {k9x, 4, 89, "", kKernelME, false, 5},
      {k9x, 4, 10, "", 4u << 16 | 91u, false, 3},
      {k9x, 4, 90, "", 0, false, 5},
      {k9x, 4, 90, "A", kKernel498, false, 5},
      {k9x, 4, 91, "", 0, false, 0},
      {k9x, 4, 100, "", kKernelME, false, 0},
      {k9x, 4, 10, "", 0, true, 3},       // the server flag means nothing on 9x
  };
  for (const ClassCase& c : cases) {
    const TWindowsVersionFacts facts{c.platform, {c.major, c.minor}, c.service, c.kernel, c.server};
    // EXPECT_EQ does not stop the test, so one run reports all failing rows. The kernel is printed
    // in hex, which shows 4.90 as 4005a.
    EXPECT_EQ(ClassifyWindowsVersion(facts), c.expected)
        << c.major << "." << c.minor << " service [" << c.service << "] kernel " << std::hex << c.kernel;
  }
}

// Versions 3.x and 5.x need an exact minor, while 4.7 and 4.10 still give 9. The server flag
// splits the class from 6.0 on: 6.1 gives 15 or 16, but 5.2 gives 12 either way.
TEST(ClassifyWindowsVersion, NT) {
  const std::vector<ClassCase> cases = {
      {kNT, 3, 1, "", 0, false, 6},
      {kNT, 3, 5, "", 0, false, 7},
      {kNT, 3, 51, "", 0, false, 8},
      {kNT, 3, 0, "", 0, false, 0},
      {kNT, 3, 10, "", 0, false, 0},
      {kNT, 3, 50, "", 0, false, 0},
      {kNT, 4, 0, "Service Pack 6a", 0, false, 9},
      {kNT, 4, 7, "", 0, true, 9},
      {kNT, 5, 0, "", 0, false, 10},
      {kNT, 5, 0, "", 0, true, 10},
      {kNT, 5, 1, "", 0, false, 11},
      {kNT, 5, 2, "", 0, false, 12},
      {kNT, 5, 2, "", 0, true, 12},
      {kNT, 5, 3, "", 0, false, 0},
      {kNT, 6, 0, "", 0, false, 13},
      {kNT, 6, 0, "", 0, true, 14},
      {kNT, 6, 1, "Service Pack 1", 0, false, 15},
      {kNT, 6, 1, "", 0, true, 16},
      {kNT, 6, 2, "", 0, false, 17},
      {kNT, 6, 2, "", 0, true, 18},
      {kNT, 6, 3, "", 0, false, 19},
      {kNT, 6, 3, "", 0, true, 20},
      {kNT, 6, 4, "", 0, false, 0},
      {kNT, 7, 0, "", 0, false, 0},
      {kNT, 9, 0, "", 0, false, 0},
      {kNT, 10, 0, "", 0, false, 21},  // Windows 10 and 11
      {kNT, 10, 0, "", 0, true, 22},
      {kNT, 10, 1, "", 0, false, 0},
      {kNT, 11, 0, "", 0, false, 0},
      {kNT, 4, 10, "A", kKernelME, false, 9},  // 9x rules do not apply to NT
      {kOther, 3, 10, "Win32s 1.3", 0, false, 0},
      {kOther, 10, 0, "", 0, false, 0},
  };
  for (const ClassCase& c : cases) {
    const TWindowsVersionFacts facts{c.platform, {c.major, c.minor}, c.service, c.kernel, c.server};
    EXPECT_EQ(ClassifyWindowsVersion(facts), c.expected)
        << c.major << "." << c.minor << (c.server ? " server" : " workstation");
  }
}

// The queried major decides: 6.2 with a report of 10.0 becomes 10.0, while 5.2 with the same
// report stays 5.2.
TEST(TrueWindowsVersion, KernelReportReplacesOnlyVersionsFromSixOn) {
  struct Case {
    TWindowsVersionNumber queried;
    std::optional<TWindowsVersionNumber> reported;
    TWindowsVersionNumber expected;
  };
  const std::vector<Case> cases = {
      {{6, 2}, TWindowsVersionNumber{10, 0}, {10, 0}},  // Windows 10 to a program without a manifest
      {{6, 2}, TWindowsVersionNumber{6, 3}, {6, 3}},
      {{6, 2}, std::nullopt, {6, 2}},                  // no RtlGetVersion, or it failed
      {{10, 0}, TWindowsVersionNumber{10, 0}, {10, 0}},
      {{5, 2}, TWindowsVersionNumber{10, 0}, {5, 2}},
      {{4, 10}, TWindowsVersionNumber{6, 0}, {4, 10}},
  };
  for (const Case& c : cases) {
    const TWindowsVersionNumber result = TrueWindowsVersion(c.queried, c.reported);
    EXPECT_EQ(result, c.expected) << c.queried.Major << "." << c.queried.Minor << " gave " << result.Major << "."
                                  << result.Minor;
  }
}

// The whole text must match, so a trailing space, an extra letter or a mere prefix is refused.
TEST(IsServerProductType, ServerTypesInAnyLetterCase) {
  EXPECT_TRUE(IsServerProductType("ServerNT"));
  EXPECT_TRUE(IsServerProductType("SERVERNT"));
  EXPECT_TRUE(IsServerProductType("servernt"));
  EXPECT_TRUE(IsServerProductType("LanmanNT"));
  EXPECT_TRUE(IsServerProductType("LANMANNT"));
  EXPECT_FALSE(IsServerProductType("WinNT"));
  EXPECT_FALSE(IsServerProductType(""));
  EXPECT_FALSE(IsServerProductType("ServerNT "));
  EXPECT_FALSE(IsServerProductType("Server"));
  EXPECT_FALSE(IsServerProductType("ServerNTx"));
}

TEST(CurrentVersionKeyFor, NTKeyForNTUpToWindows2000) {
  const std::string ntKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";
  const std::string windowsKey = "Software\\Microsoft\\Windows\\CurrentVersion";
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int versionClass = 0; versionClass <= 255; ++versionClass) {
    // Classes 6 to 10 are NT 3.1 to 5.0 in the NT table above. Class 11, which is 5.1, already
    // takes the plain Windows key, as do the 9x classes and 0.
    const bool nt = versionClass >= 6 && versionClass <= 10;
    EXPECT_EQ(CurrentVersionKeyFor(static_cast<uint8_t>(versionClass)), nt ? ntKey : windowsKey)
        << "class " << versionClass;
  }
}

}  // namespace
