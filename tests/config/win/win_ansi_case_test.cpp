// The code page's case table against the platform's own upper-casing of 8-bit text in code page 1250,
// byte by byte: the store compares section and key names as Windows' profile API does.
#include <windows.h>

#include <gtest/gtest.h>

#include "config/ansi_case.h"

namespace {

TEST(AnsiCaseWin, EveryByteUpperCasesAsThePlatformDoes) {
  ASSERT_EQ(GetACP(), 1250u) << "the tests run with the Czech locale, whose ANSI code page is 1250";
  for (int c = 1; c < 256; ++c) {
    char text[2] = {static_cast<char>(c), '\0'};
    CharUpperBuffA(text, 1);
    EXPECT_EQ(static_cast<int>(AnsiUpperChar1250(static_cast<unsigned char>(c))),
              static_cast<int>(static_cast<unsigned char>(text[0])))
        << "byte 0x" << std::hex << c;
  }
}

}  // namespace
