#pragma once
// Writes the text of the store with the remembered comments put back: the keeper's Apply opens a
// section at each header, writes its entries one by one and closes it at the next header or at the
// end. Each step places the comments that belong to it.
#include <map>
#include <string>
#include <vector>

#include "config/commented_cache.h"
#include "config/ini_lines.h"

class TCommentWriter {
public:
  TCommentWriter(std::vector<TCommentedSection>& sections, bool caseSensitive)
      : sections_(sections), caseSensitive_(caseSensitive) {}

  // The comments at the top of the file, followed by an empty line.
  void WriteFileHeader(TCommentBlock& comments);
  // Closes the open section; then an empty line, the comments above the header, the header with its
  // own comment, and the comments after it.
  void OpenSection(const TIniLine& header);
  // The entry with the comments above and below it, then the older values of its key that differ
  // from the entry's.
  void WriteEntry(const TIniLine& entry);
  // The section's commented-out values whose key it did not hold, then its trailing comments.
  void CloseSection();

  [[nodiscard]] std::vector<std::string> TakeLines() { return std::move(out_); }

private:
  struct TCommentedOut {
    std::string Name;
    std::string Value;
  };

  // The n-th remembered section (or key) of a name goes with the n-th header (or entry) of that name
  // in the text, so that a section or key listed twice keeps the comments of each place.
  [[nodiscard]] int Occurrence(std::map<std::string, int>& seen, const std::string& name) const;
  void WriteCommentedOut(const TCommentedOut& value);

  std::vector<TCommentedSection>& sections_;
  const bool caseSensitive_;
  std::vector<std::string> out_;
  std::map<std::string, int> headersSeen_;  // by name as compared: how often it was written
  std::map<std::string, int> keysSeen_;     // the same for the keys of the open section
  TCommentedSection* section_ = nullptr;    // the remembered counterpart of the open section
  std::vector<TCommentedOut> commentedOut_;  // its commented-out values not written yet
  bool firstKey_ = false;                    // no remembered key written since the header
};
