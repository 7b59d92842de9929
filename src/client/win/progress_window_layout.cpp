/*
 * Holds the controls of a window with two progress bars as one constant table, a row per control
 * with id, kind, position, size and text. Controls() hands the table out as a view, so a new
 * control needs only a new row.
 */
#include "client/win/progress_window_layout.h"

namespace Form1 {

namespace {

// Rows with the first flag true have positions that fit inside Grp, not the window: Label2 at 8,
// 16 would otherwise cover Label1, and PB1 ends at 8 + 721 = 729 of the group's 737.
constexpr TControlDesign kControls[] = {
    {Label1, TControlKind::BoldLabel, false, 8, 16, 0, 0, "Procházím složky Kvely", true},
    {RmtDir, TControlKind::Edit, false, 8, 32, 737, 21, "", true},
    {Grp, TControlKind::Group, false, 8, 56, 737, 161, "", false},
    {Label2, TControlKind::Label, true, 8, 16, 0, 0, "Průběh podle počtu souborů", true},
    {PB1, TControlKind::ProgressBar, true, 8, 32, 721, 17, "", false},
    {Label3, TControlKind::Label, true, 8, 64, 0, 0, "Průběh podle velikosti dat", true},
    {PB2, TControlKind::ProgressBar, true, 8, 80, 721, 17, "", false},
    {Label4, TControlKind::Label, true, 8, 128, 0, 0, "Zbývá souborů", true},
    {Edit1, TControlKind::CounterEdit, true, 88, 124, 65, 22, "", true},
    {Label5, TControlKind::Label, true, 240, 128, 0, 0, "Zbývající množství dat", true},
    {Edit2, TControlKind::CounterEdit, true, 352, 124, 114, 22, "", true},
    {Label6, TControlKind::Label, true, 536, 128, 0, 0, "Aktuální soubor", true},
    {Edit3, TControlKind::CounterEdit, true, 616, 124, 114, 22, "", true},
    {Label7, TControlKind::Label, false, 8, 232, 0, 0, "", true},
    {URLLabel1, TControlKind::Link, false, 624, 232, 0, 0, "", true},
};

}  // namespace

std::span<const TControlDesign> Controls() noexcept { return kControls; }

}  // namespace Form1
