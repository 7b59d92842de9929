#pragma once
// Shows the tool's message: no owner window, caption "KvelaClient", a single OK button.
#include "markertool/marker_message.h"

void ShowMarkerMessage(const MarkerMessage& message) noexcept;
