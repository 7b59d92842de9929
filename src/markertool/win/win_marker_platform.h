#pragma once
// The marker run on Windows: the user's clock formats and a whole-file replace.
#include "markertool/marker_update.h"

class WinMarkerPlatform final : public IMarkerPlatform {
 public:
  std::string CurrentMarkerLine() override;
  [[nodiscard]] bool SaveMarker(const std::wstring& path, std::string_view bytes) noexcept override;
};
