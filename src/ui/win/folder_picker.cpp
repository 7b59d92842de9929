#include "ui/win/folder_picker.h"

#include <shlobj.h>

#include "text/win/ansi.h"
#include "base/win/handles.h"

namespace {

// The browser's new style needs a single-threaded COM apartment on the calling thread.
class TComApartment {
public:
  TComApartment() noexcept : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;
  ~TComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  // False when the thread already belongs to a multi-threaded apartment.
  [[nodiscard]] bool SingleThreaded() const noexcept { return SUCCEEDED(result_); }

private:
  HRESULT result_;
};

using TItemIdList = TCoTaskMemory<ITEMIDLIST>;

std::wstring PathOf(PCIDLIST_ABSOLUTE item) {
  wchar_t path[MAX_PATH] = {};
  if (item == nullptr || !SHGetPathFromIDListW(item, path)) return {};
  return path;
}

std::wstring LabelText(const std::wstring& path) { return Utf8ToWide("Aktuální složka:") + L"\n" + path; }

std::wstring ChildText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ChildClass(HWND window) {
  wchar_t name[64] = {};
  return std::wstring(name, static_cast<std::size_t>(GetClassNameW(window, name, 64)));
}

}  // namespace

bool TFolderPicker::Execute(HWND owner) {
  const TComApartment com;
  wchar_t displayName[MAX_PATH] = {};
  title_ = LabelText(folder_);
  selection_.clear();
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pszDisplayName = displayName;
  info.lpszTitle = title_.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  if (com.SingleThreaded()) info.ulFlags |= BIF_NEWDIALOGSTYLE;
  if (!newFolderVisible_) info.ulFlags |= BIF_NONEWFOLDERBUTTON;
  info.lpfn = &TFolderPicker::BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(this);
  const TItemIdList item(SHBrowseForFolderW(&info));
  pathLabel_ = nullptr;
  if (!item) return false;
  std::wstring path = PathOf(item.get());
  if (path.empty()) return false;
  folder_ = std::move(path);
  return true;
}

int CALLBACK TFolderPicker::BrowseCallback(HWND window, UINT message, LPARAM param, LPARAM data) noexcept {
  auto* picker = reinterpret_cast<TFolderPicker*>(data);
  try {
    if (message == BFFM_INITIALIZED) picker->Initialise(window);
    if (message == BFFM_SELCHANGED) picker->ShowSelection(PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(param)));
  } catch (...) {
    // Only the label's text could not be built; the browser works on without it.
  }
  return 0;
}

void TFolderPicker::Initialise(HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring className = ChildClass(child);
    if (_wcsicmp(className.c_str(), L"Static") == 0 && pathLabel_ == nullptr && ChildText(child) == title_) {
      pathLabel_ = child;
      continue;
    }
    // Besides OK and Cancel the browser has one push button, the one that makes a new folder.
    const int id = GetDlgCtrlID(child);
    if (_wcsicmp(className.c_str(), L"Button") == 0 && id != IDOK && id != IDCANCEL) {
      SetWindowTextW(child, Utf8ToWide("Nová složka").c_str());
      EnableWindow(child, newFolderEnabled_ ? TRUE : FALSE);
    }
  }
  ShowSelection(selection_);
  // Where the browser stood when it was last confirmed; with none it opens at its root.
  if (!folder_.empty()) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder_.c_str()));
}

void TFolderPicker::ShowSelection(const std::wstring& path) {
  selection_ = path;
  if (pathLabel_ != nullptr) SetWindowTextW(pathLabel_, LabelText(path).c_str());
}
