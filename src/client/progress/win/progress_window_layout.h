#pragma once
// The progress window's design: its controls by their roles (the ids are also how UI
// automation finds them), places and sizes in pixels as designed at 96 DPI, texts, and the panels
// that show them with the window heights of its three states. Each control is described once, in
// Controls(): what the window creates, places, colours, shows and hides follows from its entry.
#include <span>

#include "client/progress/run_progress.h"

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
// The footer stands this far above the bottom of the form's outer height.
inline constexpr int FooterOffset = 52;
inline constexpr unsigned StartTimerInterval = 250;

enum class TControlKind { Label, BoldLabel, Edit, CounterEdit, Group, ProgressBar, Link };

// What a control's designed place counts from.
enum class TControlPlace {
  Form,    // the form's client area
  Group,   // the group box's corner (PanelGroup)
  Footer,  // the form's client area as designed; the window keeps it FooterOffset above its bottom
};

// The window's states that show a control, as bits: collapsed (no panel open) or one of the panels.
enum TShownIn : unsigned {
  InCollapsed = 1u << 0,
  InCopyPanel = 1u << 1,
  InDeletePanel = 1u << 2,
  InPanels = InCopyPanel | InDeletePanel,
  InEveryState = InCollapsed | InPanels,  // left alone when a panel opens or closes
};

struct TControlDesign {
  int Id;
  TControlKind Kind;
  TControlPlace Place;
  int Left, Top;
  int Width, Height;  // 0 × 0: a label sized to its text
  const char* Text;   // UTF-8; empty where the window fills it in
  unsigned ShownIn;   // TShownIn bits; the footer link shows only with a web address
};

// In creation order: the group box before what it holds.
inline constexpr TControlDesign ControlDesigns[] = {
    {PhaseLabel, TControlKind::BoldLabel, TControlPlace::Form, 8, 16, 0, 0, "Procházím složky Kvely", InEveryState},
    {PathEdit, TControlKind::Edit, TControlPlace::Form, 8, 32, 737, 21, "", InEveryState},
    {PanelGroup, TControlKind::Group, TControlPlace::Form, 8, 56, 737, 161, "", InPanels},
    {FileCountLabel, TControlKind::Label, TControlPlace::Group, 8, 16, 0, 0, "Průběh podle počtu souborů", InPanels},
    {FileCountBar, TControlKind::ProgressBar, TControlPlace::Group, 8, 32, 721, 17, "", InPanels},
    {DataSizeLabel, TControlKind::Label, TControlPlace::Group, 8, 64, 0, 0, "Průběh podle velikosti dat", InCopyPanel},
    {DataSizeBar, TControlKind::ProgressBar, TControlPlace::Group, 8, 80, 721, 17, "", InCopyPanel},
    {FilesLeftLabel, TControlKind::Label, TControlPlace::Group, 8, 128, 0, 0, "Zbývá souborů", InCopyPanel},
    {FilesLeftEdit, TControlKind::CounterEdit, TControlPlace::Group, 88, 124, 65, 22, "", InCopyPanel},
    {BytesLeftLabel, TControlKind::Label, TControlPlace::Group, 240, 128, 0, 0, "Zbývající množství dat", InCopyPanel},
    {BytesLeftEdit, TControlKind::CounterEdit, TControlPlace::Group, 352, 124, 114, 22, "", InCopyPanel},
    {CurrentSizeLabel, TControlKind::Label, TControlPlace::Group, 536, 128, 0, 0, "Aktuální soubor", InCopyPanel},
    {CurrentSizeEdit, TControlKind::CounterEdit, TControlPlace::Group, 616, 124, 114, 22, "", InCopyPanel},
    {CopyrightLabel, TControlKind::Label, TControlPlace::Footer, 8, 232, 0, 0, "", InEveryState},
    {FooterLink, TControlKind::Link, TControlPlace::Footer, 624, 232, 0, 0, "", InEveryState},
};

[[nodiscard]] constexpr std::span<const TControlDesign> Controls() noexcept { return ControlDesigns; }

// The design of the control with this id; nullptr for an id that is none of the window's.
[[nodiscard]] constexpr const TControlDesign* Find(int id) noexcept {
  for (const TControlDesign& design : ControlDesigns)
    if (design.Id == id) return &design;
  return nullptr;
}

// The design of one of the ids above, checked when the program is compiled.
[[nodiscard]] consteval const TControlDesign& Design(int id) {
  const TControlDesign* design = Find(id);
  if (design == nullptr) throw "the progress window has no control with this id";
  return *design;
}

// The window's three states: the controls each shows, the form's outer height and the group box's.
struct TPanelDesign {
  TSyncPanel Panel;
  TShownIn Shows;   // the bit of the controls it shows
  int FormHeight;
  int GroupHeight;  // 0: the group box is hidden and keeps the height it had
};

inline constexpr TPanelDesign PanelDesigns[] = {
    {TSyncPanel::None, InCollapsed, 113, 0},
    {TSyncPanel::Copy, InCopyPanel, 282, 161},
    {TSyncPanel::Delete, InDeletePanel, 188, 65},
};

// The design of the window's state with this panel open (collapsed for TSyncPanel::None).
[[nodiscard]] constexpr const TPanelDesign& PanelDesign(TSyncPanel panel) noexcept {
  for (const TPanelDesign& design : PanelDesigns)
    if (design.Panel == panel) return design;
  return PanelDesigns[0];
}

}  // namespace ProgressLayout
