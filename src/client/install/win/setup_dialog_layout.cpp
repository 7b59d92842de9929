/*
 * Lays the dialog out as three rows 56 pixels apart, each a label with its edit box 16 pixels
 * below.
 */
#include "client/install/win/setup_dialog_layout.h"

namespace frmKvelaDirs {

namespace {

// The browse buttons start at 416, one pixel inside the edit boxes' right edge (8 + 409 = 417).
constexpr TControlDesign kControls[] = {
    {LocalLabel, TControlType::Label, 8, 24, 0, 0, "Lokální složka Kvely"},
    {LocDir, TControlType::Edit, 8, 40, 409, 21, ""},
    {BrowseLocal, TControlType::Button, 416, 40, 25, 21, ">>"},
    {NetworkLabel, TControlType::Label, 8, 80, 0, 0, "Existující síťová složka Kvely"},
    {LanDir, TControlType::Edit, 8, 96, 409, 21, ""},
    {BrowseNetwork, TControlType::Button, 416, 96, 25, 21, ">>"},
    {AppLabel, TControlType::Label, 8, 136, 0, 0, "Hlavní aplikace včetně parametrů"},
    {AppName, TControlType::Edit, 8, 152, 313, 21, "KvelaGen.exe"},
    {OkButton, TControlType::DefaultButton, 368, 152, 75, 25, "OK"},
};

}  // namespace

// The span stays valid throughout, as the table is static.
std::span<const TControlDesign> Controls() noexcept { return kControls; }

}  // namespace frmKvelaDirs
