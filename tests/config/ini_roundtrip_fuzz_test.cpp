// Fuzz-style round trip: a few thousand generated INI texts (headers, entries, comments, commented-out
// values, blanks, "=" signs, code page 1250 bytes, CR/LF/NUL line ends, raw garbage), each loaded,
// written back, loaded and written again: the content survives and the written text is stable. The
// generator is seeded, so every run checks the same inputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/stream_ini_file.h"
#include "support/memory_file_store.h"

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
      case 1:
        return Blanks() + "[" + Blanks() + Name() + Blanks() + "]" + Blanks();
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
        return std::string(1, '\0');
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

TEST(IniRoundTripFuzz, WrittenTextLoadsBackToTheSameContent) {
  IniGenerator generate(0x4B76656C);
  const char* const kMissing = "\x01missing";
  for (int round = 0; round < 3000; ++round) {
    const std::string input = generate.Text();
    MemoryFileStore files;
    files.Files[kPath] = input;

    TStreamIniFile ini(files, true);
    ini.LoadFromFile(kPath);
    const auto [sections, keys] = Names(ini);
    std::map<std::pair<std::string, std::string>, std::string> reads;
    for (const std::string& section : sections)
      for (const std::string& key : keys) reads[{section, key}] = ini.ReadString(section, key, kMissing);

    // Every other input also takes a few writes before it is saved.
    const bool writes = round % 2 == 1;
    bool rewrote = false;
    if (writes) {
      const int count = generate.Pick(5);
      for (int i = 0; i < count; ++i) ini.WriteString(generate.Name(), generate.Name(), generate.Value());
      // Some rounds also replace a whole section by lines with comments of their own.
      if (round % 4 == 3) {
        std::vector<std::string> lines;
        const int length = generate.Pick(6);
        for (int i = 0; i < length; ++i) lines.push_back(generate.SectionLine());
        ini.RewriteSection(generate.Name(), lines);
        rewrote = true;
      }
    }

    ini.UpdateFile();
    const std::string first = files.Bytes(kPath);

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

    // Parse, write, parse, write: the text is stable after the first write. Writes may create a
    // second spelling of a name and so turn the written file case-sensitive, and a rewritten section
    // may leave its last key with comments below it, which the next load takes for the section's
    // closing comments: such texts settle one write later, and never grow after that.
    again.UpdateFile();
    const std::string second = files.Bytes(kPath);
    if (again.CaseSensitive() == ini.CaseSensitive() && !rewrote) {
      EXPECT_EQ(second, first);
    }
    TStreamIniFile third(files, true);
    third.LoadFromFile(kPath);
    third.UpdateFile();
    EXPECT_EQ(files.Bytes(kPath), second);

    if (HasFailure()) {
      ADD_FAILURE() << "round " << round << ", input \"" << Escaped(input) << "\"";
      break;
    }
  }
}

}  // namespace
