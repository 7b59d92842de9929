/*
 * Rebuilds the text of an INI store as a list of lines, with the remembered comment blocks placed
 * around its headers and entries. OpenSection looks up the remembered section, WriteEntry draws on
 * it for each entry, and CloseSection writes what is left and lets go of it. OpenSection closes
 * the previous section itself, so the caller closes only the last one before taking the lines.
 */
#include "config/comment_writer.h"

#include <utility>

#include "config/ansi_case.h"
#include "text/text.h"

namespace {

template <class Item>
Item* NthNamed(std::vector<Item>& items, std::string_view name, int n, bool caseSensitive) {
  for (Item& item : items) {
    if (!SameIniName(item.Name, name, caseSensitive)) continue;
    // Counts matches from 0: with n = 1 the first match only lowers n and the second is returned.
    if (n-- == 0) return &item;
  }
  return nullptr;
}

}  // namespace

int TCommentWriter::Occurrence(std::map<std::string, int>& seen, const std::string& name) const {
  return seen[caseSensitive_ ? name : AnsiUpperCase1250(name)]++;
}

void TCommentWriter::WriteCommentedOut(const TCommentedOut& value) { out_.push_back(";" + value.Name + "=" + value.Value); }

void TCommentWriter::WriteFileHeader(TCommentBlock& comments) { WriteBlock(out_, comments, false, true); }

void TCommentWriter::OpenSection(const TIniLine& header) {
  CloseSection();
  out_.emplace_back();
  section_ = NthNamed(sections_, header.Name, Occurrence(headersSeen_, header.Name), caseSensitive_);
  // Key counts start again at each header, even a repeated one.
  keysSeen_.clear();
  if (!section_) {
    out_.push_back(header.Trimmed);
    return;
  }
  // Copies, because WriteEntry moves values out of this list while the remembered section keeps
  // its own.
  commentedOut_.clear();
  for (size_t i = 0; i < section_->CommentedOutNames.size(); ++i)
    commentedOut_.push_back({section_->CommentedOutNames[i], section_->CommentedOutValues[i]});
  WriteBlock(out_, section_->CommentsAbove, true, false);
  out_.push_back(header.Trimmed + section_->HeaderComment);
  WriteBlock(out_, section_->CommentsAfterHeader, false, true);
  firstKey_ = true;
}

void TCommentWriter::WriteEntry(const TIniLine& entry) {
  if (!section_) {
    out_.push_back(entry.Trimmed);
    return;
  }
  TCommentedField* key = NthNamed(section_->Keys, entry.Name, Occurrence(keysSeen_, entry.Name), caseSensitive_);
  if (key) {
    WriteBlock(out_, key->CommentsAbove, !firstKey_, false);
    firstKey_ = false;
  }
  out_.push_back(entry.Trimmed);
  if (key) WriteBlock(out_, key->CommentsAfter, false, true);
  // The older values of this key follow it, in the order they were remembered; one equal to the
  // active value is not written again. Either way they are done with.
  std::vector<TCommentedOut> others;
  // With 1 and 2 remembered for a key whose entry holds 2, only 1 is written. A second entry of
  // that name finds none left.
  for (TCommentedOut& value : commentedOut_) {
    if (!SameIniName(value.Name, entry.Name, caseSensitive_))
      others.push_back(std::move(value));
    else if (Trim(value.Value) != entry.Value)
      WriteCommentedOut(value);
  }
  commentedOut_ = std::move(others);
}

void TCommentWriter::CloseSection() {
  if (!section_) return;
  // What is left belongs to keys this section does not hold: nothing can replace those lines.
  for (const TCommentedOut& value : commentedOut_) WriteCommentedOut(value);
  commentedOut_.clear();
  WriteBlock(out_, section_->TrailingComments, true, false);
  section_ = nullptr;
}
