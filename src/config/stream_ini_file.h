#pragma once
// TStreamIniFile: the INI backend of TConfig. It reads the whole file into memory when loaded,
// answers reads and writes from memory and writes the whole text back on UpdateFile.
#include <string>
#include <string_view>
#include <vector>

#include "system/file_store.h"

// The comment keeper; it hooks into the store at BuildCommentCache, MergeSectionComments and
// ApplyComments.
class TCommentedCache;

// One section of the content. An entry is normally "name=value" but may be a text without "=".
struct TIniSection {
  std::string Name;
  std::vector<std::string> Entries;
};

class TStreamIniFile {
public:
  TStreamIniFile(IFileStore& files, bool commentSpace);
  TStreamIniFile(const TStreamIniFile&) = delete;
  TStreamIniFile& operator=(const TStreamIniFile&) = delete;

  // Reads the file (a missing or unreadable one gives no lines) and remembers it as destination.
  void LoadFromFile(const std::string& fileName);
  // Replaces content, comments and case mode by those of the lines.
  void LoadFromLines(const std::vector<std::string>& lines);
  // Replaces the content by the parsed lines; the case mode stays.
  void SetLines(const std::vector<std::string>& lines);
  // Appends "[name]", the entries and an empty line for every section.
  void GetLines(std::vector<std::string>& lines) const;
  // Appends the text that UpdateFile writes, without normalising the sections first.
  void SaveToLines(std::vector<std::string>& lines);

  [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Replaces the block of the named section in the text by the given lines and parses it back.
  void RewriteSection(std::string_view section, const std::vector<std::string>& lines);
  // Normalises every section and writes the text to the destination. Nothing happens when read-only
  // or when the file existed but could not be read. Throws Exception when the destination has no
  // folder part; failures to write are not reported.
  void UpdateFile();

  [[nodiscard]] bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  [[nodiscard]] bool CaseSensitive() const { return caseSensitive_; }
  [[nodiscard]] bool CommentSpace() const { return commentSpace_; }
  [[nodiscard]] const std::string& FileName() const { return fileName_; }
  // The file existed at load but could not be read; it is then never overwritten.
  [[nodiscard]] bool LoadFailed() const { return loadFailed_; }
  [[nodiscard]] const std::vector<TIniSection>& Sections() const { return sections_; }

private:
  [[nodiscard]] bool SameName(std::string_view a, std::string_view b) const;
  // Index of the last section with that name, or -1.
  [[nodiscard]] int FindSection(std::string_view name) const;
  // Index of the last entry "key=..." of the section, or -1.
  [[nodiscard]] int FindEntry(const TIniSection& section, std::string_view key) const;

  // Comment keeper hook points.
  void BuildCommentCache(const std::vector<std::string>& lines);
  void MergeSectionComments(const std::string& header, const std::vector<std::string>& lines);
  void ApplyComments(std::vector<std::string>& lines);

  IFileStore& files_;
  std::vector<TIniSection> sections_;
  std::string fileName_;
  bool caseSensitive_ = false;
  bool commentSpace_;
  bool readOnly_ = false;
  bool loadFailed_ = false;

  // The comment keeper is not part of the store yet, so comments_ stays null. hasKeeper_ records
  // when a keeper would exist (a non-empty text was loaded or a section was written back): from then
  // on the written text takes the keeper's layout, which for a text without comments is an empty
  // line before every header and no other blank lines.
  TCommentedCache* comments_ = nullptr;
  bool hasKeeper_ = false;
};
