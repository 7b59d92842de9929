// One argument of a command line: quoted so that the program's parser reads the text back unchanged.
#include "process/command_line_quoting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedArgument, ReadsBackAsOneArgument) {
  const struct {
    std::string text;
    TQuoting quoting;
    std::string expected;
  } cases[] = {
      {"plain", TQuoting::WhenNeeded, "plain"},
      {"", TQuoting::WhenNeeded, "\"\""},
      {"with blank", TQuoting::WhenNeeded, "\"with blank\""},
      {"tab\there", TQuoting::WhenNeeded, "\"tab\there\""},
      {"say \"hi\"", TQuoting::WhenNeeded, "\"say \\\"hi\\\"\""},
      // Backslashes before a quote are doubled; elsewhere they stay single.
      {"a\\\"b", TQuoting::WhenNeeded, "\"a\\\\\\\"b\""},
      {"C:\\Program Files\\", TQuoting::WhenNeeded, "\"C:\\Program Files\\\\\""},
      {"C:\\Kvela\\a.exe", TQuoting::Always, "\"C:\\Kvela\\a.exe\""},
      // A drive root: its backslash would otherwise escape the closing quote.
      {"C:\\", TQuoting::Always, "\"C:\\\\\""},
      {"\\\\srv\\share\\x", TQuoting::Always, "\"\\\\srv\\share\\x\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedArgument(c.text, c.quoting), c.expected) << c.text;
}

TEST(HasQuoteOrControl, QuotesAndControlCharactersOnly) {
  for (const std::string text : {"", "C:\\Kvela", "a b", "\xDA\xE8" "etn\xED", "%PATH%", "a\x7F" "b"}) {
    EXPECT_FALSE(HasQuoteOrControl(text)) << text;
  }
  for (const std::string& text : {std::string("a\"b"), std::string("\""), std::string("a\rb"), std::string("a\nb"),
                                  std::string("a\tb"), std::string("a\0b", 3), std::string("\x1F")}) {
    EXPECT_TRUE(HasQuoteOrControl(text)) << text;
  }
}

}  // namespace
