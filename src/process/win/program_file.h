#pragma once
// The program check over a file on disk: the headers are read where they lie, never the whole file.
#include <string>

#include "base/read_result.h"
#include "process/program_image.h"

// Checks the program file at the 8-bit path (long paths allowed). Missing: no such file. Failed: it
// cannot be opened for reading while others are denied writing, as when someone still writes it;
// `image` is set only for Ok.
[[nodiscard]] TReadResult CheckProgramFile(const std::string& path, TProgramImage& image);
