#include "config/stream_ini_file.h"

#include <cstddef>
#include <map>
#include <utility>

#include "config/ansi_case.h"
#include "config/commented_cache.h"
#include "config/ini_lines.h"
#include "system/exception.h"
#include "system/paths.h"
#include "system/text.h"
#include "system/text_lines.h"

namespace {

// Blanks around the first "=" removed; a text without "=" stays as it is.
std::string NormalEntry(const std::string& trimmed) {
  const size_t eq = trimmed.find('=');
  if (eq == std::string::npos) return trimmed;
  return Trim(std::string_view(trimmed).substr(0, eq)) + "=" + Trim(std::string_view(trimmed).substr(eq + 1));
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

TStreamIniFile::TStreamIniFile(IFileStore& files, bool commentSpace)
    : files_(files), commentSpace_(commentSpace) {}

TStreamIniFile::~TStreamIniFile() = default;

void TStreamIniFile::LoadFromFile(const std::string& fileName) {
  fileName_ = fileName;
  std::string bytes;
  const TReadResult result = files_.ReadAll(fileName, bytes);
  // An unreadable file loads as empty, but is remembered so that UpdateFile leaves it alone.
  loadFailed_ = result == TReadResult::Failed;
  utf8File_ = false;
  if (result == TReadResult::Ok && bytes.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0) {
    // Saved as UTF-8 by an editor: the text is taken into the code page the program works in (byte
    // for byte where no conversion is known) and written back as UTF-8 with its mark. Bytes that are
    // no valid UTF-8 stay as they are, and the file then goes back without the mark.
    std::string ansi;
    const ITextCoding* coding = files_.TextCoding();
    if (!coding) {
      bytes.erase(0, kUtf8Mark.size());
      utf8File_ = true;
    } else if (coding->Utf8ToAnsi(std::string_view(bytes).substr(kUtf8Mark.size()), ansi)) {
      bytes = std::move(ansi);
      utf8File_ = true;
    } else {
      bytes.erase(0, kUtf8Mark.size());
    }
  }
  LoadFromLines(result == TReadResult::Ok ? SplitLines(bytes) : std::vector<std::string>());
}

void TStreamIniFile::LoadFromLines(const std::vector<std::string>& lines) {
  BuildCommentCache(lines);
  SetLines(lines);
}

void TStreamIniFile::SetLines(const std::vector<std::string>& lines) {
  sections_.clear();
  for (const std::string& line : lines) {
    const std::string trimmed = Trim(line);
    // Lines starting with ";" or "#" are comments; the comment keeper remembers them.
    if (trimmed.empty() || IsCommentLine(trimmed)) continue;
    if (IsHeaderLine(trimmed)) {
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
    if (!IsHeaderLine(trimmed)) continue;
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
  std::string bytes = JoinLines(lines);
  if (utf8File_) {
    const ITextCoding* coding = files_.TextCoding();
    bytes = std::string(kUtf8Mark) + (coding ? coding->AnsiToUtf8(bytes) : bytes);
  }
  (void)files_.ReplaceAll(fileName_, bytes);
}

void TStreamIniFile::BuildCommentCache(const std::vector<std::string>& lines) {
  comments_.reset();
  if (!lines.empty()) {
    comments_ = std::make_unique<TCommentedCache>(commentSpace_, this);
    comments_->Parse(lines);
  }
  caseSensitive_ = comments_ && comments_->IsCaseSensitive();
}

void TStreamIniFile::MergeSectionComments(const std::string& header, const std::vector<std::string>& lines) {
  TCommentedCache section(commentSpace_, this);
  std::vector<std::string> text;
  text.reserve(lines.size() + 1);
  text.push_back(header);
  text.insert(text.end(), lines.begin(), lines.end());
  section.Parse(text);
  const bool force = !comments_;
  if (!comments_) comments_ = std::make_unique<TCommentedCache>(commentSpace_, this);
  comments_->Merge(section, caseSensitive_, force);
}

void TStreamIniFile::ApplyComments(std::vector<std::string>& lines) {
  if (comments_) comments_->Apply(*this, lines, caseSensitive_);
}
