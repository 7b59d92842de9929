#pragma once
// The progress window's design: its controls by their roles (the ids are also how UI
// automation finds them), places and sizes in pixels as designed at 96 DPI, texts and the window
// heights of its three states.
#include <span>

namespace ProgressLayout {

inline constexpr wchar_t ClassName[] = L"TForm1";
inline constexpr char Caption[] = "KvelaClient v1.0";  // UTF-8

inline constexpr int PhaseLabel = 2001;
inline constexpr int PathEdit = 2002;
inline constexpr int PanelGroup = 2003;
inline constexpr int FileCountLabel = 2004;
inline constexpr int FileCountBar = 2005;
inline constexpr int DataSizeLabel = 2006;
inline constexpr int DataSizeBar = 2007;
inline constexpr int FilesLeftLabel = 2008;
inline constexpr int FilesLeftEdit = 2009;
inline constexpr int BytesLeftLabel = 2010;
inline constexpr int BytesLeftEdit = 2011;
inline constexpr int CurrentSizeLabel = 2012;
inline constexpr int CurrentSizeEdit = 2013;
inline constexpr int CopyrightLabel = 2014;
inline constexpr int FooterLink = 2015;

inline constexpr int DesignDpi = 96;
inline constexpr int ClientWidth = 757;
inline constexpr int ClientHeight = 259;
// Outer heights of the form and heights of the group box.
inline constexpr int CollapsedHeight = 113;
inline constexpr int CopyPanelHeight = 282;
inline constexpr int DeletePanelHeight = 188;
inline constexpr int CopyGroupHeight = 161;
inline constexpr int DeleteGroupHeight = 65;
// The footer stands this far above the bottom of the form's outer height.
inline constexpr int FooterOffset = 52;
inline constexpr unsigned StartTimerInterval = 250;

enum class TControlKind { Label, BoldLabel, Edit, CounterEdit, Group, ProgressBar, Link };

struct TControlDesign {
  int Id;
  TControlKind Kind;
  bool InGroup;       // placed in PanelGroup: Left and Top count from the group box's corner
  int Left, Top;
  int Width, Height;  // 0 × 0: a label sized to its text
  const char* Text;   // UTF-8; empty where the window fills it in
  bool Visible;       // as designed; in the group box, when the group box is shown
};

// In creation order: the group box before what it holds.
[[nodiscard]] std::span<const TControlDesign> Controls() noexcept;

}  // namespace ProgressLayout
