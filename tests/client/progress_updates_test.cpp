// Held-back window updates: a burst of values within one interval reaches the window at most once,
// yet whatever was last set is what the window shows after a flush.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/progress_updates.h"

namespace {

class RecordingSink : public IProgressSink {
public:
  void ShowProgress(const TProgressValues& values, unsigned fields) override {
    Calls.push_back(fields);
    if (fields & PathField) Screen.Path = values.Path;
    if (fields & FileBarField) Screen.FileBar = values.FileBar;
    if (fields & DataBarField) Screen.DataBar = values.DataBar;
    if (fields & FilesLeftField) Screen.FilesLeft = values.FilesLeft;
    if (fields & BytesLeftField) Screen.BytesLeft = values.BytesLeft;
    if (fields & CurrentSizeField) Screen.CurrentSize = values.CurrentSize;
  }
  std::vector<unsigned> Calls;
  TProgressValues Screen;  // what the controls show
};

TEST(ProgressUpdates, BurstWithinIntervalIsHeldBackAndFlushedExactly) {
  RecordingSink sink;
  TProgressUpdates updates(sink, 40);
  // 1,000 files within 30 ms: only the first offer is shown.
  for (int i = 1; i <= 1000; ++i) {
    updates.Pending().FileBar = i;
    updates.Pending().Path = "N:\\Kvela\\f" + std::to_string(i);
    updates.Offer(1000 + static_cast<uint64_t>(i) * 30 / 1000);
  }
  EXPECT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Screen.FileBar, 1);
  updates.Flush(1031);
  EXPECT_EQ(sink.Screen.FileBar, 1000);
  EXPECT_EQ(sink.Screen.Path, "N:\\Kvela\\f1000");
  EXPECT_EQ(sink.Calls.back(), static_cast<unsigned>(PathField | FileBarField));
}

TEST(ProgressUpdates, ShowsAgainOnceTheIntervalHasPassed) {
  RecordingSink sink;
  TProgressUpdates updates(sink, 40);
  std::vector<int> shownBars;
  for (uint64_t now = 0; now <= 200; now += 10) {
    updates.Pending().DataBar = static_cast<int32_t>(now) + 1;
    updates.Offer(5000 + now);
    shownBars.push_back(sink.Screen.DataBar);
  }
  // Every fourth offer (each 40 ms) reaches the screen.
  EXPECT_EQ(sink.Calls.size(), 6u);
  EXPECT_EQ(shownBars[3], 1);
  EXPECT_EQ(shownBars[4], 41);
  EXPECT_EQ(shownBars.back(), 201);
}

TEST(ProgressUpdates, OnlyChangedFieldsAndNothingWhenUnchanged) {
  RecordingSink sink;
  TProgressUpdates updates(sink, 40);
  updates.Pending().BytesLeft = "            900";
  updates.Pending().FilesLeft = "   2    ";
  updates.Flush(0);
  EXPECT_EQ(sink.Calls, (std::vector<unsigned>{BytesLeftField | FilesLeftField}));
  updates.Flush(100);
  updates.Offer(200);
  EXPECT_EQ(sink.Calls.size(), 1u);
  // After a quiet spell a change is shown at once.
  updates.Pending().CurrentSize = "            600";
  updates.Offer(210);
  EXPECT_EQ(sink.Calls.back(), static_cast<unsigned>(CurrentSizeField));
}

TEST(ProgressUpdates, UrgentOfferAndShowAllAreNotHeldBack) {
  RecordingSink sink;
  TProgressUpdates updates(sink, 40);
  const std::string first = "a", big = "big file";
  updates.Pending().Path = first;
  updates.Offer(100);
  updates.Pending().Path = big;
  updates.Offer(101, true);
  EXPECT_EQ(sink.Screen.Path, big);

  // A panel set anew shows every field, even those equal to what was shown before.
  TProgressValues reset;
  reset.FilesLeft = "3";
  updates.ShowAll(reset, 102);
  EXPECT_EQ(sink.Calls.back(), static_cast<unsigned>(AllProgressFields));
  EXPECT_EQ(sink.Screen, reset);
  EXPECT_EQ(updates.Pending(), reset);
}

TEST(ProgressUpdates, ClockGoingBackDoesNotFreezeTheWindow) {
  RecordingSink sink;
  TProgressUpdates updates(sink, 40);
  updates.Pending().FileBar = 1;
  updates.Offer(100000);
  updates.Pending().FileBar = 2;
  updates.Offer(5);
  EXPECT_EQ(sink.Screen.FileBar, 2);
}

}  // namespace
