#pragma once
// One file of the copy phase, copied so that an interruption at any point leaves the target whole:
// the network file is copied to a staged name in the target's folder, checked, and renamed over the
// target in one step.
#include <cstdint>
#include <string>

#include "files/search_rec.h"

// Copies source to target through the staged name of this serial (unique within the process), as
// ISyncFiles::Copy describes: CopyDone, or the error of the step that failed, with the staged copy
// removed. The paths are used as they are.
[[nodiscard]] uint32_t StagedCopy(const std::wstring& source, const std::wstring& target, const TSearchRec64& seen,
                                  uint64_t serial);
