/*
 * Covers the batch file that starts a package and then deletes itself: its name, the check of what
 * may go into it, and its exact text. The time of day in milliseconds becomes the stamp in the
 * name, and the name in turn goes into the text's "del" line. CanStartFromBatch screens the path
 * and parameters for characters that quoting cannot contain. Texts are compared whole, line ends
 * included.
 */
#include "process/package_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MillisecondsOfDay, CountsFromLocalMidnight) {
  EXPECT_EQ(MillisecondsOfDay(TLocalTime{2025, 6, 1, 0, 0, 0, 0}), 0u);
  // 11 h = 39,600,000, 22 min = 1,320,000, 16 s = 16,000, plus 436 gives 40,936,436, which is
  // 0x0270A3F4. The date plays no part.
  EXPECT_EQ(MillisecondsOfDay(TLocalTime{2025, 6, 1, 11, 22, 16, 436}), 0x0270A3F4u);
  EXPECT_EQ(MillisecondsOfDay(TLocalTime{2025, 6, 1, 23, 59, 59, 999}), 86399999u);
}

// The stamp is written as eight hexadecimal digits, padded with zeros. Attempt 0 adds nothing;
// later attempts add "-" and the number in decimal. The folder may come with or without its
// trailing backslash.
TEST(PackageBatchName, FolderOwnNameStampAndAttempt) {
  const std::string own = "C:\\Kvela\\KvelaClient.exe";
  EXPECT_EQ(PackageBatchName("C:\\Temp\\", own, 0x0270A3F4, 0), "C:\\Temp\\KvelaClient-0270A3F4.cmd");
  EXPECT_EQ(PackageBatchName("C:\\Temp", own, 0x0270A3F4, 0), "C:\\Temp\\KvelaClient-0270A3F4.cmd");
  EXPECT_EQ(PackageBatchName("C:\\Temp", own, 0xABC, 0), "C:\\Temp\\KvelaClient-00000ABC.cmd");
  EXPECT_EQ(PackageBatchName("C:\\Temp", own, 0, 0), "C:\\Temp\\KvelaClient-00000000.cmd");
  // No temporary folder: a bare name, written to the current folder.
  EXPECT_EQ(PackageBatchName("", own, 86399999, 0), "KvelaClient-05265BFF.cmd");
  // Only the last extension is cut, so the inner dot of the program's name stays.
  EXPECT_EQ(PackageBatchName("C:\\Temp", "C:\\x\\Kvela.Client.exe", 1, 0), "C:\\Temp\\Kvela.Client-00000001.cmd");
  // The same millisecond twice: every attempt is another name.
  EXPECT_EQ(PackageBatchName("C:\\Temp", own, 0x0270A3F4, 1), "C:\\Temp\\KvelaClient-0270A3F4-1.cmd");
  EXPECT_EQ(PackageBatchName("C:\\Temp", own, 0x0270A3F4, 12), "C:\\Temp\\KvelaClient-0270A3F4-12.cmd");
}

// Quotes are refused in the path but allowed in the parameters, which stand outside the path's
// quotes. Line breaks and NUL are refused in the parameters too.
TEST(CanStartFromBatch, RefusesWhatWouldLeaveTheStartLine) {
  EXPECT_TRUE(CanStartFromBatch("C:\\A&B (x)\\50%\\p^k|g.msi", "/qn \"a & b\" %TEMP%"));
  EXPECT_FALSE(CanStartFromBatch("C:\\a\".msi", ""));       // would close the quotes early
  EXPECT_FALSE(CanStartFromBatch("C:\\a\r\ndel x.msi", ""));  // would be a line of its own
  EXPECT_FALSE(CanStartFromBatch("C:\\a.msi", "/qn\r\ndel C:\\x"));
  EXPECT_FALSE(CanStartFromBatch("C:\\a.msi", "/qn\ndel C:\\x"));
  // Length 5 carries the NUL and the "x" after it into the string.
  EXPECT_FALSE(CanStartFromBatch("C:\\a.msi", std::string("/qn\0x", 5)));
  EXPECT_FALSE(CanStartFromBatch("", ""));
}

struct BatchCase {
  ShowMode mode;
  bool wait;
  // Ends in a blank when not empty, so the expected line has exactly one blank before the program
  // in each case.
  std::string options;  // between the empty title and the program
};

// "start" takes a first quoted text as the window title; without the empty one, the quoted program
// would be read as the title. Hidden gives the same line as Minimized. With /WAIT the "del" line
// runs only after the program has ended.
TEST(PackageBatchText, FourLinesForEveryShowModeAndWait) {
  const std::vector<BatchCase> cases = {
      {ShowMode::Normal, false, ""},         {ShowMode::Normal, true, "/WAIT "},
      {ShowMode::Maximized, false, "/MAX "}, {ShowMode::Maximized, true, "/MAX /WAIT "},
      {ShowMode::Minimized, false, "/MIN "}, {ShowMode::Minimized, true, "/MIN /WAIT "},
      {ShowMode::Hidden, false, "/MIN "},    {ShowMode::Hidden, true, "/MIN /WAIT "},
  };
  for (const BatchCase& c : cases) {
    EXPECT_EQ(PackageBatchText("C:\\Setup\\Kvela.msi", "/qn", c.mode, c.wait, "C:\\Temp\\KvelaClient-0270A3F4.cmd"),
              "@ECHO OFF\r\n"
              "start \"\" " + c.options + "\"C:\\Setup\\Kvela.msi\" /qn\r\n"
              "del \"C:\\Temp\\KvelaClient-0270A3F4.cmd\"\r\n"
              "\r\n")
        << static_cast<int>(c.mode) << " " << c.wait;
  }
}

// The start line ends right at the closing quote, and a batch name without a folder goes into
// "del" as it is.
TEST(PackageBatchText, NoParametersNoTrailingBlank) {
  EXPECT_EQ(PackageBatchText("C:\\Setup\\Kvela.msi", "", ShowMode::Normal, false, "K-00000001.cmd"),
            "@ECHO OFF\r\nstart \"\" \"C:\\Setup\\Kvela.msi\"\r\ndel \"K-00000001.cmd\"\r\n\r\n");
}

// Both quoted paths get the doubling: "50%x%" is written "50%%x%%", which the command processor
// reads back as "50%x%". In the parameters %LOG% stays single and is therefore still expanded.
TEST(PackageBatchText, NamesCannotBecomeCommands) {
  // "&", "|", "<", ">", "^" and parentheses are plain characters inside the quotes; "%" is doubled
  // so that "%x%" is no variable. The parameters stay the administrator's own text.
  EXPECT_EQ(PackageBatchText("C:\\A&B (x)\\50%x%\\p^k|g>n.msi", "/qn %LOG%", ShowMode::Hidden, true,
                             "C:\\Temp\\a&b 100%\\K-00000001.cmd"),
            "@ECHO OFF\r\n"
            "start \"\" /MIN /WAIT \"C:\\A&B (x)\\50%%x%%\\p^k|g>n.msi\" /qn %LOG%\r\n"
            "del \"C:\\Temp\\a&b 100%%\\K-00000001.cmd\"\r\n"
            "\r\n");
  // Code page 1250 letters pass unchanged.
  EXPECT_EQ(PackageBatchText("C:\\\xDA\x9A" "etn\xED\\k.msi", "", ShowMode::Normal, false, "k.cmd"),
            "@ECHO OFF\r\nstart \"\" \"C:\\\xDA\x9A" "etn\xED\\k.msi\"\r\ndel \"k.cmd\"\r\n\r\n");
}

}  // namespace
