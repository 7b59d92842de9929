#include "markertool/marker_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LineCase {
  TimeOfDay time;
  std::string expected;
};

TEST(MarkerLine, DateBlankTimeAndLineEnd) {
  const std::vector<LineCase> cases = {
      {{13, 5, 7, 250}, "5.3.2024 13:05:07\r\n"},
      {{0, 0, 0, 1}, "5.3.2024 13:05:07\r\n"},    // a millisecond past midnight is not midnight
      {{0, 0, 1, 0}, "5.3.2024 13:05:07\r\n"},
      {{0, 1, 0, 0}, "5.3.2024 13:05:07\r\n"},
      {{1, 0, 0, 0}, "5.3.2024 13:05:07\r\n"},
      {{0, 0, 0, 0}, "5.3.2024\r\n"},             // exactly midnight: the date alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarkerLine("5.3.2024", "13:05:07", c.time), c.expected)
        << c.time.Hour << ':' << c.time.Minute << ':' << c.time.Second << '.' << c.time.Millisecond;
  }
}

TEST(MarkerLine, KeepsCodePageBytes) {
  // A user's format may hold letters of the code page (here "č" and "ú" of cp1250); they pass unchanged.
  EXPECT_EQ(MarkerLine("5.\xE8" "ervna", "9:05 \xFA", {9, 5, 0, 0}), "5.\xE8" "ervna 9:05 \xFA\r\n");
}

}  // namespace
