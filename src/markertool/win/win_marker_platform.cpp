#include "markertool/win/win_marker_platform.h"

#include "markertool/win/marker_clock.h"
#include "markertool/win/in_place_file.h"

std::string WinMarkerPlatform::CurrentMarkerLine() { return MarkerLineNow(); }

bool WinMarkerPlatform::SaveMarker(const std::wstring& path, std::string_view bytes) noexcept {
  return WriteFileInPlace(path, bytes);
}
