#include "config/commented_cache.h"

#include <cstddef>
#include <map>
#include <utility>

#include "config/ansi_case.h"
#include "config/comment_writer.h"
#include "config/ini_lines.h"
#include "text/text.h"

namespace {

// The kinds of line as the keeper sees them: the kinds of every INI reader, with commented-out values
// told apart from comments, and entries before the first header, which no section takes, kept apart.
enum class LineKind { Blank, Comment, CommentedOut, Header, Key, Unplaced };

struct TLineFacts {
  LineKind Kind = LineKind::Blank;
  std::string Text;   // a comment's text, or an unplaced line as it stands
  std::string Name;   // header, key or commented-out name
  std::string Value;  // commented-out value
  std::string HeaderComment;
};

TLineFacts Classify(const std::string& line, bool commentSpace, bool inSection) {
  TIniLine ini = ClassifyIniLine(line);
  TLineFacts facts;
  switch (ini.Kind) {
    case TIniLineKind::Blank:
      return facts;
    case TIniLineKind::Header:
      facts.Kind = LineKind::Header;
      facts.Name = std::move(ini.Name);
      facts.HeaderComment = std::move(ini.HeaderComment);
      return facts;
    case TIniLineKind::Entry:
      facts.Kind = inSection ? LineKind::Key : LineKind::Unplaced;
      facts.Name = std::move(ini.Name);
      facts.Text = std::move(ini.Trimmed);
      return facts;
    case TIniLineKind::Comment:
      break;
  }
  std::string text = ini.Trimmed.substr(1);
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

// Remembers the first spelling of each name; true when a name arrives in a second spelling.
bool ClashesInCase(std::map<std::string, std::string>& seen, const std::string& name) {
  const auto [it, inserted] = seen.emplace(AnsiUpperCase1250(name), name);
  return !inserted && it->second != name;
}

// The pending block at a header or key line: after a blank line it all belongs to what came before
// (handed to toEarlier); otherwise its last comments stand above the new line and are returned.
template <class ToEarlier>
TCommentBlock TakeCommentsAbove(TCommentBlock pending, bool previousBlank, const ToEarlier& toEarlier) {
  TCommentBlock above;
  if (previousBlank) {
    toEarlier(std::move(pending));
  } else {
    TCommentBlock earlier;
    SplitBlock(std::move(pending), earlier, above);
    toEarlier(std::move(earlier));
  }
  return above;
}

}  // namespace

TCommentedField* TCommentedSection::FindKey(std::string_view name, bool caseSensitive) {
  for (TCommentedField& key : Keys)
    if (SameIniName(key.Name, name, caseSensitive)) return &key;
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
    if (SameIniName(section.Name, name, caseSensitive)) return &section;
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
  // What came before a key line: the current key's comments after, or the comments after the header.
  const auto toAfter = [&](TCommentBlock block) {
    AppendBlock(key ? key->CommentsAfter : section->CommentsAfterHeader, std::move(block));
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
      case LineKind::Unplaced:
        // The content has no place for it; it stays among the file's header comments as it stands.
        pending.emplace_back(std::move(facts.Text), true);
        previousBlank = false;
        continue;
      case LineKind::Header:
        section = &AddSection(facts.Name, TakeCommentsAbove(std::move(pending), previousBlank, toTrailing));
        section->HeaderComment = std::move(facts.HeaderComment);
        key = nullptr;
        break;
      case LineKind::Key:
        key = &section->AddKey(facts.Name, TakeCommentsAbove(std::move(pending), previousBlank, toAfter));
        break;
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
    if (forceHere || !from.HeaderComment.empty()) to->HeaderComment = from.HeaderComment;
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
        known = SameIniName(to->CommentedOutNames[j], name, caseSensitive) && Trim(to->CommentedOutValues[j]) == value;
      if (known) continue;
      to->CommentedOutNames.push_back(name);
      to->CommentedOutValues.push_back(value);
    }
  }
}

void TCommentedCache::Apply(std::vector<std::string>& lines, bool caseSensitive) {
  TCommentWriter writer(sections_, caseSensitive);
  writer.WriteFileHeader(fileHeader_);
  for (const std::string& line : lines) {
    const TIniLine facts = ClassifyIniLine(line);
    if (facts.Kind == TIniLineKind::Header)
      writer.OpenSection(facts);
    else if (facts.Kind != TIniLineKind::Blank)
      writer.WriteEntry(facts.Kind == TIniLineKind::Entry ? facts : IniEntry(line));
  }
  writer.CloseSection();
  lines = writer.TakeLines();
}
