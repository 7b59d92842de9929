#pragma once
// How a started program's window is to be shown.
#include <cstdint>

enum class ShowMode : int8_t { Hidden = -2, Minimized = -1, Normal = 0, Maximized = 1 };
