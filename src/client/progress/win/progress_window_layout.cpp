#include "client/progress/win/progress_window_layout.h"

namespace ProgressLayout {

namespace {

constexpr bool IdsUnique() {
  for (const TControlDesign& design : ControlDesigns)
    if (Find(design.Id) != &design) return false;
  return true;
}

// The group box is created first, and is shown whenever one of its controls is: a control shown
// in a hidden group box would not be seen.
constexpr bool GroupHoldsItsControls() {
  const TControlDesign& group = Design(PanelGroup);
  for (const TControlDesign& design : ControlDesigns) {
    if (design.Place != TControlPlace::Group) continue;
    if (&design < &group || (design.ShownIn & ~group.ShownIn) != 0) return false;
  }
  return true;
}

}  // namespace

static_assert(IdsUnique(), "two controls of the progress window share an id");
static_assert(GroupHoldsItsControls(), "a control of the group box shows where the group box does not");
static_assert(PanelDesign(TSyncPanel::Copy).Panel == TSyncPanel::Copy &&
                  PanelDesign(TSyncPanel::Delete).Panel == TSyncPanel::Delete,
              "a panel of the progress window has no design");

}  // namespace ProgressLayout
