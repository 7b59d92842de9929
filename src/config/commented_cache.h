#pragma once
// The comment keeper of TStreamIniFile. The content of the store drops every comment line when it
// parses a text; the keeper reads the same lines, remembers each comment block with the section or
// key it belongs to, and puts the blocks back when the store produces the text to be written. It
// also remembers commented-out values (";name=value" right after the comment character) and writes
// them back next to the active value of the same key, the comment that follows a header on its line,
// and the lines before the first header that are no comments, as they stand.
#include <string>
#include <string_view>
#include <vector>

#include "config/comment_block.h"

class TCommentedField {
public:
  std::string Name;
  TCommentBlock CommentsAbove;
  TCommentBlock CommentsAfter;
};

class TCommentedSection {
public:
  std::string Name;
  std::vector<TCommentedField> Keys;
  // What followed the "]" of the header line when a comment stood there (" ; paths"), as it stood.
  std::string HeaderComment;
  TCommentBlock CommentsAbove;
  TCommentBlock CommentsAfterHeader;
  TCommentBlock TrailingComments;
  std::vector<std::string> CommentedOutNames;
  std::vector<std::string> CommentedOutValues;  // position by position with the names

  // The first remembered key of that name, or null. Pointers stay valid until the next AddKey.
  [[nodiscard]] TCommentedField* FindKey(std::string_view name, bool caseSensitive);
  TCommentedField& AddKey(std::string_view name, TCommentBlock commentsAbove = {});
};

class TCommentedCache {
public:
  explicit TCommentedCache(bool commentSpace) : commentSpace_(commentSpace) {}

  // Remembers the comments of the lines; called once on a new keeper.
  void Parse(const std::vector<std::string>& lines);
  // Two remembered sections, or two keys of one section, whose names differ only in case.
  [[nodiscard]] bool IsCaseSensitive() const;
  // Takes over the remembered comments of another keeper.
  void Merge(const TCommentedCache& source, bool caseSensitive, bool force);
  // Replaces the plain lines of the store (per section its header, entries and an empty line) by the
  // text to be written.
  void Apply(std::vector<std::string>& lines, bool caseSensitive);

  // The first remembered section of that name, or null. Pointers stay valid until the next AddSection.
  [[nodiscard]] TCommentedSection* FindSection(std::string_view name, bool caseSensitive);
  TCommentedSection& AddSection(std::string_view name, TCommentBlock commentsAbove = {});

  [[nodiscard]] const std::vector<TCommentedSection>& Sections() const { return sections_; }
  [[nodiscard]] const TCommentBlock& FileHeaderComments() const { return fileHeader_; }
  [[nodiscard]] bool CommentSpace() const { return commentSpace_; }

private:
  std::vector<TCommentedSection> sections_;
  TCommentBlock fileHeader_;
  bool commentSpace_;
};
