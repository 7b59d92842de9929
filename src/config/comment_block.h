#pragma once
// The comment blocks of the comment keeper and the rules by which they are split, joined, trimmed
// and written.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One line of a comment block: the text of a comment line without its comment character (empty for a
// blank line), or a line the store does not understand (before the first header), kept as it stands.
struct TCommentLine {
  std::string Text;
  bool Verbatim = false;

  TCommentLine() = default;
  TCommentLine(std::string text, bool verbatim = false) : Text(std::move(text)), Verbatim(verbatim) {}
  TCommentLine(const char* text) : Text(text) {}
  friend bool operator==(const TCommentLine&, const TCommentLine&) = default;
};

using TCommentBlock = std::vector<TCommentLine>;

// A blank line of a block: a comment without text, or a blank line.
[[nodiscard]] bool IsBlankEntry(const TCommentLine& line);
// Some line of the block is not blank.
[[nodiscard]] bool HasText(const TCommentBlock& block);
// Removes the blank entries at both ends.
void TrimEnds(TCommentBlock& block);
// Merging replaces a block only by one that holds some text, unless forced; the replacement is
// trimmed as a whole (blank entries at both ends, blanks before its first and after its last text).
void ReplaceBlock(TCommentBlock& target, const TCommentBlock& source, bool force);
// Adds a block after what the target holds already, a blank entry between the two.
void AppendBlock(TCommentBlock& target, TCommentBlock block);
// The comments directly above a header or key (no blank line between) are its own (later); what a
// blank line separates from it belongs to what came before (earlier), and so does every line up to
// the last verbatim one.
void SplitBlock(TCommentBlock block, TCommentBlock& earlier, TCommentBlock& later);
// Writes a block as "; " lines (a verbatim line as it stands), shortened by its blank ends first,
// which the block keeps; an empty block writes nothing, not even the empty lines around it.
void WriteBlock(std::vector<std::string>& out, TCommentBlock& block, bool emptyBefore, bool emptyAfter);

// Names of sections and keys compared trimmed: exactly in a case-sensitive text, else ignoring case.
[[nodiscard]] bool SameIniName(std::string_view a, std::string_view b, bool caseSensitive);
