/*
 * Edits blocks of comment lines and writes them out with a "; " prefix, verbatim lines unchanged.
 * Most operations first trim blank entries off the ends, so that separators do not pile up when
 * blocks are joined, split or written.
 */
#include "config/comment_block.h"

#include <cstddef>

#include "config/ansi_case.h"

namespace {

bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && IsBlankChar(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// A verbatim line counts as content even when its text is empty, so trimming stops at it.
bool IsBlankEntry(const TCommentLine& line) { return !line.Verbatim && TrimmedView(line.Text).empty(); }

bool HasText(const TCommentBlock& block) {
  for (const TCommentLine& line : block)
    if (!IsBlankEntry(line)) return true;
  return false;
}

void TrimEnds(TCommentBlock& block) {
  size_t first = 0;
  while (first < block.size() && IsBlankEntry(block[first])) ++first;
  size_t last = block.size();
  while (last > first && IsBlankEntry(block[last - 1])) --last;
  // The tail goes first; erasing the front would shift the entries and make last wrong.
  block.erase(block.begin() + static_cast<std::ptrdiff_t>(last), block.end());
  block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(first));
}

// A source without text leaves the target alone unless force is set; then it empties the target.
void ReplaceBlock(TCommentBlock& target, const TCommentBlock& source, bool force) {
  if (!force && !HasText(source)) return;
  TCommentBlock block = source;
  TrimEnds(block);
  if (!block.empty()) {
    std::string& front = block.front().Text;
    size_t start = 0;
    while (start < front.size() && IsBlankChar(front[start])) ++start;
    front.erase(0, start);
    std::string& back = block.back().Text;
    while (!back.empty() && IsBlankChar(back.back())) back.pop_back();
  }
  target = std::move(block);
}

// An empty target takes the block untrimmed; otherwise exactly one blank entry separates the two
// parts.
void AppendBlock(TCommentBlock& target, TCommentBlock block) {
  if (target.empty()) {
    target = std::move(block);
    return;
  }
  TrimEnds(block);
  if (block.empty()) return;
  TrimEnds(target);
  if (!target.empty()) target.emplace_back();
  target.insert(target.end(), block.begin(), block.end());
}

// Cuts at the last blank or verbatim entry: a, blank, b, blank, c gives a, blank, b as earlier and
// c as later. Without a divider everything is later; with a verbatim line at the end, later stays
// empty.
void SplitBlock(TCommentBlock block, TCommentBlock& earlier, TCommentBlock& later) {
  TrimEnds(block);
  earlier.clear();
  later.clear();
  size_t divider = block.size();
  for (size_t i = block.size(); i-- > 0;) {
    if (IsBlankEntry(block[i]) || block[i].Verbatim) {
      divider = i;
      break;
    }
  }
  if (divider == block.size()) {
    later = std::move(block);
    return;
  }
  // A verbatim line divides like a blank line but stays with what came before it.
  const size_t earlierEnd = block[divider].Verbatim ? divider + 1 : divider;
  earlier.assign(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(earlierEnd));
  TrimEnds(earlier);
  later.assign(block.begin() + static_cast<std::ptrdiff_t>(divider) + 1, block.end());
}

// Trims the caller's block too. A block with nothing left writes no surrounding empty lines
// either.
void WriteBlock(std::vector<std::string>& out, TCommentBlock& block, bool emptyBefore, bool emptyAfter) {
  TrimEnds(block);
  if (block.empty()) return;
  if (emptyBefore) out.emplace_back();
  for (const TCommentLine& line : block) out.push_back(line.Verbatim ? line.Text : "; " + line.Text);
  if (emptyAfter) out.emplace_back();
}

// Blanks around the names never count; case folding follows code page 1250.
bool SameIniName(std::string_view a, std::string_view b, bool caseSensitive) {
  const std::string_view x = TrimmedView(a);
  const std::string_view y = TrimmedView(b);
  return caseSensitive ? x == y : AnsiSameText1250(x, y);
}
