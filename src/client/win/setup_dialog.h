#pragma once
// The setup dialog frmKvelaDirs over the local folder, the network folder and the main-program
// command. Its OK button checks the entries in a fixed order, creates the local folder and its BIN
// folder and installs the client; only then does the dialog end with OK.
#include <windows.h>

#include <string>

#include "client/client_state.h"
#include "client/win/folder_picker.h"
#include "client/win/point_font.h"

// The three values the dialog edits, 8-bit text in the ANSI code page.
struct TKvelaDirs {
  std::string LocalDir;
  std::string NetworkDir;
  std::string AppCommand;
};

class TfrmKvelaDirs {
public:
  // The installation of the OK button records what it did in the state.
  explicit TfrmKvelaDirs(TClientState& state) noexcept : state_(state) {}
  TfrmKvelaDirs(const TfrmKvelaDirs&) = delete;
  TfrmKvelaDirs& operator=(const TfrmKvelaDirs&) = delete;

  // Shows the dialog modally with the values in its boxes. True when it ended with OK; the values
  // then hold the boxes' texts as the installation took them. Otherwise they are left alone.
  [[nodiscard]] bool ShowModal(TKvelaDirs& values);

private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  INT_PTR HandleMessage(UINT message, WPARAM wParam);
  [[nodiscard]] bool FormCreate();
  void Button1Click();
  void Button2Click();
  void BitBtn1Click();

  [[nodiscard]] std::string BoxText(int id) const;
  void SetBoxText(int id, const std::string& text) const;

  TClientState& state_;
  HWND window_ = nullptr;
  TKvelaDirs* values_ = nullptr;
  TFontHandle font_;
  TFontHandle browseFont_;
  TFolderPicker PBFolderDialog1;
};

// Puts "C:\KvelaClient" into an empty local folder and "KvelaGen.exe" into an empty command (the
// caller keeps these defaults), shows the dialog and, when it ended with OK, hands back its three
// texts. True when the dialog ended with OK, by then the client is installed.
bool EditClientDirs(TClientState& state, std::string& localDir, std::string& networkDir, std::string& appCommand);
