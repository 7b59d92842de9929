// The window's updates: a flush shows whatever was last set, touching only the fields that changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/gcc12_false_restrict.h"
#include "client/progress/progress_updates.h"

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

TEST(ProgressUpdates, FlushShowsExactlyTheLastValuesAndOnlyTheChangedFields) {
  RecordingSink sink;
  TProgressUpdates updates(sink);
  for (int i = 1; i <= 1000; ++i) {
    updates.Pending().FileBar = i;
    updates.Pending().Path = "N:\\Kvela\\f" + std::to_string(i);
  }
  EXPECT_TRUE(sink.Calls.empty());
  updates.Flush();
  EXPECT_EQ(sink.Screen.FileBar, 1000);
  EXPECT_EQ(sink.Screen.Path, "N:\\Kvela\\f1000");
  EXPECT_EQ(sink.Calls.back(), static_cast<unsigned>(PathField | FileBarField));
}

TEST(ProgressUpdates, OnlyChangedFieldsAndNothingWhenUnchanged) {
  RecordingSink sink;
  TProgressUpdates updates(sink);
  updates.Pending().BytesLeft = "            900";
  updates.Pending().FilesLeft = "   2    ";
  updates.Flush();
  EXPECT_EQ(sink.Calls, (std::vector<unsigned>{BytesLeftField | FilesLeftField}));
  updates.Flush();
  EXPECT_EQ(sink.Calls.size(), 1u);
  updates.Pending().CurrentSize = "            600";
  updates.Flush();
  EXPECT_EQ(sink.Calls.back(), static_cast<unsigned>(CurrentSizeField));
}

// GCC 12 takes the literal assigned to Path below for an overlapping copy (a false -Wrestrict).
KVELA_GCC12_FALSE_RESTRICT_BEGIN
TEST(ProgressUpdates, ShowAllShowsEveryFieldEvenUnchanged) {
  RecordingSink sink;
  TProgressUpdates updates(sink);
  updates.Pending().Path = "a";
  updates.Flush();
  // A panel set anew shows every field, even those equal to what was shown before.
  TProgressValues reset;
  reset.FilesLeft = "3";
  updates.ShowAll(reset);
  EXPECT_EQ(sink.Calls.back(), static_cast<unsigned>(AllProgressFields));
  EXPECT_EQ(sink.Screen, reset);
  EXPECT_EQ(updates.Pending(), reset);
}
KVELA_GCC12_FALSE_RESTRICT_END

}  // namespace
