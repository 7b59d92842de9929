#include "config/stream_ini_file.h"

#include <cstddef>
#include <utility>

#include "config/ansi_case.h"
#include "config/commented_cache.h"
#include "config/ini_file_text.h"
#include "config/ini_lines.h"
#include "base/exception.h"
#include "paths/paths.h"
#include "text/text.h"
#include "text/text_lines.h"

TStreamIniFile::TStreamIniFile(IFileStore& files, bool commentSpace)
    : files_(files), commentSpace_(commentSpace) {}

TStreamIniFile::~TStreamIniFile() = default;

void TStreamIniFile::LoadFromFile(const std::string& fileName) {
  fileName_ = fileName;
  fileCoding_ = TIniFileCoding::Ansi;
  std::string bytes;
  const TReadResult result = files_.ReadAll(fileName, bytes);
  std::string text;
  // A file that cannot be read, or whose text could not be written back as it stands, loads as empty,
  // but is remembered so that UpdateFile leaves it alone.
  loadFailed_ = result == TReadResult::Failed ||
                (result == TReadResult::Ok && !DecodeIniFile(bytes, files_.TextCoding(), text, fileCoding_));
  LoadFromLines(loadFailed_ ? std::vector<std::string>() : SplitLines(text));
}

void TStreamIniFile::LoadFromLines(const std::vector<std::string>& lines) {
  BuildCommentCache(lines);
  SetLines(lines);
}

void TStreamIniFile::SetLines(const std::vector<std::string>& lines) {
  sections_.clear();
  for (const std::string& line : lines) {
    TIniLine facts = ClassifyIniLine(line);
    switch (facts.Kind) {
      case TIniLineKind::Blank:
      case TIniLineKind::Comment:  // the comment keeper remembers them
        break;
      case TIniLineKind::Header:
        sections_.push_back(TIniSection{std::move(facts.Name), {}});
        break;
      case TIniLineKind::Entry:
        // Lines before the first header belong to no section; the comment keeper keeps them.
        if (!sections_.empty()) sections_.back().Entries.push_back(NormalEntry(facts));
        break;
    }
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
  return FindString(section, key).value_or(std::string(defaultValue));
}

std::optional<std::string> TStreamIniFile::FindString(std::string_view section, std::string_view key) const {
  const int s = FindSection(section);
  if (s < 0) return std::nullopt;
  const int e = FindEntry(sections_[s], key);
  if (e < 0) return std::nullopt;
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
    const TIniLine facts = ClassifyIniLine(text[i]);
    if (facts.Kind != TIniLineKind::Header) continue;
    const bool wanted = SameName(facts.Name, name);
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

  const std::vector<std::string> block = NormalisedSection(name, lines);
  text.erase(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(end));
  text.insert(text.begin() + static_cast<std::ptrdiff_t>(start), block.begin(), block.end());
  SetLines(text);
}

std::vector<std::string> TStreamIniFile::NormalisedSection(std::string_view name, const std::vector<std::string>& lines) {
  const std::string header = HeaderLine(Trim(name));
  std::vector<std::string> block{std::string(), header};
  for (const std::string& line : lines) {
    std::string trimmed = Trim(line);
    if (!trimmed.empty()) block.push_back(std::move(trimmed));
  }
  block.emplace_back();
  MergeSectionComments(header, lines);
  return block;
}

void TStreamIniFile::UpdateFile() {
  if (readOnly_ || loadFailed_) return;

  // Every section is normalised with its own entries, so that a second section of the same name
  // keeps what it holds instead of taking the entries of the last one.
  std::vector<std::string> text;
  for (const TIniSection& section : sections_) {
    const std::vector<std::string> block = NormalisedSection(section.Name, section.Entries);
    text.insert(text.end(), block.begin(), block.end());
  }
  SetLines(text);

  std::vector<std::string> lines;
  SaveToLines(lines);

  const std::string folder = ExtractDir(fileName_);
  if (folder.empty()) throw Exception("Unable to create directory");
  // A folder that cannot be created makes the write below fail, and write failures go unreported:
  // the next start tries again.
  (void)files_.ForceDirs(folder);
  (void)files_.ReplaceAll(fileName_, EncodeIniFile(JoinLines(lines), fileCoding_, files_.TextCoding()));
}

void TStreamIniFile::BuildCommentCache(const std::vector<std::string>& lines) {
  comments_.reset();
  if (!lines.empty()) {
    comments_ = std::make_unique<TCommentedCache>(commentSpace_);
    comments_->Parse(lines);
  }
  caseSensitive_ = comments_ && comments_->IsCaseSensitive();
}

void TStreamIniFile::MergeSectionComments(const std::string& header, const std::vector<std::string>& lines) {
  TCommentedCache section(commentSpace_);
  std::vector<std::string> text;
  text.reserve(lines.size() + 1);
  text.push_back(header);
  text.insert(text.end(), lines.begin(), lines.end());
  section.Parse(text);
  const bool force = !comments_;
  if (!comments_) comments_ = std::make_unique<TCommentedCache>(commentSpace_);
  comments_->Merge(section, caseSensitive_, force);
}

void TStreamIniFile::ApplyComments(std::vector<std::string>& lines) {
  if (comments_) comments_->Apply(lines, caseSensitive_);
}
