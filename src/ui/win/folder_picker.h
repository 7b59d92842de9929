#pragma once
// The shell's folder browser as the setup dialog uses it: the path of the current selection shown
// under "Aktuální složka:", a new-folder button "Nová složka" that can be hidden or disabled, and the
// folder last confirmed selected again when the browser opens next.
#include <windows.h>

#include <string>

class TFolderPicker {
public:
  // The two switches of the new-folder button.
  void SetNewFolderVisible(bool visible) noexcept { newFolderVisible_ = visible; }
  void SetNewFolderEnabled(bool enabled) noexcept { newFolderEnabled_ = enabled; }

  // Shows the browser modally over the owner. True when the user confirmed a file-system folder,
  // whose path Folder() then holds; otherwise Folder() keeps what it had.
  [[nodiscard]] bool Execute(HWND owner);
  [[nodiscard]] const std::wstring& Folder() const noexcept { return folder_; }

private:
  static int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM param, LPARAM data) noexcept;
  void Initialise(HWND window);
  void ShowSelection(const std::wstring& path);

  std::wstring folder_;
  bool newFolderVisible_ = true;
  bool newFolderEnabled_ = true;
  // While the browser is open: the text it was given above its tree, the label showing it, and the
  // path of the selection (the first one may come before the browser tells it is ready).
  std::wstring title_;
  HWND pathLabel_ = nullptr;
  std::wstring selection_;
};
