#pragma once
// The batch file KvelaClient.cmd that runs the client and then the ERP, and its lines that start a
// program. The texts are 8-bit in the code page the batch file is written in; nothing here knows
// which one that is.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paths/paths.h"

// The line as cmd must find it in a batch file to read back exactly this text: every "%" doubled,
// and outside double quotes a caret before & | < > ^. Text without these characters is unchanged.
[[nodiscard]] std::string EscapeBatchLine(std::string_view line);

// Appends the lines that start the program with the arguments (may be empty), waiting for its end
// or not: one "start" line, or a drive line, a "CD" line and a "start" line when the path holds a
// blank and names a folder on a drive. Appends nothing and returns false when the path or the
// arguments hold a character no batch line can carry (a control character, or a double quote in
// the path).
[[nodiscard]] bool BuildStartLines(const std::string& programPath, const std::string& arguments, bool wait,
                                   std::vector<std::string>& lines, ICurrentFolders& folders);

struct TClientBatch {
  std::string TargetDir;        // the client's folder, without a trailing backslash
  std::string LocalDir;         // as configured
  std::string NetworkDir;       // as configured
  std::string Program;          // the main program, relative to BIN and to the network folder
  std::string Parameters;       // may be empty
  std::string CopyrightNotice;  // shown by the second line
};

// The values the batch file carries, as the user entered them.
enum class TBatchValue { LocalDir, NetworkDir, Program, Parameters };

// The first value (in the order of the enumeration) that holds a character no batch line can carry
// (a control character anywhere, a double quote in a folder or the program); nothing when every
// value can be written. BuildClientBatch gives nothing exactly when this names a value.
[[nodiscard]] std::optional<TBatchValue> UncarriedBatchValue(const TClientBatch& batch);

// The whole file, every line ended by CR LF; nothing when a value cannot be written safely.
[[nodiscard]] std::optional<std::string> BuildClientBatch(const TClientBatch& batch, ICurrentFolders& folders);
