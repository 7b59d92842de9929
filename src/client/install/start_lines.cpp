#include "client/install/start_lines.h"

#include "client/core/client_ini_layout.h"
#include "process/command_line_quoting.h"
#include "fs/shared_file_names.h"

namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 32; }

bool HasControl(std::string_view text) {
  for (char c : text)
    if (IsControl(c)) return true;
  return false;
}

// A line break would end the line and start a command of its own; a double quote cannot be part of
// a file name, and a leading one would make "start" take the path for a window title.
bool FitsPath(std::string_view path) { return !HasQuoteOrControl(path); }

// A notice with a line break still makes one echo line.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (IsControl(c)) c = ' ';
  return line;
}

void AppendStartLine(std::vector<std::string>& lines, std::string_view startWord, std::string_view command,
                     std::string_view arguments) {
  std::string line(startWord);
  line += command;
  if (!arguments.empty()) {
    line += ' ';
    line += arguments;
  }
  lines.push_back(EscapeBatchLine(line));
}

}  // namespace

std::string EscapeBatchLine(std::string_view line) {
  std::string escaped;
  escaped.reserve(line.size());
  // cmd reads quoted stretches literally (only "%" still expands), so carets go outside quotes only.
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == '%') {
      escaped += "%%";
      continue;
    }
    if (!quoted && (c == '&' || c == '|' || c == '<' || c == '>' || c == '^')) escaped += '^';
    escaped += c;
  }
  return escaped;
}

bool BuildStartLines(const std::string& programPath, const std::string& arguments, bool wait,
                     std::vector<std::string>& lines, ICurrentFolders& folders) {
  if (!FitsPath(programPath) || HasControl(arguments)) return false;
  // The client's starts wait, so that the exit code tested next is the client's.
  const std::string_view startWord = wait ? "start /WAIT " : "start ";

  const bool unc = programPath.size() >= 2 && programPath[0] == '\\' && programPath[1] == '\\';
  if (programPath.find(' ') == std::string::npos || unc) {
    AppendStartLine(lines, startWord, programPath, arguments);
    return true;
  }
  const std::string absolute = ExpandPath(programPath, folders);
  if (absolute.size() < 3 || absolute.compare(1, 2, ":\\") != 0) {
    AppendStartLine(lines, startWord, programPath, arguments);
    return true;
  }
  // A path with blanks is not quoted: the batch changes into its folder and starts the bare name.
  const std::string folder = ExtractDir(absolute);
  lines.push_back(EscapeBatchLine(folder.substr(0, 2)));
  lines.push_back(EscapeBatchLine("CD " + folder.substr(2)));
  AppendStartLine(lines, startWord, ExtractName(absolute), arguments);
  return true;
}

std::optional<TBatchValue> UncarriedBatchValue(const TClientBatch& batch) {
  // The client's folder is the local folder without its trailing backslash.
  if (!FitsPath(batch.LocalDir) || !FitsPath(batch.TargetDir)) return TBatchValue::LocalDir;
  if (!FitsPath(batch.NetworkDir)) return TBatchValue::NetworkDir;
  if (!FitsPath(batch.Program)) return TBatchValue::Program;
  if (HasControl(batch.Parameters)) return TBatchValue::Parameters;
  return std::nullopt;
}

std::optional<std::string> BuildClientBatch(const TClientBatch& batch, ICurrentFolders& folders) {
  const std::string client = batch.TargetDir + "\\" + SharedFile::ClientProgram;
  const std::string previous = ChangeExt(client, SharedFile::OldProgramExt);
  std::vector<std::string> lines = {
      "@echo off",
      EscapeBatchLine("echo Podpora lokalniho klienta Kvely, v1.0  " + OneLine(batch.CopyrightNotice)),
      "echo.",
      // A live update that the power cut between its two renames left without a program file: the
      // previous program goes back.
      EscapeBatchLine("if not exist \"" + client + "\" if exist \"" + previous + "\" ren \"" + previous +
                      "\" " + SharedFile::ClientProgram),
      "",
      ":START",
      // Without the program every start below fails, and the way back from the setup would lead
      // here again and again.
      EscapeBatchLine("if not exist \"" + client + "\" goto CHYBI"),
  };
  if (!BuildStartLines(client, "/useerrorlevel", true, lines, folders)) return std::nullopt;
  // "if errorlevel N" holds for every code from N up: only 0 trusts the mirror in BIN. A code the
  // client never gives (a crash's negative code, 3 and above) starts from the network folder.
  lines.insert(lines.end(), {
                                "if errorlevel 3 goto MODE1",
                                "if errorlevel 2 goto MODE2",
                                "if errorlevel 1 goto MODE1",
                                "if not errorlevel 0 goto MODE1",
                                "",
                                "echo Spoustim Kvelu z lokalniho disku...",
                                "echo.",
                            });
  if (!BuildStartLines(BinDirOf(batch.LocalDir) + "\\" + batch.Program, batch.Parameters, false, lines,
                       folders))
    return std::nullopt;
  lines.insert(lines.end(), {
                                "goto KONEC",
                                "",
                                ":MODE1",
                                "echo Nelze aktualizovat lokalniho klienta, spoustim Kvelu ze site...",
                                "echo.",
                            });
  if (!BuildStartLines(AddBackslash(batch.NetworkDir) + batch.Program, batch.Parameters, false, lines, folders))
    return std::nullopt;
  lines.insert(lines.end(), {"goto KONEC", "", ":MODE2"});
  if (!BuildStartLines(client, "/edit", true, lines, folders)) return std::nullopt;
  // cmd reads the file line by line at byte offsets, and the setup dialog may rewrite it meanwhile:
  // the way back to the start is read with the line that waits for the dialog, and the jump finds
  // its label in whatever text the file then holds.
  lines.back() += " & goto START";
  // The message stays on the screen until a key is pressed: a start from a shortcut closes its
  // window as soon as the batch file ends.
  lines.insert(lines.end(), {
                                "",
                                ":CHYBI",
                                EscapeBatchLine("echo Chybi program lokalniho klienta \"" + client + "\"."),
                                "echo Spustte Kvelu ze site a klienta nainstalujte znovu.",
                                "pause",
                                "goto KONEC",
                                "",
                                ":KONEC",
                                "",
                            });

  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}
