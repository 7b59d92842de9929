// The numbers of the copy panel: byte counts grouped and right-aligned, the two bars and the counters
// that go down as files are copied.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "client/mirror/progress_counters.h"

namespace {

// Fifteen is a minimum width, and the minus sign and separators count towards it: "-1 234" is six
// characters, so nine spaces go in front. The lowest int64_t has a magnitude one above the
// highest, so a formatter that simply negates its input would overflow on that case.
TEST(FormatByteCount, GroupsInThreesRightAlignedIn15) {
  const struct {
    int64_t value;
    std::string text;
  } cases[] = {
      {0, "              0"},
      {999, "            999"},
      {1000, "          1 000"},
      {1234, "          1 234"},
      {123456789, "    123 456 789"},
      {1000000000, "  1 000 000 000"},
      {999999999999, "999 999 999 999"},               // exactly 15 characters
      {1234567890123, "1 234 567 890 123"},            // 17 characters, kept whole
      {std::numeric_limits<int64_t>::max(), "9 223 372 036 854 775 807"},
      {-1234, "         -1 234"},
      {std::numeric_limits<int64_t>::min(), "-9 223 372 036 854 775 808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteCount(c.value), c.text) << c.value;
}

// The counters as they stand after one finished file. The texts are compared whole, so their
// padding is part of the expectation.
struct Step {
  int32_t filesDone, dataBar;
  std::string filesLeft, bytesLeft, currentSize;
};

// Each snapshot is taken after EndFile, so the state between BeginFile and EndFile never shows up
// in the steps. CurrentSizeText is read then too, and must still give the size of the file just
// ended.
std::vector<Step> CopyAll(int32_t filesToCopy, int64_t bytesToCopy, const std::vector<int64_t>& sizes) {
  TCopyProgress progress(filesToCopy, bytesToCopy);
  std::vector<Step> steps;
  for (const int64_t size : sizes) {
    progress.BeginFile(size);
    progress.EndFile();
    steps.push_back({progress.FilesDone(), progress.DataBar(), progress.FilesLeftText(), progress.BytesLeftText(),
                     progress.CurrentSizeText()});
  }
  return steps;
}

void ExpectSteps(const std::vector<Step>& actual, const std::vector<Step>& expected) {
  // A fatal check, because the loop indexes both vectors by the length of actual. On a mismatch it
  // leaves only this helper, and the calling test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("file " + std::to_string(i + 1));
    EXPECT_EQ(actual[i].filesDone, expected[i].filesDone);
    EXPECT_EQ(actual[i].dataBar, expected[i].dataBar);
    EXPECT_EQ(actual[i].filesLeft, expected[i].filesLeft);
    EXPECT_EQ(actual[i].bytesLeft, expected[i].bytesLeft);
    EXPECT_EQ(actual[i].currentSize, expected[i].currentSize);
  }
}

TEST(CopyProgress, ThreeFilesOf100300And600Bytes) {
  TCopyProgress start(3, 1000);
  EXPECT_EQ(start.DataBar(), 0);
  EXPECT_EQ(start.FilesLeftText(), "   3    ");
  EXPECT_EQ(start.BytesLeftText(), "          1 000");
  // After the second file 100 + 300 = 400 bytes are done, so the bar stands at 10000 × 400 / 1000
  // = 4000 and 600 bytes are left.
  ExpectSteps(CopyAll(3, 1000, {100, 300, 600}), {
                                                     {1, 1000, "   2    ", "            900", "            100"},
                                                     {2, 4000, "   1    ", "            600", "            300"},
                                                     {3, 10000, "   0    ", "              0", "            600"},
                                                 });
}

TEST(CopyProgress, BytesDoneIncludeTheFileJustBegun) {
  TCopyProgress progress(2, 1000);
  // EndFile is left out on purpose: bytes count from BeginFile, files only from EndFile. The bar
  // already shows 10000 × 250 / 1000 = 2500 while both files are still left.
  progress.BeginFile(250);
  EXPECT_EQ(progress.BytesDone(), 250);
  EXPECT_EQ(progress.BytesLeft(), 750);
  EXPECT_EQ(progress.DataBar(), 2500);
  EXPECT_EQ(progress.FilesDone(), 0);
  EXPECT_EQ(progress.FilesLeft(), 2);
}

TEST(CopyProgress, DataBarRoundsHalvesToEven) {
  // 10000 × 1 / 20000 = 0.5 → 0; 10000 × 3 / 20000 = 1.5 → 2; 10000 × 5 / 20000 = 2.5 → 2.
  const struct {
    int64_t done, total;
    // Rounding halves up would give 1 and 3 for the first and third case. The thirds check
    // ordinary rounding: 6666.67 becomes 6667, where truncation would give 6666.
    int32_t bar;
  } cases[] = {{1, 20000, 0}, {3, 20000, 2}, {5, 20000, 2}, {1, 3, 3333}, {2, 3, 6667}};
  for (const auto& c : cases) {
    TCopyProgress progress(1, c.total);
    progress.BeginFile(c.done);
    EXPECT_EQ(progress.DataBar(), c.bar) << c.done << "/" << c.total;
  }
}

TEST(CopyProgress, WithoutBytesTheDataBarFollowsTheFiles) {
  // Four empty files: nothing to divide the bytes by, so the bar goes by the files done.
  ExpectSteps(CopyAll(4, 0, {0, 0, 0, 0}), {
                                               {1, 2500, "   3    ", "              0", "              0"},
                                               {2, 5000, "   2    ", "              0", "              0"},
                                               {3, 7500, "   1    ", "              0", "              0"},
                                               {4, 10000, "   0    ", "              0", "              0"},
                                           });
  // With neither bytes nor files there is no divisor at all, and the bar must rest at 0, not at
  // its full 10000.
  EXPECT_EQ(TCopyProgress(0, 0).DataBar(), 0);
}

TEST(CopyProgress, CountersStayInTheirRanges) {
  // More files handled than counted (sizes that grew since the scan): never below 0 left, never past
  // the bar's end.
  TCopyProgress progress(1, 100);
  // 150 of 100 bytes would put the bar at 15000, so it is held at 10000. The second file would
  // take the files left to 1 - 2 = -1, held at 0, while FilesDone is not capped and reports 2.
  progress.BeginFile(150);
  progress.EndFile();
  progress.BeginFile(10);
  progress.EndFile();
  EXPECT_EQ(progress.FilesLeft(), 0);
  EXPECT_EQ(progress.FilesLeftText(), "   0    ");
  EXPECT_EQ(progress.DataBar(), 10000);
  EXPECT_EQ(progress.FilesDone(), 2);
}

TEST(CopyProgress, FilesLeftCentredInEightCharacters) {
  const struct {
    int32_t files;
    std::string text;
  } cases[] = {{8, "   7    "}, {12345679, "12345678"}, {123456790, "123456789"}};
  for (const auto& c : cases) {
    TCopyProgress progress(c.files, 0);
    progress.BeginFile(0);
    progress.EndFile();
    EXPECT_EQ(progress.FilesLeftText(), c.text);
  }
}

}  // namespace
