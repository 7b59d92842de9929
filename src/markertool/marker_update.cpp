#include "markertool/marker_update.h"

#include "markertool/marker_path.h"

MarkerResult UpdateMarker(std::wstring_view ownPath, IMarkerPlatform& platform) noexcept {
  try {
    const std::wstring path = MarkerPath(ownPath);
    if (path.empty()) return MarkerResult::Failed;
    const std::string line = platform.CurrentMarkerLine();
    return platform.SaveMarker(path, line) ? MarkerResult::Done : MarkerResult::Failed;
  } catch (...) {
    // Out of memory or a failing conversion: the marker stays as it was and the user hears "failed".
    return MarkerResult::Failed;
  }
}
