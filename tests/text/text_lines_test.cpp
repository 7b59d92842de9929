/*
 * Checks that text is split at CR LF, a lone CR or a lone LF and ends at the first zero byte, and
 * that joining puts CR LF after each line.
 */
#include "text/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
  std::string bytes;
  std::vector<std::string> lines;
};

// A final line end opens no further line: "a\r\n" is one line. The explicit lengths keep zero
// bytes inside the input.
TEST(SplitLines, LineEnds) {
  const std::vector<SplitCase> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"\n\r", {"", ""}},  // LF then a lone CR: two lines
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"  x  \r\n", {"  x  "}},
      {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
      {std::string("\0abc", 4), {}},
      {std::string("a\r\n\0", 4), {"a"}},
      {"\xE8\xE1r\x9A\r\n", {"\xE8\xE1r\x9A"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.bytes), c.lines) << "[" << c.bytes << "]";
}

TEST(JoinLines, EachLineGetsCrLf) {
  EXPECT_EQ(JoinLines({}), "");
  EXPECT_EQ(JoinLines({""}), "\r\n");
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

// This holds for lines without line ends or zero bytes.
TEST(JoinLines, RoundTripsWithSplitLines) {
  const std::vector<std::string> lines = {"[dirs]", "local=C:\\Kvela", "", "; comment"};
  EXPECT_EQ(SplitLines(JoinLines(lines)), lines);
}

}  // namespace
