#include "client/progress/win/progress_window_layout.h"

namespace ProgressLayout {

namespace {

constexpr TControlDesign kControls[] = {
    {PhaseLabel, TControlKind::BoldLabel, false, 8, 16, 0, 0, "Procházím složky Kvely", true},
    {PathEdit, TControlKind::Edit, false, 8, 32, 737, 21, "", true},
    {PanelGroup, TControlKind::Group, false, 8, 56, 737, 161, "", false},
    {FileCountLabel, TControlKind::Label, true, 8, 16, 0, 0, "Průběh podle počtu souborů", true},
    {FileCountBar, TControlKind::ProgressBar, true, 8, 32, 721, 17, "", false},
    {DataSizeLabel, TControlKind::Label, true, 8, 64, 0, 0, "Průběh podle velikosti dat", true},
    {DataSizeBar, TControlKind::ProgressBar, true, 8, 80, 721, 17, "", false},
    {FilesLeftLabel, TControlKind::Label, true, 8, 128, 0, 0, "Zbývá souborů", true},
    {FilesLeftEdit, TControlKind::CounterEdit, true, 88, 124, 65, 22, "", true},
    {BytesLeftLabel, TControlKind::Label, true, 240, 128, 0, 0, "Zbývající množství dat", true},
    {BytesLeftEdit, TControlKind::CounterEdit, true, 352, 124, 114, 22, "", true},
    {CurrentSizeLabel, TControlKind::Label, true, 536, 128, 0, 0, "Aktuální soubor", true},
    {CurrentSizeEdit, TControlKind::CounterEdit, true, 616, 124, 114, 22, "", true},
    {CopyrightLabel, TControlKind::Label, false, 8, 232, 0, 0, "", true},
    {FooterLink, TControlKind::Link, false, 624, 232, 0, 0, "", true},
};

}  // namespace

std::span<const TControlDesign> Controls() noexcept { return kControls; }

}  // namespace ProgressLayout
