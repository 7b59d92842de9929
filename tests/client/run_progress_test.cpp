// The progress the run publishes and what the window makes of it: the bars and counters of the copy
// and delete panels, the phase and panel switches a late reader still notices, the hide that waits
// for the window, and an error of the window's side that ends the run.
#include "client/progress/run_progress.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(RunProgress, CopyPanelCountsFilesDoneAndBytesOfFilesBegun) {
  TRunProgress published;
  published.ShowTotals(3, 1000, 0);
  published.ShowPhase(TSyncPhase::Copy);
  published.ShowCopyPanel(true);
  TCopyProgress progress(3, 1000);
  published.ShowCopyCounters(progress);
  TProgressValues values = ShownValues(published.Read());
  EXPECT_EQ(values, (TProgressValues{"", 0, 0, "   3    ", "          1 000", ""}));

  // Each file: while it is copied the data bar and the bytes left already count it, the file bar and
  // the files left do not; once it ended both do.
  struct Step {
    int64_t size;
    TProgressValues during, after;
  };
  const Step steps[] = {
      {100, {"N:\\a", 0, 1000, "   3    ", "            900", "            100"},
       {"N:\\a", 1, 1000, "   2    ", "            900", "            100"}},
      {300, {"N:\\b", 1, 4000, "   2    ", "            600", "            300"},
       {"N:\\b", 2, 4000, "   1    ", "            600", "            300"}},
      {600, {"N:\\c", 2, 10000, "   1    ", "              0", "            600"},
       {"N:\\c", 3, 10000, "   0    ", "              0", "            600"}},
  };
  char name = 'a';
  for (const Step& s : steps) {
    SCOPED_TRACE(s.size);
    progress.BeginFile(s.size);
    published.ShowCopyFile(progress, std::string("N:\\") + name++);
    EXPECT_EQ(ShownValues(published.Read()), s.during);
    progress.EndFile();
    published.ShowCopyCounters(progress);
    EXPECT_EQ(ShownValues(published.Read()), s.after);
  }
}

TEST(RunProgress, OverlappingCopiesShowTheFileBegunLast) {
  TRunProgress published;
  published.ShowTotals(2, 1000, 0);
  published.ShowCopyPanel(true);
  TCopyProgress progress(2, 1000);
  progress.BeginFile(800);
  published.ShowCopyFile(progress, "N:\\big");
  progress.BeginFile(200);
  published.ShowCopyFile(progress, "N:\\small");
  progress.EndFile();  // the small one ends first
  published.ShowCopyCounters(progress);
  EXPECT_EQ(ShownValues(published.Read()),
            (TProgressValues{"N:\\small", 1, 10000, "   1    ", "              0", "            200"}));
}

TEST(RunProgress, PhasesAndPanelsAsALateReaderSeesThem) {
  std::vector<std::string> calls;
  TRunProgress published([&] { calls.push_back("hide"); }, [&] { calls.push_back("changed"); });
  published.ShowPath("N:\\scanned");
  EXPECT_EQ(published.Read().Path, "N:\\scanned");
  EXPECT_TRUE(calls.empty());  // a path is read on the window's own time

  published.ShowTotals(1, 10, 4);
  published.ShowPhase(TSyncPhase::Copy);
  EXPECT_EQ(published.Read().Path, "");  // each phase starts with an empty path box
  published.ShowCopyPanel(true);
  const uint32_t copyOpen = published.Read().PanelSwitches;
  published.ShowCopyPanel(false);
  published.ShowPhase(TSyncPhase::Delete);
  published.ShowDeletePanel(true);
  published.ShowDeleteFile(2, "C:\\BIN\\x");
  TRunProgressState state = published.Read();
  EXPECT_EQ(state.Phase, TSyncPhase::Delete);
  EXPECT_EQ(state.Panel, TSyncPanel::Delete);
  EXPECT_EQ(state.PanelSwitches, copyOpen + 2);  // the copy panel closed in between
  EXPECT_EQ(state.FilesToDelete, 4);
  EXPECT_EQ(ShownValues(state).FileBar, 2);
  EXPECT_EQ(ShownValues(state).Path, "C:\\BIN\\x");
  published.ShowDeletePanel(false);
  EXPECT_EQ(ShownValues(published.Read()).FileBar, 0);
  EXPECT_FALSE(published.Read().Hidden);
  published.HideWindow();
  EXPECT_TRUE(published.Read().Hidden);
  // Every switch of phase or panel tells the window at once; the hide waits for it.
  EXPECT_EQ(calls, (std::vector<std::string>{"changed", "changed", "changed", "changed", "changed", "changed", "hide"}));
}

TEST(RunProgress, ErrorOfTheWindowEndsTheRunAtItsNextStep) {
  TRunProgress published;
  published.Fail(std::make_exception_ptr(std::runtime_error("first")));
  published.Fail(std::make_exception_ptr(std::runtime_error("second")));
  // The clean-up steps of a run never raise it: closing a panel, hiding the window.
  EXPECT_NO_THROW(published.ShowCopyPanel(false));
  EXPECT_NO_THROW(published.ShowDeletePanel(false));
  try {
    published.ShowPath("N:\\a");
    FAIL() << "the error was not raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
  // Raised once: the run's clean-up after it (closing the panel) goes through.
  EXPECT_NO_THROW(published.ShowCopyPanel(false));
  EXPECT_EQ(published.Read().Path, "");
}

}  // namespace
