#pragma once
// The one message the tool shows. Texts are UTF-8.
#include <string_view>

#include "markertool/marker_update.h"

inline constexpr std::string_view kMarkerCaption = "KvelaClient";

struct MarkerMessage {
  std::string_view Text;
  bool IsError = false;
};

MarkerMessage MessageFor(MarkerResult result);
