// Which footer addresses become a link that the shell opens.
#include <gtest/gtest.h>

#include "client/progress/progress_link.h"

namespace {

TEST(IsWebAddress, OnlyHttpAndHttpsWithAHost) {
  const struct {
    const char* address;
    bool web;
  } cases[] = {
      {"https://example.org", true},
      {"http://example.org/kvela?x=1", true},
      {"HTTPS://Example.org", true},
      {"", false},
      {"https://", false},
      {"http:///etc/passwd", false},
      {"file:///C:/Windows/system32/calc.exe", false},
      {"C:\\Windows\\system32\\calc.exe", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org\" /x", false},
      {"https://example.org\n", false},
      {" https://example.org", false},
  };
  // The brackets make a leading blank or a trailing line break visible in a failure.
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.web) << "[" << c.address << "]";
}

}  // namespace
