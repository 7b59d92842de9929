// The progress window in this process: its controls read the way UI automation reads them (class,
// ids, texts, rectangles, fonts, visibility, bar positions), its panels switched and its counters set
// through the window's own methods, and whole runs over an in-memory tree with slow copies, watched
// from a second thread while the window's timer starts the run.
#include "client/progress/win/progress_window.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "build_settings.h"
#include "client/fake_client_environment.h"
#include "client/fake_client_launcher.h"
#include "client/fake_folder_lister.h"
#include "client/fake_sync_files.h"
#include "client/progress/win/progress_window_layout.h"
#include "fs/dos_date_time.h"
#include "support/wait.h"
#include "support/win/ui_driver.h"
#include "base/win/handles.h"
#include "text/win/ansi.h"

namespace layout = ProgressLayout;

namespace {

constexpr DWORD kWaitMs = 10000;
// Quiet periods: a close that the window mishandled would have shown within them (the exit code
// changed, the error box taken down with the window).
constexpr std::chrono::milliseconds kCloseQuietPeriod{100};
constexpr std::chrono::milliseconds kBoxCloseQuietPeriod{300};
const uint32_t Noon = PackDosDateTime(2026, 12, 1, 12, 0, 0);

// What the window showed when a copy began: the file bar, the data bar, the three counters and the
// path box.
struct Shown {
  int fileBar, dataBar;
  std::wstring filesLeft, bytesLeft, current, path;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
  out << s.fileBar << " " << s.dataBar << " [" << testing::PrintToString(s.filesLeft) << "] ["
      << testing::PrintToString(s.bytesLeft) << "] [" << testing::PrintToString(s.current) << "] " << testing::PrintToString(s.path);
  return out;
}

// File operations that take their time, so that a watcher sees each state of the window, and that
// read the window once it shows the file being copied. Safe for several copy workers.
class SlowFiles : public FakeSyncFiles {
public:
  explicit SlowFiles(FakeFolderLister& tree) : tree_(tree) {}
  bool FileExists(const std::string& path) override {
    TSearchRec64 rec;
    return tree_.FindEntry(fake_fs::Wide(path), rec);
  }
  uint32_t Copy(const std::wstring& source, const std::wstring&, const TSearchRec64&, bool) override {
    if (Form != nullptr) {
      // The window shows what the run published on its own time: wait until it names this file.
      const auto text = [this](int id) { return WindowText(GetDlgItem(Form, id)); };
      const auto bar = [this](int id) {
        return static_cast<int>(SendMessageW(GetDlgItem(Form, id), PBM_GETPOS, 0, 0));
      };
      (void)WaitUntil([&] { return text(layout::PathEdit) == source; }, std::chrono::milliseconds(kWaitMs),
                      std::chrono::milliseconds(5));
      const std::lock_guard lock(mutex_);
      AtCopy.push_back({bar(layout::FileCountBar), bar(layout::DataSizeBar), text(layout::FilesLeftEdit),
                        text(layout::BytesLeftEdit), text(layout::CurrentSizeEdit), text(layout::PathEdit)});
    }
    if (Release != nullptr) {
      SetEvent(Begun);
      WaitForSingleObject(Release, kWaitMs);
    }
    Sleep(CopyMs);
    if (!ThrowOn.empty() && source.ends_with(ThrowOn)) throw std::runtime_error("Disk zmizel");
    const std::lock_guard lock(mutex_);
    ++Copies;
    return CopyDone;
  }
  void DeleteOneFile(const std::wstring&) override {
    Sleep(DeleteMs);
    const std::lock_guard lock(mutex_);
    ++Deletes;
  }

  HWND Form = nullptr;
  std::vector<Shown> AtCopy;
  DWORD CopyMs = 0;
  DWORD DeleteMs = 0;
  std::wstring ThrowOn;
  // When set, each copy signals Begun and then waits for Release.
  HANDLE Begun = nullptr;
  HANDLE Release = nullptr;
  int Copies = 0;
  int Deletes = 0;

private:
  FakeFolderLister& tree_;
  std::mutex mutex_;
};

// Records each start, and whether the window was still to be seen at that moment.
class CountingLauncher : public FakeClientLauncher {
public:
  HWND Form = nullptr;

protected:
  void Record(std::string start) override { Starts.push_back(start + Seen()); }

private:
  std::string Seen() const { return Form != nullptr && IsWindowVisible(Form) ? " (window shown)" : ""; }
};

// A network folder with the main program and three new files of 100, 300 and 600 bytes, and a local
// mirror with two surplus files.
// The watcher's pause between two looks at the window: short, so that no phase passes unseen.
constexpr std::chrono::milliseconds kWatchPause{5};

struct World {
  World() {
    tree.AddFile(L"N:\\Kvela\\KvelaGen.exe", 50, Noon);
    tree.AddFile(L"C:\\Kvela\\BIN\\KvelaGen.exe", 50, Noon);
    tree.AddFile(L"N:\\Kvela\\a.dat", 100, Noon);
    tree.AddFile(L"N:\\Kvela\\Sub\\b.dat", 300, Noon);
    tree.AddFile(L"N:\\Kvela\\Sub\\c.dat", 600, Noon);
    tree.AddFile(L"C:\\Kvela\\BIN\\old1.txt", 1, Noon);
    tree.AddFile(L"C:\\Kvela\\BIN\\old2.txt", 1, Noon);
    env.PutFile("C:\\Kvela\\KvelaClient.ini", "[dates]\r\ncheck=2026-12-01\r\n");
    form.Sync.LocalRoot = "C:\\Kvela";
    form.Sync.NetworkRoot = "N:\\Kvela";
    form.Sync.AppCommand = "KvelaGen.exe";
    // One copy at a time, so that the window can be read at each file.
    form.Sync.CopyWorkers = 1;
  }

  // Ends the form and so waits for its run: what the run did is read only afterwards.
  void End() { owner.reset(); }
  // The run was called off before it copied, deleted, started or wrote anything; ends the window.
  void ExpectRunCancelledBeforeAnyChange(const std::string& iniBefore) {
    EXPECT_TRUE(form.RunCancelled());
    End();
    EXPECT_EQ(files.Copies, 0);
    EXPECT_EQ(files.Deletes, 0);
    EXPECT_TRUE(launcher.Starts.empty());
    EXPECT_EQ(env.FileText("C:\\Kvela\\KvelaClient.ini"), iniBefore);
  }

  FakeFolderLister tree;
  FakeClientEnvironment env;
  SlowFiles files{tree};
  CountingLauncher launcher;
  std::unique_ptr<TProgressWindow> owner = std::make_unique<TProgressWindow>(TSyncServices{tree, files, env, launcher});
  TProgressWindow& form = *owner;
};

int RunLoop() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

RECT ClientRectOf(HWND form, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int OuterHeight(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect.bottom - rect.top;
}

LOGFONTW FontOf(HWND control) {
  DWORD_PTR font = 0;
  LOGFONTW face{};
  if (SendMessageTimeoutW(control, WM_GETFONT, 0, 0, SMTO_ABORTIFHUNG, 5000, &font) != 0 && font != 0)
    GetObjectW(reinterpret_cast<HFONT>(font), sizeof face, &face);
  return face;
}

int BarPosition(HWND bar) {
  DWORD_PTR position = 0;
  SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position);
  return static_cast<int>(position);
}

int BarMaximum(HWND bar) {
  DWORD_PTR maximum = 0;
  SendMessageTimeoutW(bar, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, 5000, &maximum);
  return static_cast<int>(maximum);
}

// The ids of the group box's controls that are visible.
std::set<int> VisibleInGroup(HWND form) {
  std::set<int> visible;
  for (const layout::TControlDesign& design : layout::Controls())
    if (design.Place == layout::TControlPlace::Group && IsWindowVisible(GetDlgItem(form, design.Id)))
      visible.insert(design.Id);
  return visible;
}

class ProgressWindowTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(w.form.Create());
    form = w.form.Handle();
    // Shown as the platform shows it, without the timer that starts the run.
    ShowWindow(form, SW_SHOWNOACTIVATE);
  }

  HWND Item(int id) const { return GetDlgItem(form, id); }
  std::wstring Text(int id) const { return WindowText(Item(id)); }
  int FooterTop() const { return ClientRectOf(form, Item(layout::CopyrightLabel)).top; }

  World w;
  HWND form = nullptr;
};

TEST_F(ProgressWindowTest, FormAndControlsAsDesigned) {
  EXPECT_EQ(WindowClass(form), L"TForm1");
  EXPECT_EQ(WindowText(form), L"KvelaClient v1.0");
  // A fixed single border with only the close box: no sizing, no minimise, no maximise.
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE));
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
  // The program's own icon (this test program carries it under the same id), not the system's.
  const HICON own = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  ASSERT_NE(own, nullptr) << "the test program has no icon resource";
  EXPECT_NE(own, LoadIconW(nullptr, IDI_APPLICATION));
  EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(form, GCLP_HICON)), own);
  RECT client{};
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, 757);
  EXPECT_EQ(OuterHeight(form), 113);
  // One pinned place, so that a table and a window that are wrong the same way still fail: the
  // last counter, in the group box at (8, 56).
  const RECT pinned = ClientRectOf(form, Item(layout::CurrentSizeEdit));
  EXPECT_EQ(std::vector<LONG>({pinned.left, pinned.top, pinned.right, pinned.bottom}),
            std::vector<LONG>({624, 180, 738, 202}));

  // Every control at its designed place, with its text, font and visibility; the footer stands at
  // its offset above the collapsed window's bottom, and the link shows only with an address.
  ASSERT_EQ(layout::Controls().size(), 15u);
  const layout::TControlDesign& group = layout::Controls()[2];
  ASSERT_EQ(group.Id, layout::PanelGroup);
  const std::set<int> shownCollapsed{layout::PhaseLabel, layout::PathEdit, layout::CopyrightLabel};
  for (const layout::TControlDesign& design : layout::Controls()) {
    SCOPED_TRACE(design.Id);
    const bool footer = design.Id == layout::CopyrightLabel || design.Id == layout::FooterLink;
    const bool inGroup = design.Place == layout::TControlPlace::Group;
    const RECT rect = ClientRectOf(form, Item(design.Id));
    EXPECT_EQ(rect.left, design.Left + (inGroup ? group.Left : 0));
    EXPECT_EQ(rect.top, footer ? 113 - layout::FooterOffset : design.Top + (inGroup ? group.Top : 0));
    if (design.Width != 0) {
      EXPECT_EQ(rect.right - rect.left, design.Width);
      EXPECT_EQ(rect.bottom - rect.top, design.Height);
    } else if (*design.Text != 0) {
      EXPECT_GT(rect.right - rect.left, 0);  // a label sized to its text
    }
    const bool notice = design.Id == layout::CopyrightLabel;
    EXPECT_EQ(Text(design.Id), Utf8ToWide(notice ? BuildCopyrightNotice : design.Text));
    EXPECT_EQ(IsWindowVisible(Item(design.Id)) != FALSE, shownCollapsed.contains(design.Id));
    const LOGFONTW font = FontOf(Item(design.Id));
    const bool counter = design.Kind == layout::TControlKind::CounterEdit;
    if (counter || design.Kind == layout::TControlKind::Edit) {
      EXPECT_STREQ(font.lfFaceName, counter ? L"Courier New" : L"MS Sans Serif");
      EXPECT_NE(GetWindowLongPtrW(Item(design.Id), GWL_STYLE) & ES_READONLY, 0);
    }
    if (design.Kind == layout::TControlKind::Label || design.Kind == layout::TControlKind::BoldLabel) {
      EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
      EXPECT_EQ(font.lfHeight, -11);  // 8 points at 96 DPI
      EXPECT_EQ(font.lfWeight, design.Kind == layout::TControlKind::BoldLabel ? FW_BOLD : FW_NORMAL);
    }
  }
}

TEST_F(ProgressWindowTest, PanelsSwitchHeightsAndWhatTheGroupShows) {
  w.form.Progress().ShowTotals(3, 1000, 4);
  const std::set<int> copyPanel{layout::FileCountLabel, layout::FileCountBar,     layout::DataSizeLabel,
                                layout::DataSizeBar,    layout::FilesLeftLabel,   layout::FilesLeftEdit,
                                layout::BytesLeftLabel, layout::BytesLeftEdit,    layout::CurrentSizeLabel,
                                layout::CurrentSizeEdit};

  w.form.ShowCopyPanel(true);
  EXPECT_EQ(OuterHeight(form), 282);
  EXPECT_EQ(OuterHeight(Item(layout::PanelGroup)), 161);
  EXPECT_TRUE(IsWindowVisible(Item(layout::PanelGroup)));
  EXPECT_EQ(VisibleInGroup(form), copyPanel);
  EXPECT_EQ(FooterTop(), 282 - 52);
  EXPECT_EQ(ClientRectOf(form, Item(layout::FooterLink)).top, 282 - 52);
  EXPECT_EQ(BarMaximum(Item(layout::FileCountBar)), 3);
  EXPECT_EQ(BarMaximum(Item(layout::DataSizeBar)), 10000);
  EXPECT_EQ(BarPosition(Item(layout::FileCountBar)), 0);
  EXPECT_EQ(BarPosition(Item(layout::DataSizeBar)), 0);
  EXPECT_EQ(Text(layout::FilesLeftEdit), L"3");
  EXPECT_EQ(Text(layout::BytesLeftEdit), L"          1 000");
  EXPECT_EQ(Text(layout::CurrentSizeEdit), L"");

  w.form.ShowCopyPanel(false);
  EXPECT_EQ(OuterHeight(form), 113);
  EXPECT_FALSE(IsWindowVisible(Item(layout::PanelGroup)));
  EXPECT_EQ(VisibleInGroup(form), std::set<int>{});
  EXPECT_EQ(FooterTop(), 113 - 52);

  // Only the file bar and its label in a smaller group box.
  w.form.ShowDeletePanel(true);
  EXPECT_EQ(OuterHeight(form), 188);
  EXPECT_EQ(OuterHeight(Item(layout::PanelGroup)), 65);
  EXPECT_EQ(VisibleInGroup(form), (std::set<int>{layout::FileCountLabel, layout::FileCountBar}));
  EXPECT_EQ(BarMaximum(Item(layout::FileCountBar)), 4);
  EXPECT_EQ(BarPosition(Item(layout::FileCountBar)), 0);
  EXPECT_EQ(FooterTop(), 188 - 52);
  // What the run publishes reaches the open panel at the window's next look.
  w.form.Progress().ShowDeletePanel(true);
  w.form.Progress().ShowDeleteFile(2, "C:\\Kvela\\BIN\\y");
  w.form.RefreshFromRun();
  EXPECT_EQ(OuterHeight(form), 188);
  EXPECT_EQ(BarPosition(Item(layout::FileCountBar)), 2);
  EXPECT_EQ(Text(layout::PathEdit), L"C:\\Kvela\\BIN\\y");

  w.form.ShowDeletePanel(false);
  EXPECT_EQ(OuterHeight(form), 113);
  EXPECT_EQ(BarPosition(Item(layout::FileCountBar)), 0);

  // Opened again after the delete panel, the copy panel shows all of its controls again.
  w.form.ShowCopyPanel(true);
  EXPECT_EQ(VisibleInGroup(form), copyPanel);
  EXPECT_EQ(OuterHeight(Item(layout::PanelGroup)), 161);
}

// The colours the window gives its static-drawn children: the read-only boxes look like boxes, the
// link is blue on the form's face, and every other child, one whose id the window does not know
// included, keeps the system's colours.
TEST_F(ProgressWindowTest, ReadOnlyBoxesAndTheLinkTakeTheirOwnColours) {
  const HBRUSH boxBrush = GetSysColorBrush(COLOR_WINDOW);
  const std::set<int> boxes{layout::PathEdit, layout::FilesLeftEdit, layout::BytesLeftEdit, layout::CurrentSizeEdit};
  std::vector<int> ids;
  for (const layout::TControlDesign& design : layout::Controls()) ids.push_back(design.Id);
  // Children with ids on either side of the window's own; they go with the window.
  for (const int stray : {layout::PhaseLabel - 1, layout::FooterLink + 1, 0}) {
    ASSERT_NE(CreateWindowExW(0, L"STATIC", L"?", WS_CHILD, 0, 0, 10, 10, form,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(stray)), GetModuleHandleW(nullptr), nullptr),
              nullptr);
    ids.push_back(stray);
  }
  for (const int id : ids) {
    SCOPED_TRACE(id);
    const HWND control = Item(id);
    const HDC dc = GetDC(control);
    ASSERT_NE(dc, nullptr);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(form, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    const COLORREF text = GetTextColor(dc);
    ReleaseDC(control, dc);
    if (boxes.contains(id)) {
      EXPECT_EQ(brush, boxBrush);
      EXPECT_EQ(text, GetSysColor(COLOR_WINDOWTEXT));
    } else if (id == layout::FooterLink) {
      EXPECT_EQ(brush, GetSysColorBrush(COLOR_BTNFACE));
      EXPECT_EQ(text, RGB(0, 0, 255));
    } else {
      EXPECT_NE(brush, boxBrush);
      EXPECT_NE(text, RGB(0, 0, 255));
    }
  }
}

TEST_F(ProgressWindowTest, CountersOfThreeFilesOf100300And600Bytes) {
  TRunProgress& run = w.form.Progress();
  run.ShowTotals(3, 1000, 0);
  run.ShowPhase(TSyncPhase::Copy);
  run.ShowCopyPanel(true);
  TCopyProgress progress(3, 1000);
  run.ShowCopyCounters(progress);
  w.form.RefreshFromRun();
  EXPECT_EQ(Text(layout::PhaseLabel), L"Aktualizuji lokálního klienta Kvely");
  EXPECT_EQ(OuterHeight(form), 282);
  EXPECT_EQ(BarMaximum(Item(layout::FileCountBar)), 3);
  EXPECT_EQ(Text(layout::FilesLeftEdit), L"   3    ");
  EXPECT_EQ(Text(layout::BytesLeftEdit), L"          1 000");

  struct Step {
    int64_t size;
    int fileBar, dataBar;
    const wchar_t *left, *bytes, *current;
  };
  const Step steps[] = {
      {100, 1, 1000, L"   2    ", L"            900", L"            100"},
      {300, 2, 4000, L"   1    ", L"            600", L"            300"},
      {600, 3, 10000, L"   0    ", L"              0", L"            600"},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.size);
    const std::string path = "N:\\Kvela\\f" + std::to_string(++n) + ".dat";
    progress.BeginFile(s.size);
    run.ShowCopyFile(progress, path);
    progress.EndFile();
    run.ShowCopyCounters(progress);
    w.form.RefreshFromRun();
    EXPECT_EQ(BarPosition(Item(layout::FileCountBar)), s.fileBar);
    EXPECT_EQ(BarPosition(Item(layout::DataSizeBar)), s.dataBar);
    EXPECT_EQ(Text(layout::FilesLeftEdit), s.left);
    EXPECT_EQ(Text(layout::BytesLeftEdit), s.bytes);
    EXPECT_EQ(Text(layout::CurrentSizeEdit), s.current);
    EXPECT_EQ(Text(layout::PathEdit), std::wstring(path.begin(), path.end()));
  }
}

TEST_F(ProgressWindowTest, BurstOfUpdatesShowsTheLatestAtTheNextLook) {
  constexpr int kFiles = 2000;
  TRunProgress& run = w.form.Progress();
  run.ShowTotals(kFiles, 3 * kFiles, 0);
  run.ShowCopyPanel(true);
  TCopyProgress progress(kFiles, 3 * kFiles);
  for (int i = 0; i < kFiles; ++i) {
    progress.BeginFile(3);
    run.ShowCopyFile(progress, "N:\\Kvela\\f" + std::to_string(i));
    progress.EndFile();
    run.ShowCopyCounters(progress);
  }
  w.form.RefreshFromRun();
  EXPECT_EQ(BarPosition(Item(layout::FileCountBar)), kFiles);
  EXPECT_EQ(BarPosition(Item(layout::DataSizeBar)), 10000);
  EXPECT_EQ(Text(layout::FilesLeftEdit), L"   0    ");
  EXPECT_EQ(Text(layout::BytesLeftEdit), L"              0");
  EXPECT_EQ(Text(layout::PathEdit), L"N:\\Kvela\\f1999");
}

// What a second thread saw of the window while it ran.
struct Watched {
  std::vector<std::wstring> Labels;  // PhaseLabel, each change once
  std::vector<int> Heights;          // outer height while shown, each change once
  bool Found = false;
};

template <typename T>
void AddChange(std::vector<T>& seen, const T& value) {
  if (seen.empty() || seen.back() != value) seen.push_back(value);
}

// Watches this process's progress window until it is gone; posts WM_CLOSE once it shows `closeAt`.
Watched Watch(const std::wstring& closeAt = {}) {
  Watched seen;
  const HWND form = WaitForTopWindow({GetCurrentProcessId(), layout::ClassName, L"KvelaClient v1.0"}, kWaitMs);
  if (form == nullptr) return seen;
  seen.Found = true;
  bool closed = false;
  (void)WaitUntil(
      [&] {
        if (!IsWindow(form)) return true;
        // The geometry first: reading it waits for nothing, while a text is read only when the window's
        // thread next looks at its messages.
        if (IsWindowVisible(form)) AddChange(seen.Heights, OuterHeight(form));
        const std::wstring label = WindowText(GetDlgItem(form, layout::PhaseLabel));
        if (!label.empty()) AddChange(seen.Labels, label);
        if (!closeAt.empty() && label == closeAt && !closed) closed = PostMessageW(form, WM_CLOSE, 0, 0) != FALSE;
        return false;
      },
      std::chrono::minutes(5), kWatchPause);
  return seen;
}

TEST(ProgressWindowRun, TimerStartsTheRunWhosePhasesTheWindowShowsInOrder) {
  World w;
  w.files.CopyMs = 150;
  w.files.DeleteMs = 150;
  ASSERT_TRUE(w.form.Create());
  w.launcher.Form = w.form.Handle();
  w.files.Form = w.form.Handle();
  auto watcher = std::async(std::launch::async, Watch, std::wstring(L"Aktualizuji lokálního klienta Kvely"));
  w.form.Show();
  // The user's close during the copy does not stop the run.
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(w.form.Handle(), nullptr);
  w.End();
  const Watched seen = watcher.get();
  ASSERT_TRUE(seen.Found);
  EXPECT_EQ(seen.Labels, (std::vector<std::wstring>{L"Procházím složky Kvely", L"Aktualizuji lokálního klienta Kvely",
                                                    L"Mažu nadbytečné soubory lokálního klienta Kvely"}));
  // Collapsed, the copy panel, the delete panel; the collapsed states in between last too briefly to
  // be seen every time.
  std::vector<int> panels;
  for (const int height : seen.Heights) {
    EXPECT_TRUE(height == 113 || height == 282 || height == 188) << height;
    if (height != 113) panels.push_back(height);
  }
  ASSERT_FALSE(seen.Heights.empty());
  EXPECT_EQ(seen.Heights.front(), 113);
  EXPECT_EQ(panels, (std::vector<int>{282, 188}));
  // While each slow copy went on, the window named the file and its size, counted the files ended
  // before it, and counted its bytes as done.
  EXPECT_EQ(w.files.AtCopy,
            (std::vector<Shown>{
                {0, 1000, L"   3    ", L"            900", L"            100", L"N:\\Kvela\\a.dat"},
                {1, 4000, L"   2    ", L"            600", L"            300", L"N:\\Kvela\\Sub\\b.dat"},
                {2, 10000, L"   1    ", L"              0", L"            600", L"N:\\Kvela\\Sub\\c.dat"}}));
  EXPECT_EQ(w.files.Copies, 3);
  EXPECT_EQ(w.files.Deletes, 2);
  EXPECT_EQ(w.launcher.Starts, std::vector<std::string>{"local C:\\Kvela\\BIN | KvelaGen.exe"});
  EXPECT_NE(w.env.FileText("C:\\Kvela\\KvelaClient.ini").find("check=2026-12-15"), std::string::npos);
}

// Closed before the run, the start goes local, unless an earlier run left the mirror unfinished:
// the batch file must not start a known mix.
TEST(ProgressWindowRun, ClosedBeforeTheTimerEndsWithoutARun) {
  for (const bool unfinished : {false, true}) {
    SCOPED_TRACE(unfinished ? "mirror unfinished" : "mirror complete");
    World w;
    const std::string iniBefore = w.env.FileText("C:\\Kvela\\KvelaClient.ini");
    if (unfinished) w.form.MirrorUnfinished();
    ASSERT_TRUE(w.form.Create());
    w.form.Show();
    PostMessageW(w.form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(RunLoop(), unfinished ? 1 : 0);
    // The scan may have read the folders meanwhile; nothing else happens.
    w.ExpectRunCancelledBeforeAnyChange(iniBefore);
  }
}

TEST(ProgressWindowRun, ErrorInTheRunIsShownAndEndsWithOne) {
  World w;
  w.files.ThrowOn = L"b.dat";
  w.form.Sync.CopyWorkers = 4;
  ASSERT_TRUE(w.form.Create());
  const HWND form = w.form.Handle();
  auto answer = std::async(std::launch::async, [form] {
    const HWND box = WaitForTopWindow({GetCurrentProcessId(), kDialogClass, L"Chyba"}, kWaitMs);
    if (box == nullptr) return std::wstring(L"<no box>");
    (void)WaitForMessageBoxTexts(box, kWaitMs);
    const std::wstring text = MessageBoxText(box);
    // The user closes the window while the box is open: the exit code stays.
    PostMessageW(form, WM_CLOSE, 0, 0);
    QuietPeriod(kCloseQuietPeriod);
    (void)PressButton(box, IDOK);
    return text;
  });
  w.form.Show();
  EXPECT_EQ(RunLoop(), 1);
  EXPECT_EQ(answer.get(), L"Disk zmizel");
  w.End();
  EXPECT_TRUE(w.launcher.Starts.empty());
  // The dates stay; the mark written before the copy sends the next start to the update.
  const std::string ini = w.env.FileText("C:\\Kvela\\KvelaClient.ini");
  EXPECT_NE(ini.find("[dates]\r\ncheck=2026-12-01\r\nunfinished=2026-12-15 09:30:05\r\n"), std::string::npos) << ini;
}

// The user, or the system, closes the window while the error box waits: the box stays until it is
// answered, and the program still ends with 1, so that the batch file starts the ERP from the
// network and not the half-updated local copy.
TEST(ProgressWindowRun, ErrorBoxKeepsTheCodeWhenTheWindowIsClosedMeanwhile) {
  World w;
  w.files.ThrowOn = L"b.dat";
  ASSERT_TRUE(w.form.Create());
  const HWND form = w.form.Handle();
  auto answer = std::async(std::launch::async, [form] {
    const HWND box = WaitForTopWindow({GetCurrentProcessId(), kDialogClass, L"Chyba"}, kWaitMs);
    if (box == nullptr) return std::string("<no box>");
    PostMessageW(form, WM_CLOSE, 0, 0);
    const bool stayed = StaysQuiet([box] { return !IsWindow(box) || !IsWindowVisible(box); }, kBoxCloseQuietPeriod) &&
                        IsWindow(box) && IsWindowVisible(box);
    (void)PressButton(box, IDOK);
    return std::string(stayed ? "box stayed" : "box went with the window");
  });
  w.form.Show();
  EXPECT_EQ(RunLoop(), 1);
  EXPECT_EQ(answer.get(), "box stayed");
  EXPECT_EQ(w.form.ExitCode(), 1);
  EXPECT_EQ(w.form.Handle(), nullptr);
  w.End();
  EXPECT_TRUE(w.launcher.Starts.empty());
}

TEST(ProgressWindowRun, WindowAnswersWhileOneCopyTakesLong) {
  World w;
  const TKernelHandle begun(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const TKernelHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  w.files.Begun = begun.get();
  w.files.Release = release.get();
  ASSERT_TRUE(w.form.Create());
  const HWND form = w.form.Handle();
  // While the first copy is held, another thread asks the window the way Windows decides whether a
  // window hangs, and reads what it shows.
  auto probe = std::async(std::launch::async, [form, &begun, &release] {
    std::wstring result;
    if (WaitForSingleObject(begun.get(), kWaitMs) != WAIT_OBJECT_0) {
      result = L"<no copy began>";
    } else {
      DWORD_PTR answer = 0;
      const bool answered = SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &answer) != 0;
      result = answered ? WindowText(GetDlgItem(form, layout::PhaseLabel)) : L"<no answer>";
    }
    SetEvent(release.get());
    return result;
  });
  w.form.Show();
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(probe.get(), L"Aktualizuji lokálního klienta Kvely");
  w.End();
  EXPECT_EQ(w.files.Copies, 3);
}

// A logoff during the copy: the window holds it back while a copy is under way, the run hands out
// no further file, and when the session ends the run has stopped: nothing deleted, no dates, the
// mirror marked unfinished, nothing started.
TEST(ProgressWindowRun, SessionEndStopsTheRunAndStartsNothing) {
  World w;
  const TKernelHandle begun(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const TKernelHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  w.files.Begun = begun.get();
  w.files.Release = release.get();
  ASSERT_TRUE(w.form.Create());
  const HWND form = w.form.Handle();
  struct Answers {
    LRESULT query = -1;
    bool ended = false;
  };
  auto session = std::async(std::launch::async, [form, &begun, &release] {
    Answers answers;
    if (WaitForSingleObject(begun.get(), kWaitMs) != WAIT_OBJECT_0) return answers;
    DWORD_PTR result = 1;
    if (SendMessageTimeoutW(form, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, kWaitMs, &result) != 0)
      answers.query = static_cast<LRESULT>(result);
    SetEvent(release.get());
    // The session ends all the same (the user chose so): the window answers once the run stopped.
    answers.ended = SendMessageTimeoutW(form, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, kWaitMs, &result) != 0;
    return answers;
  });
  w.form.Show();
  EXPECT_EQ(RunLoop(), 1);
  const Answers answers = session.get();
  w.End();
  EXPECT_EQ(answers.query, FALSE) << "the logoff was not held back";
  EXPECT_TRUE(answers.ended);
  EXPECT_EQ(w.files.Copies, 1);
  EXPECT_EQ(w.files.Deletes, 0);
  EXPECT_TRUE(w.launcher.Starts.empty());
  const std::string ini = w.env.FileText("C:\\Kvela\\KvelaClient.ini");
  EXPECT_NE(ini.find("[dates]\r\ncheck=2026-12-01\r\nunfinished="), std::string::npos) << ini;
}

// An error shown before the run began: its box's own message loop would let the start timer fire
// and the run copy, delete and start the main program behind it. The start is cancelled first; the
// program ends with 1 and nothing happens.
TEST(ProgressWindowRun, ErrorBeforeTheStartCancelsTheRun) {
  World w;
  const TKernelHandle begun(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const TKernelHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  w.files.Begun = begun.get();
  w.files.Release = release.get();
  const std::string iniBefore = w.env.FileText("C:\\Kvela\\KvelaClient.ini");
  ASSERT_TRUE(w.form.Create());
  auto answer = std::async(std::launch::async, [&begun, &release] {
    const HWND box = WaitForTopWindow({GetCurrentProcessId(), kDialogClass, L"Chyba"}, kWaitMs);
    if (box == nullptr) return std::string("<no box>");
    // Far longer than the start timer: a copy that begins behind the box shows the fault.
    const bool copied = WaitForSingleObject(begun.get(), 2000) == WAIT_OBJECT_0;
    SetEvent(release.get());
    (void)PressButton(box, IDOK);
    return std::string(copied ? "copied behind the box" : "nothing behind the box");
  });
  w.form.Show();
  w.form.HandleError(std::make_exception_ptr(std::runtime_error("Chyba okna")));
  EXPECT_EQ(RunLoop(), 1);
  EXPECT_EQ(answer.get(), "nothing behind the box");
  w.ExpectRunCancelledBeforeAnyChange(iniBefore);
}

// A share that does not answer: the scan hangs in a listing. Closed before the start, the window
// goes at once, the process learns that the run has not ended (and so need not wait for it), and
// the scan lists nothing more once the listing returns.
TEST(ProgressWindowRun, ClosedBeforeTheStartStopsTheScan) {
  class HangingLister final : public IFolderLister {
  public:
    HangingLister(IFolderLister& tree, HANDLE entered, HANDLE release)
        : tree_(tree), entered_(entered), release_(release) {}
    uint32_t ListFolder(const std::wstring& folder, std::vector<TSearchRec64>& entries) override {
      {
        const std::lock_guard lock(mutex_);
        Listed.push_back(folder);
      }
      if (folder == L"N:\\Kvela") {
        SetEvent(entered_);
        WaitForSingleObject(release_, kWaitMs);
      }
      return tree_.ListFolder(folder, entries);
    }
    bool FolderIdentity(const std::wstring& folder, TFolderIdentity& identity) override {
      return tree_.FolderIdentity(folder, identity);
    }
    bool DirExists(const std::wstring& folder) override { return tree_.DirExists(folder); }
    bool FindEntry(const std::wstring& path, TSearchRec64& rec) override { return tree_.FindEntry(path, rec); }
    std::wstring NameKey(std::wstring_view name) override { return tree_.NameKey(name); }
    std::string AnsiPath(std::wstring_view path) override { return tree_.AnsiPath(path); }
    std::vector<std::wstring> Listed;

  private:
    IFolderLister& tree_;
    HANDLE entered_;
    HANDLE release_;
    std::mutex mutex_;
  };
  const TKernelHandle entered(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const TKernelHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  World w;
  HangingLister lister(w.tree, entered.get(), release.get());
  auto form = std::make_unique<TProgressWindow>(TSyncServices{lister, w.files, w.env, w.launcher});
  form->Sync.LocalRoot = "C:\\Kvela";
  form->Sync.NetworkRoot = "N:\\Kvela";
  form->Sync.AppCommand = "KvelaGen.exe";
  ASSERT_TRUE(form->Create());
  form->Show();
  ASSERT_EQ(WaitForSingleObject(entered.get(), kWaitMs), WAIT_OBJECT_0);
  PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_TRUE(form->RunCancelled());
  EXPECT_FALSE(form->WaitForRunEnd(100)) << "the listing still hangs";
  SetEvent(release.get());
  EXPECT_TRUE(form->WaitForRunEnd(kWaitMs));
  form.reset();
  // The network root only: its subfolder was not listed once the listing came back.
  EXPECT_EQ(std::count(lister.Listed.begin(), lister.Listed.end(), std::wstring(L"N:\\Kvela\\Sub")), 0);
  EXPECT_EQ(w.files.Copies, 0);
  EXPECT_TRUE(w.launcher.Starts.empty());
}

}  // namespace
