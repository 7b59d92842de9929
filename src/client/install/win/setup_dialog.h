#pragma once
// The setup dialog (designed as frmKvelaDirs) over the local folder, the network folder and the
// main-program command. Its OK button checks the entries in a fixed order, creates the local folder
// and its BIN folder and installs the client; only then does the dialog end with OK.
#include <windows.h>

#include <exception>
#include <string>

#include "client/core/client_state.h"
#include "client/install/setup_checks.h"
#include "ui/win/folder_picker.h"
#include "ui/win/point_font.h"

class TSetupDialog {
public:
  // The installation of the OK button records what it did in the state.
  explicit TSetupDialog(TClientState& state) noexcept : state_(state) {}
  TSetupDialog(const TSetupDialog&) = delete;
  TSetupDialog& operator=(const TSetupDialog&) = delete;

  // Shows the dialog modally with the values in its boxes. True when it ended with OK; the values
  // then hold the boxes' texts as the installation took them. Otherwise they are left alone.
  [[nodiscard]] bool ShowModal(TKvelaDirs& values);

private:
  friend struct TWindowThunk;
  void Attach(HWND window) noexcept { window_ = window; }
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // A handler threw: the user is told, and a dialog that could not even be built ends.
  INT_PTR MessageFailed(UINT message, std::exception_ptr error) noexcept;
  [[nodiscard]] bool CreateControls();
  void SetIcons() const;
  void BrowseLocalClick();
  void BrowseNetworkClick();
  void OkClick();

  [[nodiscard]] std::string BoxText(int id) const;
  void SetBoxText(int id, const std::string& text) const;

  TClientState& state_;
  HWND window_ = nullptr;
  TKvelaDirs* values_ = nullptr;
  TFontHandle font_;
  TFontHandle browseFont_;
  TFolderPicker folderPicker_;
};

// Puts "C:\KvelaClient" into an empty local folder and "KvelaGen.exe" into an empty command (the
// caller keeps these defaults), shows the dialog and, when it ended with OK, hands back its three
// texts. True when the dialog ended with OK, by then the client is installed.
bool EditClientDirs(TClientState& state, std::string& localDir, std::string& networkDir, std::string& appCommand);
