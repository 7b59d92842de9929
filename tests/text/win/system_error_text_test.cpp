#include "text/win/win_system_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/win/handles.h"

namespace {

// The message as FormatMessageA gives it: the system's own conversion to the ANSI code page, an
// independent witness of ours. Empty when the system has none.
std::string MessageA(DWORD code) {
  char* buffer = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  const TLocalMemory<char> owned(buffer);
  return owned.get() != nullptr ? std::string(owned.get(), length) : std::string();
}

std::string WithoutBlanks(const std::string& text) {
  std::string result;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > ' ') result += c;
  }
  return result;
}

// Every code the system words: our text is its message in the code page on one line of single
// blanks, without the closing full stop; a code it does not word gets the fallback.
TEST(SystemErrorText, EveryMessageIsTheSystemsOwnOnOneLine) {
  ASSERT_EQ(GetACP(), 1250u) << "the messages are compared in the workstations' code page";
  int worded = 0;
  int withCzechLetters = 0;
  for (DWORD code = 0; code < 1400; ++code) {
    SCOPED_TRACE(code);
    const std::string text = SystemErrorText(code);
    const std::string witness = MessageA(code);
    ASSERT_FALSE(text.empty());
    for (std::size_t i = 0; i < text.size(); ++i) {
      ASSERT_GE(static_cast<unsigned char>(text[i]), ' ') << "a control character in \"" << text << "\"";
      ASSERT_FALSE(i > 0 && text[i] == ' ' && text[i - 1] == ' ') << text;
    }
    ASSERT_NE(text.front(), ' ') << text;
    ASSERT_NE(text.back(), ' ') << text;
    ASSERT_NE(text.back(), '.') << text;
    std::string expected = WithoutBlanks(witness);
    while (!expected.empty() && expected.back() == '.') expected.pop_back();
    if (expected.empty()) {
      EXPECT_EQ(text, "error " + std::to_string(code));
      continue;
    }
    EXPECT_EQ(WithoutBlanks(text), expected);
    ++worded;
    for (const char c : text) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        ++withCzechLetters;
        break;
      }
    }
  }
  EXPECT_GT(worded, 100);
  EXPECT_GT(withCzechLetters, 0) << "no message used a letter outside ASCII: the code page went untested";
}

TEST(SystemErrorText, CodesWithoutAMessageGetTheirNumber) {
  // The customer bit: never a system code.
  EXPECT_EQ(SystemErrorText(0x20001234u), "error 536875572");
  EXPECT_EQ(SystemErrorText(0xFFFFFFFFu), "error 4294967295");
}

TEST(SystemErrorText, ProcessNamesAndPathsTakeTheCodePage) {
  TWinSystemText text;
  EXPECT_EQ(text.Ansi(L"C:\\\u00DA\u010Detn\u00ED\\P\u0159\u00EDlohy"), "C:\\\xDA\xE8" "etn\xED\\P\xF8\xEDlohy");
  EXPECT_EQ(text.ErrorText(0x20001234u), "error 536875572");
}

}  // namespace
