// Fuzz-style round trip: a few thousand generated INI texts (headers, with and without comments,
// entries, comments, commented-out values, blanks, "=" signs, code page 1250 bytes, CR/LF line ends,
// zero bytes, raw garbage), each loaded, written back, loaded and written again: the content and
// every comment survive and the written text is stable. The generator is seeded, so every run checks
// the same inputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/ansi_case.h"
#include "config/stream_ini_file.h"
#include "support/memory_file_store.h"
#include "text/text.h"
#include "text/text_lines.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kPath = "C:\\Kvela\\KvelaClient.ini";

class IniGenerator {
public:
  explicit IniGenerator(unsigned seed) : random_(seed) {}

  std::string Text() {
    std::string text;
    const int lines = Pick(30);
    for (int i = 0; i < lines; ++i) {
      text += Line();
      if (i + 1 < lines || Pick(2) == 0) text += LineEnd();
    }
    // Now and then zero bytes: at the end, where they end the text, or inside it, where they make it
    // a text the store must not write back.
    if (Pick(20) == 0) text += std::string(static_cast<size_t>(1 + Pick(3)), '\0');
    if (Pick(20) == 0 && !text.empty()) text.insert(static_cast<size_t>(Pick(text.size())), 1, '\0');
    return text;
  }

  // A name as a caller would write it: no line-end or zero bytes.
  std::string Name() {
    static const char* const pool[] = {"a", "A", "dirs", "DIRS", "Dirs", "k", "K", "\xE8x", "\xC8x", "", " a ", "x y"};
    std::string name = pool[Pick(std::size(pool))];
    if (Pick(4) == 0) name += Chars(3, false);
    return name;
  }

  std::string Value() { return Chars(8, false); }

  // A line of a section's text: entries, comments, commented-out values, blanks.
  std::string SectionLine() {
    switch (Pick(4)) {
      case 0:
        return Name() + "=" + Value();
      case 1:
        return std::string(";") + Name() + "=" + Value();
      case 2:
        return "; " + Chars(6, false);
      default:
        return Blanks();
    }
  }

  int Pick(size_t n) { return static_cast<int>(std::uniform_int_distribution<size_t>(0, n - 1)(random_)); }

private:
  std::string Blanks() {
    static const char* const pool[] = {"", "", " ", "  ", "\t", " \x01"};
    return pool[Pick(std::size(pool))];
  }

  // Up to max characters, weighted towards the characters the INI syntax cares about.
  std::string Chars(int max, bool lineEnds) {
    static const char pool[] = {'a', 'B', '1', ' ', '\t', '=', '[', ']', ';', '#', '\xE8', '\xC8', '\x9A', '\x8A', '\xFF', '\xF7', '\x01', '\x1F'};
    std::string text;
    const int length = Pick(static_cast<size_t>(max) + 1);
    for (int i = 0; i < length; ++i) {
      if (Pick(5) == 0) {
        char c = static_cast<char>(1 + Pick(255));
        if (!lineEnds && (c == '\r' || c == '\n')) c = '?';
        text += c;
      } else {
        text += pool[Pick(sizeof pool)];
      }
    }
    return text;
  }

  std::string Line() {
    switch (Pick(13)) {
      case 0:
        return Blanks() + "[" + Blanks() + Name() + Blanks() + "]" + Blanks();
      case 1:  // a header with a comment on its line
        return Blanks() + "[" + Name() + "]" + Blanks() + (Pick(2) == 0 ? ";" : "#") + Chars(8, false);
      case 2:
      case 3:
      case 4:
        return Blanks() + Name() + Blanks() + "=" + Blanks() + Value() + Blanks();
      case 5:
        return Blanks() + Name() + Blanks();
      case 6: {
        std::string line(1, Pick(2) == 0 ? ';' : '#');
        line += Blanks();
        line += Name();
        if (Pick(2) == 0) {
          line += '=';
          line += Value();
        }
        return line;
      }
      case 7:
        return Blanks();
      case 8:
        return Chars(12, true);  // garbage, line ends included
      case 9: {
        static const char* const pool[] = {"=", "==", " = x", "=[a]", "[=]", "[", "]", "[]", "[[a]]", ";", "#"};
        return pool[Pick(std::size(pool))];
      }
      case 10:
      case 11:
        return Blanks() + (Pick(2) == 0 ? ";" : "#") + Chars(10, false);  // comment text
      default:
        return Blanks() + Name() + "=" + Value() + "=" + Value();
    }
  }

  std::string LineEnd() {
    switch (Pick(40)) {
      case 0:
      case 1:
      case 2:
      case 3:
        return "\r";
      case 4:
      case 5:
      case 6:
        return "\n";
      case 7:
        return "\n\r";
      default:
        return "\r\n";
    }
  }

  std::mt19937 random_;
};

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127 && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out;
}

// The comment texts of a text, each comment line's and each header's comment (what follows the
// comment character), compared without blanks at their ends or around their first "=": the writer
// puts "; " before a comment and takes the blanks out of a commented-out value.
std::multiset<std::string> CommentTexts(const std::string& bytes) {
  std::multiset<std::string> texts;
  for (const std::string& line : SplitLines(bytes)) {
    const std::string trimmed = Trim(line);
    size_t start = std::string::npos;
    if (!trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#')) {
      start = 1;
    } else if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() != ']') {
      for (size_t close = trimmed.find(']'); close != std::string::npos && start == std::string::npos;
           close = trimmed.find(']', close + 1)) {
        size_t next = close + 1;
        while (next < trimmed.size() && static_cast<unsigned char>(trimmed[next]) <= 32) ++next;
        if (next < trimmed.size() && (trimmed[next] == ';' || trimmed[next] == '#')) start = next + 1;
      }
    }
    if (start == std::string::npos) continue;
    const std::string text = trimmed.substr(start);
    const size_t eq = text.find('=');
    std::string normal = eq == std::string::npos
                             ? Trim(text)
                             : Trim(std::string_view(text).substr(0, eq)) + "=" + Trim(std::string_view(text).substr(eq + 1));
    if (!normal.empty() && normal != "=") texts.insert(std::move(normal));
  }
  return texts;
}

// A commented-out value that the writer leaves out because its key holds that very value: an entry
// line of the text with that name (by the file's case mode) and value.
bool IsActiveValue(const std::string& bytes, const std::string& comment, bool caseSensitive) {
  const size_t eq = comment.find('=');
  if (eq == std::string::npos) return false;
  const std::string_view name = std::string_view(comment).substr(0, eq);
  const std::string_view value = std::string_view(comment).substr(eq + 1);
  for (const std::string& line : SplitLines(bytes)) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#' || trimmed.front() == '[') continue;
    const size_t lineEq = trimmed.find('=');
    const std::string lineName = Trim(std::string_view(trimmed).substr(0, lineEq));
    const std::string lineValue = lineEq == std::string::npos ? std::string() : Trim(std::string_view(trimmed).substr(lineEq + 1));
    if ((caseSensitive ? lineName == name : AnsiSameText1250(lineName, name)) && lineValue == value) return true;
  }
  return false;
}

Lines Content(const TStreamIniFile& ini) {
  Lines lines;
  ini.GetLines(lines);
  return lines;
}

// Every section name and every key name of the content.
std::pair<std::set<std::string>, std::set<std::string>> Names(const TStreamIniFile& ini) {
  std::set<std::string> sections;
  std::set<std::string> keys;
  for (const TIniSection& section : ini.Sections()) {
    sections.insert(section.Name);
    for (const std::string& entry : section.Entries) {
      const size_t eq = entry.find('=');
      if (eq != std::string::npos) keys.insert(entry.substr(0, eq));
    }
  }
  return {sections, keys};
}

// Only text the store cannot write back as it stood fails to load (a zero byte inside it, or the
// mark of UTF-16 before bytes that are no UTF-16), and such a file stays as it is.
void ExpectUnloadableTextKept(TStreamIniFile& ini, MemoryFileStore& files, const std::string& input) {
  const size_t zero = input.find('\0');
  EXPECT_TRUE((zero != std::string::npos && input.find_first_not_of('\0', zero) != std::string::npos) ||
              input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF"));
  ini.WriteString("a", "k", "v");
  ini.UpdateFile();
  EXPECT_EQ(files.Bytes(kPath), input);
}

// A few random writes; with rewrite, also a whole section replaced by lines with comments of their
// own. True when a section was rewritten.
bool WriteAtRandom(TStreamIniFile& ini, IniGenerator& generate, bool rewrite) {
  const int count = generate.Pick(5);
  for (int i = 0; i < count; ++i) ini.WriteString(generate.Name(), generate.Name(), generate.Value());
  if (!rewrite) return false;
  std::vector<std::string> lines;
  const int length = generate.Pick(6);
  for (int i = 0; i < length; ++i) lines.push_back(generate.SectionLine());
  ini.RewriteSection(generate.Name(), lines);
  return true;
}

// No comment is lost: every comment text of the input is in the written text, apart from
// commented-out values equal to their key's value (a rewritten section takes the comments of its
// new lines in place of its old ones, so its callers do not ask).
void ExpectNoCommentLost(const std::string& input, const std::string& first, bool caseSensitive) {
  const std::multiset<std::string> written = CommentTexts(first);
  for (const std::string& comment : CommentTexts(input)) {
    if (written.count(comment) == 0 && !IsActiveValue(first, comment, caseSensitive))
      ADD_FAILURE() << "comment \"" << Escaped(comment) << "\" lost";
  }
}

// Parse, write, parse, write: the text is stable after the first write. Writes may create a second
// spelling of a name and so turn the written file case-sensitive, and a rewritten section may leave
// its last key with comments below it, which the next load takes for the section's closing
// comments: such texts settle one write later, and never grow after that.
void ExpectStableRewrites(MemoryFileStore& files, TStreamIniFile& again, const std::string& first,
                          bool firstCaseSensitive, bool rewrote) {
  again.UpdateFile();
  const std::string second = files.Bytes(kPath);
  if (again.CaseSensitive() == firstCaseSensitive && !rewrote) {
    EXPECT_EQ(second, first);
  }
  TStreamIniFile third(files, true);
  third.LoadFromFile(kPath);
  third.UpdateFile();
  EXPECT_EQ(files.Bytes(kPath), second);
}

TEST(IniRoundTripFuzz, WrittenTextLoadsBackToTheSameContent) {
  IniGenerator generate(0x4B76656C);
  const char* const kMissing = "\x01missing";
  for (int round = 0; round < 3000; ++round) {
    const std::string input = generate.Text();
    MemoryFileStore files;
    files.Files[kPath] = input;

    TStreamIniFile ini(files, true);
    ini.LoadFromFile(kPath);
    if (ini.LoadFailed()) {
      ExpectUnloadableTextKept(ini, files, input);
      if (HasFailure()) {
        ADD_FAILURE() << "round " << round << ", input \"" << Escaped(input) << "\"";
        break;
      }
      continue;
    }
    const auto [sections, keys] = Names(ini);
    std::map<std::pair<std::string, std::string>, std::string> reads;
    for (const std::string& section : sections)
      for (const std::string& key : keys) reads[{section, key}] = ini.ReadString(section, key, kMissing);

    // Every other input also takes a few writes before it is saved.
    const bool writes = round % 2 == 1;
    const bool rewrote = writes && WriteAtRandom(ini, generate, round % 4 == 3);

    ini.UpdateFile();
    const std::string first = files.Bytes(kPath);
    if (!rewrote) ExpectNoCommentLost(input, first, ini.CaseSensitive());

    TStreamIniFile again(files, true);
    again.LoadFromFile(kPath);
    // UpdateFile leaves in memory what it wrote.
    EXPECT_EQ(Content(again), Content(ini));
    if (!writes) {
      EXPECT_EQ(again.CaseSensitive(), ini.CaseSensitive());
      for (const auto& [where, value] : reads)
        EXPECT_EQ(again.ReadString(where.first, where.second, kMissing), value)
            << Escaped(where.first) << " / " << Escaped(where.second);
    }

    ExpectStableRewrites(files, again, first, ini.CaseSensitive(), rewrote);

    if (HasFailure()) {
      ADD_FAILURE() << "round " << round << ", input \"" << Escaped(input) << "\"";
      break;
    }
  }
}

}  // namespace
