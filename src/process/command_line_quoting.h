#pragma once
// How a text becomes one argument of a command line, and which texts can become one at all.
#include <string>
#include <string_view>

// True when the text holds a double quote or a control character (below 32). Neither can be part of a
// file name; on a command line the quote would end a quoted argument early, and a line break would
// end the line and start a command of its own. Paths with either are refused before they are used.
[[nodiscard]] bool HasQuoteOrControl(std::string_view text) noexcept;

// Whether a text without blanks, tabs and quotes is quoted all the same.
enum class TQuoting { WhenNeeded, Always };

// The text as one argument that the program's command-line parser (CommandLineToArgvW and the C
// runtime's) reads back unchanged: in double quotes when it is empty, holds a blank, a tab or a quote,
// or when Always is asked for. Inside the quotes, backslashes count only before a double quote: there
// each one is doubled and the quote itself gets one more, so that a trailing backslash ("C:\") never
// escapes the closing quote.
[[nodiscard]] std::string QuotedArgument(std::string_view text, TQuoting quoting = TQuoting::WhenNeeded);
