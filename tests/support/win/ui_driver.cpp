/*
 * Lists another process's windows and reads or presses them through window messages. Texts, icon
 * handles and BM_CLICK go through Send, which limits the wait for an answer, so a hung program
 * costs an empty text, a zero icon or a false result instead of a blocked test. The enumeration
 * callbacks gather handles into vectors passed as LPARAM, and the waiting functions repeat such
 * look-ups through WaitUntil until the wanted state shows. A handle is only a snapshot: its window
 * may be destroyed before the next call uses it.
 */
#include "support/win/ui_driver.h"

#include <algorithm>
#include <string>
#include <utility>

#include "support/wait.h"

namespace {

// Another process may be busy or hung; a message that does not get an answer in this time fails.
constexpr UINT kMessageTimeoutMs = 5000;
// How often the waits for a window look again.
constexpr std::chrono::milliseconds kWindowPoll{50};

struct FindState {
  const WindowFilter* Filter;
  std::vector<HWND> Found;
};

// Rejected windows return TRUE too, because FALSE would end the whole enumeration. The caption is
// compared last: reading it sends messages to the other process and may have to wait for the
// timeout.
BOOL CALLBACK CollectTopWindow(HWND window, LPARAM state) {
  auto& find = *reinterpret_cast<FindState*>(state);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != find.Filter->ProcessId || !IsWindowVisible(window)) return TRUE;
  if (!find.Filter->ClassName.empty() && WindowClass(window) != find.Filter->ClassName) return TRUE;
  if (find.Filter->Caption && WindowText(window) != *find.Filter->Caption) return TRUE;
  find.Found.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

// A return of 0 means that the message timed out or failed, and result then holds no answer.
// SMTO_ABORTIFHUNG gives up early on a thread that Windows considers hung.
[[nodiscard]] bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& result) {
  return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_BLOCK, kMessageTimeoutMs,
                             &result) != 0;
}

bool IsStatic(HWND window) { return _wcsicmp(WindowClass(window).c_str(), L"Static") == 0; }

bool IsIconStatic(HWND window) {
  // The type of a static is a number in the masked bits, not a set of flags, so the whole masked
  // value is compared.
  const LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & SS_TYPEMASK;
  return type == SS_ICON || type == SS_BITMAP || type == SS_ENHMETAFILE;
}

// What a reader of the box sees of it: every child's class, id, visibility, text and icon.
std::vector<std::wstring> BoxLook(HWND box) {
  // The caption comes first; WaitForMessageBoxTexts relies on that when it tests look.front().
  std::vector<std::wstring> look{WindowText(box)};
  for (const HWND child : ChildWindows(box)) {
    DWORD_PTR icon = 0;
    if (IsStatic(child)) (void)Send(child, STM_GETICON, 0, 0, icon);
    look.push_back(WindowClass(child) + L"|" + std::to_wstring(GetDlgCtrlID(child)) + L"|" +
                   (IsWindowVisible(child) ? L"v|" : L"h|") + std::to_wstring(icon) + L"|" + WindowText(child));
  }
  return look;
}

}  // namespace

std::vector<HWND> FindTopWindows(const WindowFilter& filter) {
  FindState state{&filter, {}};
  EnumWindows(&CollectTopWindow, reinterpret_cast<LPARAM>(&state));
  return state.Found;
}

HWND WaitForTopWindow(const WindowFilter& filter, DWORD timeoutMs) {
  HWND window = nullptr;
  (void)WaitUntil(
      [&] {
        const std::vector<HWND> found = FindTopWindows(filter);
        window = found.empty() ? nullptr : found.front();
        return window != nullptr;
      },
      std::chrono::milliseconds(timeoutMs), kWindowPoll);
  return window;
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
  return WaitUntil([&] { return !IsWindow(window); }, std::chrono::milliseconds(timeoutMs), kWindowPoll);
}

std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!Send(window, WM_GETTEXTLENGTH, 0, 0, length)) return {};
  // The text may grow between the two messages (a window that is updating itself): a copy that
  // fills the buffer is read again with more room.
  for (std::size_t room = length + 64;; room *= 2) {
    std::wstring text(room, L'\0');
    DWORD_PTR copied = 0;
    if (!Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), copied)) return {};
    // The copied count leaves out the terminating zero, so room - 1 means a full buffer. A length
    // of 10 gives room for 74; if 73 come back, the text is read again with 148. Above 1048576 the
    // text is taken as it is, which ends the doubling.
    if (copied + 1 < room || room > (1u << 20)) {
      text.resize(std::min<std::size_t>(copied, room));
      return text;
    }
  }
}

std::wstring WindowClass(HWND window) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(window, name, 256);
  return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

std::wstring MessageBoxText(HWND box) {
  const HWND text = GetDlgItem(box, 0xFFFF);
  if (text != nullptr && IsStatic(text)) return WindowText(text);
  for (const HWND child : ChildWindows(box)) {
    // EnumChildWindows also reports children of children, so the parent is checked to keep to the
    // box's own statics.
    if (GetParent(child) == box && IsStatic(child) && !IsIconStatic(child)) return WindowText(child);
  }
  return {};
}

bool WaitForMessageBoxTexts(HWND box, DWORD timeoutMs) {
  std::vector<std::wstring> last;
  bool settled = false;
  (void)WaitUntil(
      [&] {
        std::vector<std::wstring> look = BoxLook(box);
        // Two looks in a row must be equal. The first one cannot settle, because last is still
        // empty while look holds at least the caption.
        settled = !look.front().empty() && !MessageBoxText(box).empty() && look == last;
        last = std::move(look);
        // A box that is closed meanwhile ends the wait early, with settled still false.
        return settled || !IsWindow(box);
      },
      std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(30));
  return settled;
}

std::vector<ButtonInfo> FindButtons(HWND window) {
  std::vector<ButtonInfo> buttons;
  for (const HWND child : ChildWindows(window)) {
    if (_wcsicmp(WindowClass(child).c_str(), L"Button") != 0) continue;
    buttons.push_back({child, GetDlgCtrlID(child), WindowText(child)});
  }
  return buttons;
}

bool ClickButton(HWND button) {
  DWORD_PTR result = 0;
  // The click is sent, not posted: if its handler opens a modal dialog, no answer comes until that
  // closes, and the result is false after the timeout although the click arrived.
  return Send(button, BM_CLICK, 0, 0, result);
}

bool PressButton(HWND dialog, int id) {
  const HWND button = GetDlgItem(dialog, id);
  // Posting returns at once, even when the command opens another dialog. True means that the
  // message was queued, not that it was handled.
  return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != FALSE;
}
