#include "markertool/win/win_marker_platform.h"

#include "markertool/win/marker_clock.h"
#include "fs/win/in_place_file.h"

std::string WinMarkerPlatform::CurrentMarkerLine() { return MarkerLineNow(); }

bool WinMarkerPlatform::SaveMarker(const std::wstring& path, std::string_view bytes) noexcept {
  // Clients may read the marker meanwhile: any change of it forces an update, so a half-written
  // line does no harm, and a client that could not read it would report a failure.
  return WriteFileInPlace(path, bytes, TInPlaceReaders::Allowed);
}
