#include "config/commented_cache.h"

#include <cstddef>
#include <map>
#include <utility>

#include "config/ansi_case.h"
#include "config/ini_lines.h"
#include "config/stream_ini_file.h"
#include "system/text.h"

namespace {

enum class LineKind { Blank, Comment, CommentedOut, Header, Key };

struct TLineFacts {
  LineKind Kind = LineKind::Blank;
  std::string Text;   // a comment's text
  std::string Name;   // header, key or commented-out name
  std::string Value;  // commented-out value
};

TLineFacts Classify(const std::string& line, bool commentSpace, bool inSection) {
  TLineFacts facts;
  const std::string trimmed = Trim(line);
  if (trimmed.empty()) return facts;
  if (IsCommentLine(trimmed)) {
    std::string text = trimmed.substr(1);
    if (commentSpace && inSection && !text.empty() && text.front() != ' ') {
      const size_t eq = text.find('=');
      if (eq != std::string::npos) {
        std::string name = Trim(std::string_view(text).substr(0, eq));
        if (name.find(' ') == std::string::npos) {
          facts.Kind = LineKind::CommentedOut;
          facts.Name = std::move(name);
          facts.Value = Trim(std::string_view(text).substr(eq + 1));
          return facts;
        }
      }
    }
    if (commentSpace && !text.empty() && text.front() == ' ') text.erase(0, 1);
    facts.Kind = LineKind::Comment;
    facts.Text = std::move(text);
    return facts;
  }
  if (IsHeaderLine(trimmed)) {
    facts.Kind = LineKind::Header;
    facts.Name = HeaderName(trimmed);
    return facts;
  }
  facts.Kind = LineKind::Key;
  facts.Name = EntryName(trimmed);
  return facts;
}

bool IsBlankEntry(const std::string& entry) { return Trim(entry).empty(); }

bool HasText(const TCommentBlock& block) {
  for (const std::string& entry : block)
    if (!IsBlankEntry(entry)) return true;
  return false;
}

// Removes the blank entries at both ends.
void TrimEnds(TCommentBlock& block) {
  size_t first = 0;
  while (first < block.size() && IsBlankEntry(block[first])) ++first;
  size_t last = block.size();
  while (last > first && IsBlankEntry(block[last - 1])) --last;
  block.erase(block.begin() + static_cast<std::ptrdiff_t>(last), block.end());
  block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(first));
}

// The block trimmed as a whole: blank entries at both ends, and blanks before its first and after its
// last text, removed.
TCommentBlock TrimmedWhole(TCommentBlock block) {
  TrimEnds(block);
  if (block.empty()) return block;
  std::string& front = block.front();
  size_t start = 0;
  while (start < front.size() && static_cast<unsigned char>(front[start]) <= 32) ++start;
  front.erase(0, start);
  std::string& back = block.back();
  while (!back.empty() && static_cast<unsigned char>(back.back()) <= 32) back.pop_back();
  return block;
}

// Merging replaces a block only by one that holds some text, unless forced.
void ReplaceBlock(TCommentBlock& target, const TCommentBlock& source, bool force) {
  if (force || HasText(source)) target = TrimmedWhole(source);
}

// Adds a block after what the target holds already, a blank entry between the two.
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

// The comments directly above a header or key (no blank line between) belong to it; what a blank
// line separates from it belongs to what came before.
void SplitBlock(TCommentBlock block, TCommentBlock& earlier, TCommentBlock& later) {
  TrimEnds(block);
  earlier.clear();
  later.clear();
  size_t lastBlank = block.size();
  for (size_t i = block.size(); i-- > 0;) {
    if (IsBlankEntry(block[i])) {
      lastBlank = i;
      break;
    }
  }
  if (lastBlank == block.size()) {
    later = std::move(block);
    return;
  }
  earlier.assign(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(lastBlank));
  TrimEnds(earlier);
  later.assign(block.begin() + static_cast<std::ptrdiff_t>(lastBlank) + 1, block.end());
}

std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b, bool caseSensitive) {
  const std::string_view x = TrimmedView(a);
  const std::string_view y = TrimmedView(b);
  return caseSensitive ? x == y : AnsiSameText1250(x, y);
}

// Remembers the first spelling of each name; true when a name arrives in a second spelling.
bool ClashesInCase(std::map<std::string, std::string>& seen, const std::string& name) {
  const auto [it, inserted] = seen.emplace(AnsiUpperCase1250(name), name);
  return !inserted && it->second != name;
}

// Writes a block as "; " lines, shortened by its blank ends first (and remembered so); an empty
// block writes nothing, not even its empty lines.
void WriteBlock(std::vector<std::string>& out, TCommentBlock& block, bool emptyBefore, bool emptyAfter) {
  TrimEnds(block);
  if (block.empty()) return;
  if (emptyBefore) out.emplace_back();
  for (const std::string& entry : block) out.push_back("; " + entry);
  if (emptyAfter) out.emplace_back();
}

std::string CommentedOutLine(const std::string& name, const std::string& value) { return ";" + name + "=" + value; }

}  // namespace

TCommentedField* TCommentedSection::FindKey(std::string_view name, bool caseSensitive) {
  for (TCommentedField& key : Keys)
    if (SameName(key.Name, name, caseSensitive)) return &key;
  return nullptr;
}

TCommentedField& TCommentedSection::AddKey(std::string_view name, TCommentBlock commentsAbove) {
  TCommentedField& key = Keys.emplace_back();
  key.Name = Trim(name);
  key.CommentsAbove = std::move(commentsAbove);
  return key;
}

TCommentedSection* TCommentedCache::FindSection(std::string_view name, bool caseSensitive) {
  for (TCommentedSection& section : sections_)
    if (SameName(section.Name, name, caseSensitive)) return &section;
  return nullptr;
}

TCommentedSection& TCommentedCache::AddSection(std::string_view name, TCommentBlock commentsAbove) {
  TCommentedSection& section = sections_.emplace_back();
  section.Name = Trim(name);
  section.CommentsAbove = std::move(commentsAbove);
  return section;
}

void TCommentedCache::Parse(const std::vector<std::string>& lines) {
  TCommentBlock pending;
  bool previousBlank = false;
  TCommentedSection* section = nullptr;
  TCommentedField* key = nullptr;

  // Where a block lands that belongs to what came before a header: the trailing comments of the
  // current section, or the file header comments.
  const auto toTrailing = [&](TCommentBlock block) {
    AppendBlock(section ? section->TrailingComments : fileHeader_, std::move(block));
  };
  // What came before a key line: the current key's comments after, the comments after the header,
  // or, before the first header, the file header comments.
  const auto toAfter = [&](TCommentBlock block) {
    if (key)
      AppendBlock(key->CommentsAfter, std::move(block));
    else if (section)
      AppendBlock(section->CommentsAfterHeader, std::move(block));
    else
      AppendBlock(fileHeader_, std::move(block));
  };

  for (const std::string& line : lines) {
    TLineFacts facts = Classify(line, commentSpace_, section != nullptr);
    switch (facts.Kind) {
      case LineKind::Blank:
        pending.emplace_back();
        previousBlank = true;
        continue;
      case LineKind::CommentedOut:
        // Neither a comment nor a blank line: the pending block and the blank-line flag stay as
        // they are, so that the place the writer gives such lines does not move comments around.
        section->CommentedOutNames.push_back(std::move(facts.Name));
        section->CommentedOutValues.push_back(std::move(facts.Value));
        continue;
      case LineKind::Comment:
        pending.push_back(std::move(facts.Text));
        previousBlank = false;
        continue;
      case LineKind::Header: {
        TCommentBlock above;
        if (previousBlank) {
          toTrailing(std::move(pending));
        } else {
          TCommentBlock earlier;
          SplitBlock(std::move(pending), earlier, above);
          toTrailing(std::move(earlier));
        }
        section = &AddSection(facts.Name, std::move(above));
        key = nullptr;
        break;
      }
      case LineKind::Key: {
        TCommentBlock above;
        if (previousBlank) {
          toAfter(std::move(pending));
        } else {
          TCommentBlock earlier;
          SplitBlock(std::move(pending), earlier, above);
          toAfter(std::move(earlier));
        }
        if (section) {
          key = &section->AddKey(facts.Name, std::move(above));
        } else {
          // A key before the first header is dropped with the content; the comments above it are
          // kept with the file header comments rather than lost.
          AppendBlock(fileHeader_, std::move(above));
        }
        break;
      }
    }
    // A header or key line took the pending block.
    pending.clear();
    previousBlank = false;
  }
  // Comments after the last line belong to the end of the last section (or of the file header), so
  // that nothing written at the end of a file is dropped.
  if (HasText(pending)) toTrailing(std::move(pending));
}

bool TCommentedCache::IsCaseSensitive() const {
  std::map<std::string, std::string> sectionNames;
  for (const TCommentedSection& section : sections_) {
    if (ClashesInCase(sectionNames, section.Name)) return true;
    std::map<std::string, std::string> keyNames;
    for (const TCommentedField& key : section.Keys)
      if (ClashesInCase(keyNames, key.Name)) return true;
  }
  return false;
}

void TCommentedCache::Merge(const TCommentedCache& source, bool caseSensitive, bool force) {
  ReplaceBlock(fileHeader_, source.fileHeader_, force);
  for (const TCommentedSection& from : source.sections_) {
    TCommentedSection* to = FindSection(from.Name, caseSensitive);
    bool forceHere = force;
    if (!to) {
      to = &AddSection(from.Name);
      forceHere = true;
    }
    ReplaceBlock(to->CommentsAbove, from.CommentsAbove, forceHere);
    ReplaceBlock(to->CommentsAfterHeader, from.CommentsAfterHeader, forceHere);
    ReplaceBlock(to->TrailingComments, from.TrailingComments, forceHere);
    for (const TCommentedField& fromKey : from.Keys) {
      TCommentedField* toKey = to->FindKey(fromKey.Name, caseSensitive);
      if (!toKey) toKey = &to->AddKey(fromKey.Name);
      // A key keeps its comments unless the incoming lines bring some text for them: the rewrites
      // of every UpdateFile pass entries without comments.
      ReplaceBlock(toKey->CommentsAbove, fromKey.CommentsAbove, false);
      ReplaceBlock(toKey->CommentsAfter, fromKey.CommentsAfter, false);
    }
    for (size_t i = 0; i < from.CommentedOutNames.size(); ++i) {
      const std::string name = Trim(from.CommentedOutNames[i]);
      const std::string value = Trim(from.CommentedOutValues[i]);
      bool known = false;
      for (size_t j = 0; j < to->CommentedOutNames.size() && !known; ++j)
        known = SameName(to->CommentedOutNames[j], name, caseSensitive) && Trim(to->CommentedOutValues[j]) == value;
      if (known) continue;
      to->CommentedOutNames.push_back(name);
      to->CommentedOutValues.push_back(value);
    }
  }
}

void TCommentedCache::Apply(const TStreamIniFile& store, std::vector<std::string>& lines, bool caseSensitive) {
  std::vector<std::string> out;
  WriteBlock(out, fileHeader_, false, true);

  // The n-th header of a name in the text takes the n-th remembered section of that name, and the
  // n-th entry of a name in a section the n-th remembered key of that name, so that a section or key
  // listed twice keeps the comments of each place.
  const auto nth = [caseSensitive](auto& items, std::string_view name, int n) -> decltype(&items[0]) {
    for (auto& item : items) {
      if (!SameName(item.Name, name, caseSensitive)) continue;
      if (n-- == 0) return &item;
    }
    return nullptr;
  };
  std::map<std::string, int> headersSeen;  // by name as compared: how often it was written
  std::map<std::string, int> keysSeen;
  const auto occurrence = [caseSensitive](std::map<std::string, int>& seen, const std::string& name) {
    return seen[caseSensitive ? name : AnsiUpperCase1250(name)]++;
  };

  TCommentedSection* section = nullptr;
  std::string sectionName;
  std::vector<std::string> outNames;
  std::vector<std::string> outValues;
  bool firstKey = false;

  const auto closeSection = [&]() {
    if (!section) return;
    const std::string missing(1, '\0');  // no stored value holds a zero byte
    for (size_t i = 0; i < outNames.size(); ++i) {
      const std::string active = store.ReadString(sectionName, outNames[i], missing);
      if (active != missing && Trim(active) == Trim(outValues[i])) continue;
      out.push_back(CommentedOutLine(outNames[i], outValues[i]));
    }
    WriteBlock(out, section->TrailingComments, true, false);
    section = nullptr;
  };

  for (const std::string& line : lines) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty()) continue;
    if (IsHeaderLine(trimmed)) {
      closeSection();
      out.emplace_back();
      sectionName = HeaderName(trimmed);
      section = nth(sections_, sectionName, occurrence(headersSeen, sectionName));
      keysSeen.clear();
      if (!section) {
        out.push_back(trimmed);
        continue;
      }
      outNames = section->CommentedOutNames;
      outValues = section->CommentedOutValues;
      WriteBlock(out, section->CommentsAbove, true, false);
      out.push_back(trimmed);
      WriteBlock(out, section->CommentsAfterHeader, false, true);
      firstKey = true;
      continue;
    }
    if (!section) {
      out.push_back(trimmed);
      continue;
    }
    const std::string name = EntryName(trimmed);
    const size_t eq = trimmed.find('=');
    const std::string value = eq == std::string::npos ? std::string() : Trim(std::string_view(trimmed).substr(eq + 1));
    TCommentedField* key = nth(section->Keys, name, occurrence(keysSeen, name));
    if (key) {
      WriteBlock(out, key->CommentsAbove, !firstKey, false);
      firstKey = false;
      out.push_back(trimmed);
      WriteBlock(out, key->CommentsAfter, false, true);
    } else {
      out.push_back(trimmed);
    }
    // The older values of this key follow it, in the order they were remembered; one equal to the
    // active value is not written again.
    std::vector<std::string> keepNames;
    std::vector<std::string> keepValues;
    for (size_t i = 0; i < outNames.size(); ++i) {
      if (!SameName(outNames[i], name, caseSensitive)) {
        keepNames.push_back(std::move(outNames[i]));
        keepValues.push_back(std::move(outValues[i]));
      } else if (Trim(outValues[i]) != value) {
        out.push_back(CommentedOutLine(outNames[i], outValues[i]));
      }
    }
    outNames = std::move(keepNames);
    outValues = std::move(keepValues);
  }
  closeSection();
  lines = std::move(out);
}
