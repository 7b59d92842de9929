#pragma once
// One file of the copy phase, copied so that an interruption at any point leaves the target whole:
// a file that replaces another is copied to a staged name in the target's folder, checked, and
// renamed over the target in one step; a file new to its folder is copied under its own name, which
// it takes only while nothing else has it.
#include <cstdint>
#include <string>

#include "fs/search_rec.h"

// Copies source to a target that does not exist, as ISyncFiles::Copy describes: CopyDone, or the
// error of the step that failed, with a copy that failed its check removed. ERROR_FILE_EXISTS or
// ERROR_ALREADY_EXISTS: something has the target's name, and nothing was written.
[[nodiscard]] uint32_t NewFileCopy(const std::wstring& source, const std::wstring& target, const TSearchRec64& seen);
// Copies source to target through the staged name of this serial (unique within the process), as
// ISyncFiles::Copy describes: CopyDone, or the error of the step that failed, with the staged copy
// removed. The paths are used as they are.
[[nodiscard]] uint32_t StagedCopy(const std::wstring& source, const std::wstring& target, const TSearchRec64& seen,
                                  uint64_t serial);
