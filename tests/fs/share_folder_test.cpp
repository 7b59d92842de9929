#include <gtest/gtest.h>

#include <string>

#include "fs/share_folder.h"

namespace {

// N: is a mapped network drive, C: a fixed disk, anything else has no root folder.
uint32_t Drives(char letter) { return letter == 'N' ? NetworkDriveType : letter == 'C' ? 3u : 1u; }

TEST(ShareFolder, UncPathsAndNetworkDrivesAreShares) {
  const struct {
    const char* path;
    bool share;
  } cases[] = {
      {"\\\\srv\\kvela", true},
      {"\\\\srv\\kvela\\BIN\\", true},
      {"\\\\?\\UNC\\srv\\kvela", true},
      {"\\\\?\\unc\\srv\\kvela", true},
      {"N:\\Kvela", true},
      {"n:\\Kvela", true},
      {"\\\\?\\N:\\Kvela", true},
      {"C:\\Kvela", false},
      {"\\\\?\\C:\\Kvela", false},
      {"\\\\.\\C:", false},
      {"Q:\\Kvela", false},
      {"Kvela\\BIN", false},
      {"", false},
      {"1:\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsShareFolder(c.path, Drives), c.share) << c.path;
}

}  // namespace
