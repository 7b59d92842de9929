// The comment keeper through the store: loaded text in, written text out, byte for byte.
#include "config/commented_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/stream_ini_file.h"
#include "support/memory_file_store.h"

namespace {

using Lines = std::vector<std::string>;

// The key under which a test puts its input into the store and reads the written bytes back; load
// and save must use the same one.
const std::string kPath = "C:\\Kvela\\KvelaClient.ini";

// One round through the store: input is loaded, change is applied to the loaded file, and the
// saved bytes must equal written exactly. written must also be a settled text, because the test
// loads it again and expects the same bytes from a second save.
struct WrittenCase {
  const char* name;
  std::string input;
  std::string written;
  std::function<void(TStreamIniFile&)> change = {};  // between load and UpdateFile; may be empty
};

// UTF-16 bytes (little endian, with the mark) of an ASCII text.
std::string Utf16(std::string_view ascii) {
  // The mark comes first, low byte before high, which is what tells the text apart as
  // little-endian UTF-16.
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) {
    bytes += c;
    // The zero is the high byte of the code unit, so 'k' becomes 6B 00. This holds for ASCII
    // alone. It has to be appended as a char: the string literal "\0" would be taken as an empty C
    // string and add nothing.
    bytes += '\0';
  }
  return bytes;
}

// A hand-commented file as the store writes it, so that a write without a change gives it again.
const std::string kWrittenHandCommented =
    "; Kvela client of the accounts office\r\n\r\n\r\n\r\n; folders\r\n[dirs] ; paths\r\n; local folder\r\n"
    "local=C:\\Kvela\r\n;local=D:\\Old\r\n\r\n; main program\r\napp=KvelaGen.exe\r\n\r\n[dates] # by the client\r\n"
    "; filled in after each update\r\n\r\nkvelaupdate=2024-03-05\r\ncheck=2024-03-05\r\n;check=2020-01-01\r\n\r\n; end\r\n";

// Puts the text into the store, loads it with a new TStreamIniFile, applies the change if there is
// one, saves, and returns what the store then holds. A second call on the same store starts from
// the given text alone, since no loaded state outlives the call. Saving lays the text out anew
// even without a change: "  k = 1" comes back as "k=1".
std::string Rewrite(MemoryFileStore& files, const std::string& text,
                    const std::function<void(TStreamIniFile&)>& change = {}) {
  files.Files[kPath] = text;
  TStreamIniFile ini(files, true);
  ini.LoadFromFile(kPath);
  // Calling an empty std::function throws std::bad_function_call, and a case without a change
  // leaves it empty.
  if (change) change(ini);
  ini.UpdateFile();
  return files.Bytes(kPath);
}

// The empty lines in the expected texts add up by rule: one before a section header, one more if
// the section has a comment block above it, and one more below the file's own top block. So ";
// top", then "; about a" over [a], has three empty lines between the two blocks, while a bare [a]
// at the start of the file has one before it. Change one of these counts in the writer and many
// cases here move together.
const WrittenCase kWrittenCases[] = {
    {"no comments: an empty line before each header and no other", "[a]\r\n  k = 1\r\n\r\n\r\n[b]\r\nj=2\r\n",
     "\r\n[a]\r\nk=1\r\n\r\n[b]\r\nj=2\r\n"},
    {"block at the top, a blank line below it", "; top\r\n;two\r\n\r\n[a]\r\nk=1\r\n",
     "; top\r\n; two\r\n\r\n\r\n[a]\r\nk=1\r\n"},
    {"block directly above the first header", "; about a\r\n[a]\r\nk=1\r\n",
     "\r\n\r\n; about a\r\n[a]\r\nk=1\r\n"},
    {"top block and a block above the first header", "; top\r\n\r\n; about a\r\n[a]\r\nk=1\r\n",
     "; top\r\n\r\n\r\n\r\n; about a\r\n[a]\r\nk=1\r\n"},
    {"\"#\" comes back as \"; \", three blanks after \";\" stay three",
     "[a]\r\n#hash\r\n;   three\r\nk=1\r\n", "\r\n[a]\r\n; hash\r\n;   three\r\nk=1\r\n"},
    {"a block between two keys, blank above the second, is the first key's",
     "[a]\r\nk=1\r\n; about k\r\n\r\nj=2\r\n", "\r\n[a]\r\nk=1\r\n; about k\r\n\r\nj=2\r\n"},
    {"comments above a later key get an empty line before them", "[a]\r\nk=1\r\n; about j\r\nj=2\r\n",
     "\r\n[a]\r\nk=1\r\n\r\n; about j\r\nj=2\r\n"},
    {"comments after the header", "[a]\r\n; after header\r\n\r\nk=1\r\n",
     "\r\n[a]\r\n; after header\r\n\r\nk=1\r\n"},
    {"a lone \";\" inside a block is a blank line of it", "[a]\r\n; one\r\n;\r\n; two\r\nk=1\r\n",
     "\r\n[a]\r\n; one\r\n\r\n; two\r\nk=1\r\n"},
    {"a commented-out value stays below the active line", "[a]\r\nk=new\r\n;k=old\r\nj=2\r\n",
     "\r\n[a]\r\nk=new\r\n;k=old\r\nj=2\r\n"},
    {"the active value set to the commented-out one: the line goes", "[a]\r\nk=new\r\n;k=old\r\nj=2\r\n",
     "\r\n[a]\r\nk=old\r\nj=2\r\n", [](TStreamIniFile& ini) { ini.WriteString("a", "k", "old"); }},
    {"commented-out value of a key that is not active: after the last entry, before the trailing comments",
     "[a]\r\n;gone=1\r\nk=1\r\n; tail\r\n\r\n[b]\r\nj=1\r\n",
     "\r\n[a]\r\nk=1\r\n;gone=1\r\n\r\n; tail\r\n\r\n[b]\r\nj=1\r\n"},
    {"two commented-out values of one key keep their order", "[a]\r\nk=3\r\n;k=1\r\n;k=2\r\n",
     "\r\n[a]\r\nk=3\r\n;k=1\r\n;k=2\r\n"},
    {"a commented-out value written with \"#\" comes back once with \";\"", "[a]\r\nk=2\r\n#k=1\r\n",
     "\r\n[a]\r\nk=2\r\n;k=1\r\n"},
    {"a commented-out value equal to the active one is not written", "[a]\r\nk=1\r\n; k note\r\n;k= 1 \r\n",
     "\r\n[a]\r\nk=1\r\n\r\n; k note\r\n"},
    {"a section added by a write comes without comments", "; top\r\n\r\n[a]\r\nk=1\r\n",
     "; top\r\n\r\n\r\n[a]\r\nk=1\r\n\r\n[new]\r\nx=1\r\n",
     [](TStreamIniFile& ini) { ini.WriteString("new", "x", "1"); }},
    {"an erased section goes with its comments",
     "[a]\r\n; about k\r\nk=1\r\n;k=0\r\n; tail a\r\n\r\n; above b\r\n[b]\r\nj=1\r\n",
     "\r\n\r\n; above b\r\n[b]\r\nj=1\r\n", [](TStreamIniFile& ini) { ini.EraseSection("a"); }},
    {"a key's comments survive the rewrite; a new key comes after the last entry",
     "[a]\r\n; about k\r\nk=1\r\n; about k too\r\n\r\nj=2\r\n",
     "\r\n[a]\r\n; about k\r\nk=1\r\n; about k too\r\n\r\nj=2\r\nnew=v\r\n",
     [](TStreamIniFile& ini) { ini.WriteString("a", "new", "v"); }},
    {"comments after the last line close the last section", "[a]\r\nk=1\r\n; end",
     "\r\n[a]\r\nk=1\r\n\r\n; end\r\n"},
    {"comments of a file without sections stay the file's header", "; only\r\n#two\r\n", "; only\r\n; two\r\n\r\n"},
    {"a line before the first header stays as it stood, below its comments",
     "; top\r\n\r\n; about stray\r\nstray=1\r\n[a]\r\nk=1\r\n",
     "; top\r\n; \r\n; about stray\r\nstray=1\r\n\r\n\r\n[a]\r\nk=1\r\n"},
    {"lines before the first header keep their places among the comments, none goes above the header",
     "garbage [\r\n; c\r\nk=v\r\n; above a\r\n[a]\r\nk=1\r\n",
     "garbage [\r\n; c\r\nk=v\r\n\r\n\r\n\r\n; above a\r\n[a]\r\nk=1\r\n"},
    {"a section listed twice keeps the comments of each",
     "; first\r\n[a]\r\nk=1\r\n\r\n; second\r\n[a]\r\nk=2\r\n",
     "\r\n\r\n; first\r\n[a]\r\nk=1\r\n\r\n\r\n; second\r\n[a]\r\nk=2\r\n"},
    {"a key listed twice keeps the comments of each", "[a]\r\n; one\r\nk=1\r\n; two\r\nk=2\r\n",
     "\r\n[a]\r\n; one\r\nk=1\r\n\r\n; two\r\nk=2\r\n"},
    {"every kind of comment in one section",
     "; file\r\n\r\n; above a\r\n[a]\r\n; after header\r\n\r\n; above k\r\nk=1\r\n; after k\r\n\r\n;k=0\r\n"
     ";gone=x\r\nj=2\r\n; tail\r\n\r\n[b]\r\nm=1\r\n",
     "; file\r\n\r\n\r\n\r\n; above a\r\n[a]\r\n; after header\r\n\r\n; above k\r\nk=1\r\n; after k\r\n\r\n;k=0\r\n"
     "j=2\r\n;gone=x\r\n\r\n; tail\r\n\r\n[b]\r\nm=1\r\n"},
    {"a comment on a header: the section keeps its entries, the comment stays on the header line",
     "; top\r\n\r\n[dirs] ; paths\r\nlocal=C:\\K\r\n\r\n[dates]   # filled in\r\ncheck=1\r\n",
     "; top\r\n\r\n\r\n[dirs] ; paths\r\nlocal=C:\\K\r\napp=x\r\n\r\n[dates]   # filled in\r\ncheck=2\r\n",
     [](TStreamIniFile& ini) {
       // The section is found as "dirs" although its header line reads "[dirs] ; paths". Were the
       // comment taken as part of the name, this write would add a second [dirs] at the end
       // instead of a key after local.
       ini.WriteString("dirs", "app", "x");
       ini.WriteString("dates", "check", "2");
     }},
    {"UTF-16 with its mark is read and written back as UTF-16", Utf16("; note\r\n[a] ; c\r\nk=1\r\n"),
     Utf16("\r\n\r\n; note\r\n[a] ; c\r\nk=1\r\nj=2\r\n"), [](TStreamIniFile& ini) { ini.WriteString("a", "j", "2"); }},
    {"a key written to [dates] and saved, then deleted: the bytes of the start", kWrittenHandCommented,
     kWrittenHandCommented,
     [](TStreamIniFile& ini) {
       ini.WriteString("dates", "lastrun", "2024-03-06");
       // Saving here makes the keeper write the text with the new key once, and Rewrite saves
       // again after the deletion. Anything the keeper still held for lastrun, such as an extra
       // empty line, would show in the second text.
       ini.UpdateFile();
       ini.DeleteKey("dates", "lastrun");
     }},
    {"case-sensitive file: names of comments match exactly", "[a]\r\nk=1\r\n;K=0\r\nK=2\r\n",
     "\r\n[a]\r\nk=1\r\nK=2\r\n;K=0\r\n"},
};

TEST(CommentKeeper, WrittenTextKeepsTheComments) {
  for (const WrittenCase& c : kWrittenCases) {
    MemoryFileStore files;
    // Each case gets its own store, and the change is applied in this first pass alone; the second
    // pass below must reproduce the text without it.
    const std::string first = Rewrite(files, c.input, c.change);
    EXPECT_EQ(first, c.written) << c.name;
    // Written again without a change, the text stays the same: nothing grows, nothing moves.
    EXPECT_EQ(Rewrite(files, first), first) << c.name;
  }
}

// Unlike the case in the table that adds and deletes within one load, the second load here knows
// the first one's work from the bytes alone. The start texts must already be in the written
// layout, or the first save would rearrange them and the last comparison could not hold.
TEST(CommentKeeper, KeyAddedAndDeletedByLaterLoadsLeavesTheBytesOfTheStart) {
  // One load adds a key to [dates] and saves, a later one deletes it and saves: the file is again what
  // it was, whatever comments it holds.
  const std::string files[] = {
      kWrittenHandCommented,
      "\r\n[dates]\r\ncheck=1\r\n;lastrun=2020-01-01\r\n\r\n; tail of dates\r\n\r\n[dirs]\r\nlocal=C:\\K\r\n",
      Utf16("; top\r\n\r\n\r\n[dates] ; stamps\r\n; about check\r\ncheck=1\r\n"),
  };
  for (const std::string& start : files) {
    MemoryFileStore store;
    store.Files[kPath] = start;
    {
      TStreamIniFile ini(store, true);
      ini.LoadFromFile(kPath);
      // In the second text this key also exists commented out, with the value 2020-01-01. The new
      // value has to differ from it: a commented-out line equal to the active value is not
      // written, so it would be gone after this save and could not come back on deletion.
      ini.WriteString("dates", "lastrun", "2024-03-06");
      ini.UpdateFile();
    }
    // Shows that the first save really changed the file; otherwise the final comparison would also
    // pass if neither save had written anything.
    EXPECT_NE(store.Bytes(kPath), start);
    TStreamIniFile ini(store, true);
    ini.LoadFromFile(kPath);
    ini.DeleteKey("dates", "lastrun");
    ini.UpdateFile();
    EXPECT_EQ(store.Bytes(kPath), start);
  }
}

TEST(CommentKeeper, HashLinesAreNoEntries) {
  MemoryFileStore files;
  files.Files[kPath] = "[a]\r\n#k=1\r\n# note\r\n";
  TStreamIniFile ini(files, true);
  ini.LoadFromFile(kPath);
  // Split at "=" like an ordinary entry, "#k=1" would give a key named "#k"; the default coming
  // back shows that no such key was made.
  EXPECT_EQ(ini.ReadString("a", "#k", "<def>"), "<def>");
  EXPECT_TRUE(ini.Sections().at(0).Entries.empty());
}

TEST(CommentKeeper, RewrittenSectionTakesTheCommentsOfItsLines) {
  MemoryFileStore files;
  files.Files[kPath] = "; top\r\n\r\n[a]\r\n; old above\r\nk=1\r\n";
  TStreamIniFile ini(files, true);
  ini.LoadFromFile(kPath);
  // The lines are parsed like file text, so their comments are placed by position: "; new above"
  // goes to k in place of "; old above", "; after k" stays with k because of the blank line below
  // it, and ";j=0" becomes a commented-out value of j. "; top" belongs to the file, not to the
  // section, and is left alone.
  ini.RewriteSection("a", {"; new above", "k=2", "; after k", "", "j=3", ";j=0"});
  // There is no [fresh] yet, so the rewrite creates it after the existing section, comments
  // included.
  ini.RewriteSection("fresh", {"; about x", "x=1"});
  ini.UpdateFile();
  EXPECT_EQ(files.Bytes(kPath),
            "; top\r\n\r\n\r\n[a]\r\n; new above\r\nk=2\r\n; after k\r\n\r\nj=3\r\n;j=0\r\n"
            "\r\n[fresh]\r\n; about x\r\nx=1\r\n");
}

// The two saves differ in layout as well as in comments: the plain lines put the empty line after
// a section, the keeper puts it before the header. RewriteSection is what brings the keeper into
// being; WriteString does not.
TEST(CommentKeeper, StoreWithoutLoadedTextGetsAKeeperAtTheFirstRewrite) {
  MemoryFileStore files;
  TStreamIniFile ini(files, true);
  ini.LoadFromLines({});
  EXPECT_EQ(ini.Comments(), nullptr);
  Lines plain;
  ini.WriteString("a", "k", "1");
  ini.SaveToLines(plain);
  EXPECT_EQ(plain, (Lines{"[a]", "k=1", ""}));  // without a keeper: the plain lines
  ini.RewriteSection("a", {"; about k", "k=1"});
  ASSERT_NE(ini.Comments(), nullptr);
  Lines written;
  ini.SaveToLines(written);
  EXPECT_EQ(written, (Lines{"", "[a]", "; about k", "k=1"}));
}

TEST(CommentKeeper, ParseRemembersBlocksWhereTheyBelong) {
  TCommentedCache cache(true);
  // Comment text is stored without its mark and one blank after it, so "#  wide" is kept as "
  // wide". Position decides the owner: a block with a blank line below it belongs to what stands
  // before it, a block directly above a key or header to that key or header.
  cache.Parse({"; file", "", "; above", "[Dirs]", "; after header", "", "local=1", "; after local", "",
               ";local=0", "#  wide", "network=2", "; tail", "", "[dates]"});
  EXPECT_EQ(cache.FileHeaderComments(), (TCommentBlock{"file"}));
  TCommentedSection* dirs = cache.FindSection("DIRS", false);
  ASSERT_NE(dirs, nullptr);
  // The second argument asks for an exact match, so "DIRS" no longer finds [Dirs].
  EXPECT_EQ(cache.FindSection("DIRS", true), nullptr);
  EXPECT_EQ(dirs->CommentsAbove, (TCommentBlock{"above"}));
  // The blank line below the block is kept here as an empty last entry, as it is in
  // TrailingComments, but not in the file's header block or in a key's CommentsAfter.
  EXPECT_EQ(dirs->CommentsAfterHeader, (TCommentBlock{"after header", ""}));
  // Names and values are parallel lists: the entry at one index in both comes from the same line,
  // here ";local=0".
  EXPECT_EQ(dirs->CommentedOutNames, (Lines{"local"}));
  EXPECT_EQ(dirs->CommentedOutValues, (Lines{"0"}));
  // Must stop the test on failure, since the FindKey results below are dereferenced without a
  // check.
  ASSERT_EQ(dirs->Keys.size(), 2u);
  EXPECT_EQ(dirs->FindKey("local", false)->CommentsAfter, (TCommentBlock{"after local"}));
  EXPECT_EQ(dirs->FindKey("network", false)->CommentsAbove, (TCommentBlock{" wide"}));
  EXPECT_EQ(dirs->TrailingComments, (TCommentBlock{"tail", ""}));
  EXPECT_FALSE(cache.IsCaseSensitive());
}

// Names count as case-sensitive when two in one group differ by case alone. The section headers
// form one group, and the keys under each header another, so k in one [a] and K in a second [a] do
// not meet. Every cache is built with the same argument, so the differing answers come from Parse.
TEST(CommentKeeper, CaseTest) {
  struct CaseTestCase {
    Lines lines;
    bool sensitive;
  };
  const CaseTestCase cases[] = {
      {{"[a]", "[A]"}, true},
      {{"[a]", "k=1", "[a]", "K=1"}, false},  // each header its own group
      {{"[a]", "k=1", "K=2"}, true},
      {{"[a]", ";k=1", "K=2"}, false},  // commented-out values take no part
      {{"[a]", "#k", "K"}, false},
      {{"k=1", "K=1", "[a]"}, false},  // lines before the first header neither
  };
  for (const CaseTestCase& c : cases) {
    TCommentedCache cache(true);
    cache.Parse(c.lines);
    EXPECT_EQ(cache.IsCaseSensitive(), c.sensitive) << c.lines.size();
  }
}

TEST(CommentKeeper, MergeReplacesOnlyByText) {
  TCommentedCache cache(true);
  cache.Parse({"[a]", "; above k", "k=1", ";k=0"});
  TCommentedCache incoming(true);
  // Brings one commented-out value that is already known and one that is new. " 5 " is trimmed on
  // the way in and is added after the existing "0".
  incoming.Parse({"[a]", "k=2", ";k=0", ";k= 5 ", "; above j", "j=1"});
  cache.Merge(incoming, false, false);
  TCommentedSection* a = cache.FindSection("a", false);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->FindKey("k", false)->CommentsAbove, (TCommentBlock{"above k"}));  // empty does not replace
  EXPECT_EQ(a->FindKey("j", false)->CommentsAbove, (TCommentBlock{"above j"}));
  EXPECT_EQ(a->CommentedOutValues, (Lines{"0", "5"}));  // no second copy of a known one

  TCommentedCache forced(true);
  // Because of the blank line below it, this block belongs to the header and not to k, which is
  // why CommentsAfterHeader is the field checked.
  forced.Parse({"[a]", "; above", "", "k=1"});
  TCommentedCache empty(true);
  empty.Parse({"[a]", "k=1"});
  // With the last argument true an empty incoming block replaces too, so the block is cleared; the
  // merge above passes false and keeps "above k".
  forced.Merge(empty, false, true);
  EXPECT_TRUE(forced.FindSection("a", false)->CommentsAfterHeader.empty());
}

}  // namespace
