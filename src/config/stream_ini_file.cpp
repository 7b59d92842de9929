#include "config/stream_ini_file.h"

#include <cstddef>
#include <map>
#include <utility>

#include "config/ansi_case.h"
#include "system/exception.h"
#include "system/paths.h"
#include "system/text.h"
#include "system/text_lines.h"

namespace {

// A trimmed line that starts with "[" and ends with "]".
bool IsHeader(std::string_view trimmed) {
  return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

std::string HeaderLine(std::string_view name) {
  std::string line;
  line.reserve(name.size() + 2);
  line += '[';
  line += name;
  line += ']';
  return line;
}

std::string HeaderName(std::string_view trimmedHeader) {
  return Trim(trimmedHeader.substr(1, trimmedHeader.size() - 2));
}

// Blanks around the first "=" removed; a text without "=" stays as it is.
std::string NormalEntry(const std::string& trimmed) {
  const size_t eq = trimmed.find('=');
  if (eq == std::string::npos) return trimmed;
  return Trim(std::string_view(trimmed).substr(0, eq)) + "=" + Trim(std::string_view(trimmed).substr(eq + 1));
}

// Remembers the first spelling of each name; true when a name arrives in a second spelling.
bool ClashesInCase(std::map<std::string, std::string>& seen, const std::string& name) {
  const auto [it, inserted] = seen.emplace(AnsiUpperCase1250(name), name);
  return !inserted && it->second != name;
}

// Case-sensitive exactly when two headers, or two entries under one header, differ only in case.
bool NeedsCaseSensitive(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> headers;
  std::map<std::string, std::string> keys;
  bool inSection = false;
  for (const std::string& line : lines) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') continue;
    if (IsHeader(trimmed)) {
      if (ClashesInCase(headers, HeaderName(trimmed))) return true;
      keys.clear();  // every header starts its own group, also a repeated one
      inSection = true;
      continue;
    }
    if (!inSection) continue;
    if (ClashesInCase(keys, Trim(std::string_view(trimmed).substr(0, trimmed.find('='))))) return true;
  }
  return false;
}

}  // namespace

TStreamIniFile::TStreamIniFile(IFileStore& files, bool commentSpace)
    : files_(files), commentSpace_(commentSpace) {}

void TStreamIniFile::LoadFromFile(const std::string& fileName) {
  fileName_ = fileName;
  std::string bytes;
  const TReadResult result = files_.ReadAll(fileName, bytes);
  // An unreadable file loads as empty, but is remembered so that UpdateFile leaves it alone.
  loadFailed_ = result == TReadResult::Failed;
  LoadFromLines(result == TReadResult::Ok ? SplitLines(bytes) : std::vector<std::string>());
}

void TStreamIniFile::LoadFromLines(const std::vector<std::string>& lines) {
  BuildCommentCache(lines);
  caseSensitive_ = NeedsCaseSensitive(lines);
  SetLines(lines);
}

void TStreamIniFile::SetLines(const std::vector<std::string>& lines) {
  sections_.clear();
  for (const std::string& line : lines) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    if (IsHeader(trimmed)) {
      sections_.push_back(TIniSection{HeaderName(trimmed), {}});
      continue;
    }
    if (sections_.empty()) continue;  // lines before the first header belong to no section
    sections_.back().Entries.push_back(NormalEntry(trimmed));
  }
}

void TStreamIniFile::GetLines(std::vector<std::string>& lines) const {
  for (const TIniSection& section : sections_) {
    lines.push_back(HeaderLine(section.Name));
    lines.insert(lines.end(), section.Entries.begin(), section.Entries.end());
    lines.emplace_back();
  }
}

void TStreamIniFile::SaveToLines(std::vector<std::string>& lines) {
  std::vector<std::string> text;
  GetLines(text);
  ApplyComments(text);
  lines.insert(lines.end(), text.begin(), text.end());
}

bool TStreamIniFile::SameName(std::string_view a, std::string_view b) const {
  return caseSensitive_ ? a == b : AnsiSameText1250(a, b);
}

int TStreamIniFile::FindSection(std::string_view name) const {
  for (size_t i = sections_.size(); i-- > 0;) {
    if (SameName(sections_[i].Name, name)) return static_cast<int>(i);
  }
  return -1;
}

int TStreamIniFile::FindEntry(const TIniSection& section, std::string_view key) const {
  for (size_t i = section.Entries.size(); i-- > 0;) {
    const std::string& entry = section.Entries[i];
    const size_t eq = entry.find('=');
    if (eq != std::string::npos && SameName(std::string_view(entry).substr(0, eq), key))
      return static_cast<int>(i);
  }
  return -1;
}

std::string TStreamIniFile::ReadString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const {
  const int s = FindSection(section);
  if (s < 0) return std::string(defaultValue);
  const int e = FindEntry(sections_[s], key);
  if (e < 0) return std::string(defaultValue);
  const std::string& entry = sections_[s].Entries[e];
  return entry.substr(entry.find('=') + 1);
}

void TStreamIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  int s = FindSection(section);
  if (s < 0) {
    sections_.push_back(TIniSection{std::string(section), {}});
    s = static_cast<int>(sections_.size()) - 1;
  }
  std::string entry = std::string(key) + "=" + std::string(value);
  std::vector<std::string>& entries = sections_[s].Entries;
  const int e = FindEntry(sections_[s], key);
  if (e >= 0)
    entries[e] = std::move(entry);  // the caller's spelling of the key replaces the old one
  else
    entries.push_back(std::move(entry));
}

void TStreamIniFile::RewriteSection(std::string_view section, const std::vector<std::string>& lines) {
  const std::string name = Trim(section);
  std::vector<std::string> text;
  GetLines(text);

  // The block runs from the wanted header (the last of a run of them with no other header between)
  // to the next header with another name.
  size_t start = text.size();
  size_t end = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string trimmed = Trim(text[i]);
    if (!IsHeader(trimmed)) continue;
    const bool wanted = SameName(HeaderName(trimmed), name);
    if (wanted) {
      start = i;
    } else if (start < text.size()) {
      end = i;
      break;
    }
  }
  // A block in the last section, and new lines for a missing section, stop before the final empty
  // line that GetLines leaves.
  const size_t last = text.empty() ? 0 : text.size() - 1;
  if (start < text.size()) {
    if (end == text.size()) end = last;
  } else {
    start = last;
    end = last;
  }

  const std::string header = HeaderLine(name);
  std::vector<std::string> block{std::string(), header};
  for (const std::string& line : lines) {
    std::string trimmed = Trim(line);
    if (!trimmed.empty()) block.push_back(std::move(trimmed));
  }
  block.emplace_back();

  text.erase(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(end));
  text.insert(text.begin() + static_cast<std::ptrdiff_t>(start), block.begin(), block.end());
  MergeSectionComments(header, lines);
  SetLines(text);
}

void TStreamIniFile::UpdateFile() {
  if (readOnly_ || loadFailed_) return;

  // Every section is normalised with its own entries, so that a second section of the same name
  // keeps what it holds instead of taking the entries of the last one.
  std::vector<std::string> text;
  for (const TIniSection& section : sections_) {
    const std::string header = HeaderLine(Trim(section.Name));
    text.emplace_back();
    text.push_back(header);
    for (const std::string& entry : section.Entries) {
      std::string trimmed = Trim(entry);
      if (!trimmed.empty()) text.push_back(std::move(trimmed));
    }
    text.emplace_back();
    MergeSectionComments(header, section.Entries);
  }
  SetLines(text);

  std::vector<std::string> lines;
  SaveToLines(lines);

  const std::string folder = ExtractDir(fileName_);
  if (folder.empty()) throw Exception("Unable to create directory");
  // A folder that cannot be created makes the write below fail, and write failures go unreported:
  // the next start tries again.
  (void)files_.ForceDirs(folder);
  (void)files_.ReplaceAll(fileName_, JoinLines(lines));
}

void TStreamIniFile::BuildCommentCache(const std::vector<std::string>& lines) {
  // The old keeper goes; a new one remembers the comments of a non-empty text.
  comments_ = nullptr;
  hasKeeper_ = !lines.empty();
}

void TStreamIniFile::MergeSectionComments([[maybe_unused]] const std::string& header,
                                          [[maybe_unused]] const std::vector<std::string>& lines) {
  // The keeper takes over the comments of the rewritten section; one exists from here on.
  hasKeeper_ = true;
}

void TStreamIniFile::ApplyComments(std::vector<std::string>& lines) {
  if (!hasKeeper_) return;
  // The keeper's layout without remembered comments: trimmed lines, no blank lines but one before
  // every header.
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string trimmed = Trim(line);
    if (trimmed.empty()) continue;
    if (IsHeader(trimmed)) out.emplace_back();
    out.push_back(std::move(trimmed));
  }
  lines = std::move(out);
}
