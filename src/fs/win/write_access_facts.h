#pragma once
// The facts of fs/write_access.h read from a file's security descriptor and this process's token.
#include <string>

#include "fs/write_access.h"

// The file's owner and the entries of its access list that allow something to the file itself, and
// the user who runs this process. Error is set when the descriptor or the token cannot be read.
// Entries whose SID cannot be read (object entries, which files do not use) keep an empty SID.
[[nodiscard]] TWriteAccessFacts ReadWriteAccessFacts(const std::string& path);
