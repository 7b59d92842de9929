#pragma once
// The marker run on Windows: the user's clock formats and a write of the marker in its place.
#include "markertool/marker_update.h"

class WinMarkerPlatform final : public IMarkerPlatform {
 public:
  std::string CurrentMarkerLine() override;
  [[nodiscard]] bool SaveMarker(const std::wstring& path, std::string_view bytes) noexcept override;
};
