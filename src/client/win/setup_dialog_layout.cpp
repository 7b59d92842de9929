/*
 * Describes the setup dialog's controls as a constant table, which FormCreate walks to make the
 * windows.
 */
#include "client/win/setup_dialog_layout.h"

namespace frmKvelaDirs {

namespace {

// Row order is creation order and so the Tab order. Width and height both 0 mean that FormCreate
// measures the text and sizes the label to it.
constexpr TControlDesign kControls[] = {
    {Label1, TControlKind::Label, 8, 24, 0, 0, "Lokální složka Kvely"},
    {LocDir, TControlKind::Edit, 8, 40, 409, 21, ""},
    {Button1, TControlKind::Browse, 416, 40, 25, 21, ">>"},
    {Label2, TControlKind::Label, 8, 80, 0, 0, "Existující síťová složka Kvely"},
    {LanDir, TControlKind::Edit, 8, 96, 409, 21, ""},
    {Button2, TControlKind::Browse, 416, 96, 25, 21, ">>"},
    {Label3, TControlKind::Label, 8, 136, 0, 0, "Hlavní aplikace včetně parametrů"},
    {AppName, TControlKind::Edit, 8, 152, 313, 21, "KvelaGen.exe"},
    {BitBtn1, TControlKind::Default, 368, 152, 75, 25, "OK"},
};

}  // namespace

std::span<const TControlDesign> Controls() noexcept { return kControls; }

}  // namespace frmKvelaDirs
