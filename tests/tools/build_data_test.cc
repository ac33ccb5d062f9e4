// Checks the output of tools/build_data against the verse text: the generated tables
// linked into the tests and the gospels.dat / gospels.ndx of the build folder. The files
// are read back here with small readers of their own, so a fault in the build is not
// hidden by the same fault in the program's readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

using test_support::read_file;
using test_support::verse_lines;

// The apostrophe counts as a letter, so a possessive stays one token. Digits and hyphens do not
// count, and tokens_of makes each a mark of its own.
bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'';
}

std::string lower(std::string word) {
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return word;
}

// Words are the longest runs of letters, spaces are dropped, and any other character is a token by
// itself: "Jesus wept." gives "Jesus", "wept" and ".". No token is empty, which is_mark relies on
// when it looks at the first character.
std::vector<std::string> tokens_of(const std::string& text) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (is_word_char(text[i])) {
      std::size_t end = i;
      while (end < text.size() && is_word_char(text[end])) ++end;
      tokens.push_back(text.substr(i, end - i));
      i = end;
    } else {
      tokens.emplace_back(1, text[i++]);
    }
  }
  return tokens;
}

bool is_mark(const std::string& token) { return !is_word_char(token[0]); }

// For every distinct lower-cased word of the text, the ascending verses it occurs in.
const std::map<std::string, std::vector<int>>& text_words() {
  static const auto words = [] {
    std::map<std::string, std::vector<int>> result;
    const auto& lines = verse_lines();
    for (int v = 1; v < static_cast<int>(lines.size()); ++v) {
      for (const std::string& token : tokens_of(lines[v].text)) {
        if (is_mark(token)) continue;
        auto& verses = result[lower(token)];
        // Verses are visited in ascending order, so comparing with the last one stored is enough
        // to drop a word's repeats within a verse.
        if (verses.empty() || verses.back() != v) verses.push_back(v);
      }
    }
    return result;
  }();
  return words;
}

// One number holds both figures: the low five bits are the word's length, the rest its verse
// count. A value of 100 is 3 * 32 + 4, a word of four letters with a count of 3.
int word_length(int id) { return store::word_info[id] & 0x1F; }
// This is the stored count, which stops at 237. For a word in that many verses or more, the true
// number comes only from reading its index entry.
int verse_count(int id) { return store::word_info[id] >> 5; }

std::string entry_word(int id) {
  // The letters are cut out by offset and length, without looking for a terminator.
  return std::string(&store::word_letters[store::word_offset[id]],
                     static_cast<std::size_t>(word_length(id)));
}

// A plain search through the whole table, with no use of its order, so it also works when the
// order is what is broken. Gives -1 when no entry has this word.
int id_of(const std::string& word) {
  for (int id = 0; id < store::kWordEntries; ++id)
    if (entry_word(id) == word) return id;
  return -1;
}

std::vector<std::uint16_t> index_units() {
  const std::string bytes = read_file(test_support::build_file("gospels.ndx"));
  std::vector<std::uint16_t> units(bytes.size() / 2);
  // Each unit is stored high byte first: the bytes 0D E4 are 0x0DE4, that is 3556.
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) << 8 |
                                          static_cast<unsigned char>(bytes[2 * i + 1]));
  return units;
}

// The verses named by a word's entry, read by its form.
std::vector<int> entry_verses(const std::vector<std::uint16_t>& units, int id) {
  // Positions in the index count units from 1, and 0 means that there is no entry, as for the
  // punctuation marks. Hence the - 1 wherever units is read.
  const auto start = store::position24(store::index_start[id]);
  const int n = verse_count(id);
  std::vector<int> verses;
  // An entry that does not fit in the file gives no verses, so the test reports a mismatch instead
  // of reading past the end.
  if (start < 1 || start - 1 + n > units.size()) return verses;
  // A count below 237 means a list with one unit for each verse. At 237 the entry is a bitmap of
  // 237 units, 3792 bits, enough for the 3779 verses. The list is sorted because the check is
  // about which verses it holds, not the order in which they are stored.
  if (n < 237) {
    verses.assign(units.begin() + (start - 1), units.begin() + (start - 1 + n));
    std::sort(verses.begin(), verses.end());
  } else {
    // The highest bit of a unit is its first verse. Verse 1 is 0x8000 of unit 0, verse 17 is
    // 0x8000 of unit 1, and verse 3779 is bit 2 of unit 236, as 16 * 236 + 2 + 1. The loops go
    // upwards, so the verses come out sorted.
    for (int k = 0; k < 237; ++k)
      for (int bit = 0; bit < 16; ++bit)
        if (units[start - 1 + k] & (0x8000u >> bit)) verses.push_back(16 * k + bit + 1);
  }
  return verses;
}

// One code of a verse stream as read_stream decodes it: the code as stored, the Dictionary entry
// it names, and the text with the capitals the code asks for. An id of 0 means that the code names
// no word.
struct Token {
  int code;
  int id;
  std::string text;
};

// Reads one verse's stream; stops at the terminator or at a code that names nothing.
std::vector<Token> read_stream(const std::string& dat, std::size_t at, std::size_t& end) {
  std::vector<Token> tokens;
  while (at < dat.size()) {
    int code = static_cast<unsigned char>(dat[at++]);
    // A first byte above 0x7F is the high half of a two-byte code, so one-byte codes end at 127
    // and two-byte codes begin at 32768.
    if (code > 0x7F && at < dat.size()) code = code * 256 + static_cast<unsigned char>(dat[at++]);
    // The terminator has been consumed by now, so end comes out as the offset of the next verse's
    // first byte.
    if (code == 0) break;
    Token t{code, 0, {}};
    // The ranges are tested from the top down, so each test needs only its lower bound. Codes
    // above 60000 are words all in capitals, looked up in the upper part of the token table: 60001
    // - 59872 is entry 129, the first of them.
    if (code > 60000) {
      t.id = code - 59872 < store::kTokenEntries ? store::token_table[code - 59872] : 0;
      t.text = entry_word(t.id);
      for (char& c : t.text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (code > 46000) {
      // The code is the word's id plus 46000, with the first letter made a capital: 46009 is the
      // first word of the Dictionary. An id past the table becomes 0, so that entry_word stays
      // inside it.
      t.id = code - 46000 < store::kWordEntries ? code - 46000 : 0;
      t.text = entry_word(t.id);
      // Only a letter is changed; a word that begins with an apostrophe keeps its spelling.
      if (!t.text.empty() && t.text[0] >= 'a' && t.text[0] <= 'z') t.text[0] -= 'a' - 'A';
    } else if (code < 128) {
      t.id = store::token_table[code];
      t.text = entry_word(t.id);
    } else {
      // A word as the Dictionary spells it. The lowest two-byte code, 32768, is id 1, and 32776 is
      // id 9, the first word after the marks.
      t.id = code - 32767 < store::kWordEntries ? code - 32767 : 0;
      t.text = entry_word(t.id);
    }
    tokens.push_back(t);
    // The token that names nothing is kept, but nothing after it is read.
    if (t.id == 0) break;
  }
  end = at;
  return tokens;
}

std::string spaced_text(const std::vector<Token>& tokens) {
  std::string text;
  bool after_open = false;
  for (const Token& t : tokens) {
    // Streams hold no spaces, so they are put back by rule: one before each word and before an
    // opening parenthesis (id 2), but none at the start or right after that parenthesis. The
    // tokens "he", "(", "said", ")" and "," give "he (said),".
    if (!text.empty() && (t.id >= store::kFirstWordId || t.id == 2) && !after_open) text += ' ';
    after_open = t.id == 2;
    text += t.text;
  }
  return text;
}

TEST(DataBuild, FilesHaveTheFiguresOfOurEdition) {
  // The figures of this test are tied to the verse text and the storage format, so a wanted change
  // to either needs new figures here. The unit count is half the size of gospels.ndx.
  EXPECT_EQ(read_file(test_support::build_file("gospels.dat")).size(), 135107u);
  EXPECT_EQ(read_file(test_support::build_file("gospels.ndx")).size(), 92308u);
  EXPECT_EQ(index_units().size(), 46154u);
  // Nine entries are not words: the empty entry 0 and the eight marks.
  EXPECT_EQ(store::kWordEntries, static_cast<int>(text_words().size()) + 9);

  int bitmaps = 0;
  int singles = 0;
  int longest_list = 0;
  for (int id = store::kFirstWordId; id < store::kWordEntries; ++id) {
    const int n = verse_count(id);
    if (n == 237) ++bitmaps;
    if (n == 1) ++singles;
    if (n < 237) longest_list = std::max(longest_list, n);
  }
  EXPECT_EQ(bitmaps, 56);
  EXPECT_EQ(singles, 1158);
  EXPECT_EQ(longest_list, 232);
  // The index is not laid out in Dictionary order: "and" has the first unit, while "a", which
  // sorts before it, starts after 3555 units, the room of fifteen bitmaps.
  EXPECT_EQ(store::position24(store::index_start[id_of("and")]), 1u);
  EXPECT_EQ(store::position24(store::index_start[id_of("a")]), 3556u);
}

TEST(DataBuild, DictionaryIsTheSortedWordsOfTheText) {
  EXPECT_EQ(word_length(0), 0);
  EXPECT_EQ(store::word_info[0], 0);
  // The order gives the ids, from 1 for "!" to 8 for "?". spaced_text depends on it, since it
  // knows the opening parenthesis as id 2.
  const std::string marks = "!(),.:;?";
  for (int id = 1; id <= 8; ++id) {
    EXPECT_EQ(entry_word(id), marks.substr(id - 1, 1)) << "mark " << id;
    EXPECT_EQ(verse_count(id), 0) << "mark " << id;
    EXPECT_EQ(store::position24(store::index_start[id]), 0u) << "mark " << id;
  }
  // Fatal, because the checks below read the letters of each entry and must not run past the end
  // of the table.
  for (int id = 0; id < store::kWordEntries; ++id)
    ASSERT_LE(store::word_offset[id] + word_length(id), store::kLetterBytes) << "entry " << id;

  const auto& words = text_words();
  std::vector<std::string> entries;
  for (int id = store::kFirstWordId; id < store::kWordEntries; ++id) {
    const std::string word = entry_word(id);
    EXPECT_TRUE(words.count(word)) << "entry " << id << " \"" << word << "\" is not in the text";
    EXPECT_LE(word.size(), 15u);
    if (!entries.empty()) {
      // Strict order as unsigned bytes over the common length, the shorter first.
      const std::string& before = entries.back();
      const std::size_t n = std::min(before.size(), word.size());
      // Only the common length is compared first, so "the" and "thee" tie there and the length
      // decides. Strict order also rules out an entry that appears twice.
      const int common = before.compare(0, n, word, 0, n);
      EXPECT_TRUE(common < 0 || (common == 0 && before.size() < word.size()))
          << "entries " << id - 1 << " \"" << before << "\" and " << id << " \"" << word << "\"";
    }
    entries.push_back(word);
  }
  const std::set<std::string> listed(entries.begin(), entries.end());
  // The loop above shows that each entry is a word of the text; this one shows the reverse, so
  // together the two sets are equal.
  for (const auto& [word, verses] : words)
    EXPECT_TRUE(listed.count(word)) << "\"" << word << "\" of verse " << verses.front()
                                    << " is missing from the Dictionary";
  EXPECT_EQ(store::kLastWordId, static_cast<int>(words.size()) + 8);
}

TEST(DataBuild, IndexEntriesHoldExactlyTheVersesOfEachWord) {
  const auto units = index_units();
  // One flag for each unit of the index, set by the entry that covers it. At the end no flag may
  // be clear, which would mean stray or lost units.
  std::vector<bool> used(units.size(), false);
  for (int id = store::kFirstWordId; id < store::kWordEntries; ++id) {
    const std::string word = entry_word(id);
    const auto& expected = text_words().at(word);
    const int n = verse_count(id);
    // The stored count is capped: a word in 500 verses has 237 here, and its full list of verses
    // is compared below from the bitmap.
    EXPECT_EQ(n, std::min<int>(static_cast<int>(expected.size()), 237)) << word;
    std::vector<int> got = entry_verses(units, id);
    if (n == 237) {
      // The spare bits of the last unit stand for no verse and must stay clear.
      EXPECT_TRUE(got.empty() || got.back() <= store::kVerseCount) << word;
    }
    EXPECT_EQ(got, expected) << word;
    const auto start = store::position24(store::index_start[id]);
    // n is the length in units for both forms, one for each verse of a list and 237 for a bitmap.
    // The bound on used keeps a wrong start from writing outside it.
    for (int k = 0; k < n && start - 1 + k < used.size(); ++k) used[start - 1 + k] = true;
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "units that belong to no entry";
}

TEST(DataBuild, TokenTableNamesTheListedWords) {
  // Listed in code order: the first word is code 1, the last code 127. Moving a word changes the
  // bytes of every verse that uses it.
  const std::vector<std::string> one_byte = {
      ",", ".", ":", ";", "?", "a", "again", "against", "all", "also", "am", "an", "and",
      "answered", "any", "are", "as", "at", "away", "be", "because", "before", "behold", "but",
      "by", "called", "came", "cast", "come", "cometh", "day", "days", "did", "disciples", "do",
      "down", "for", "forth", "from", "give", "go", "good", "great", "had", "hath", "have", "he",
      "heard", "heaven", "her", "him", "himself", "his", "house", "how", "if", "in", "into",
      "is", "it", "kingdom", "know", "made", "man", "many", "may", "me", "men", "might", "my",
      "no", "not", "of", "on", "one", "or", "other", "out", "people", "said", "saith", "saw",
      "say", "saying", "see", "sent", "shall", "she", "should", "so", "son", "spake", "that",
      "the", "thee", "their", "them", "then", "there", "therefore", "these", "they", "things",
      "this", "thou", "thy", "to", "took", "two", "unto", "up", "upon", "us", "was", "we",
      "went", "were", "what", "when", "which", "whom", "will", "with", "world", "ye", "you",
      "your"};
  // Entries 129 to 140, used by the codes for words all in capitals. The code is 59872 plus the
  // entry, so "king" at 133 is 60005. "stronger" stands at both 138 and 140, and the table is
  // expected to have it in both places.
  const std::vector<std::string> upper = {"jesus", "this",     "is",       "the",
                                          "king",  "of",       "jews",     "lord",
                                          "nazareth", "stronger", "pieces", "stronger"};
  // Fatal, since the loop below reads 127 items of this list.
  ASSERT_EQ(one_byte.size(), 127u);
  // Entry 0 would belong to the code that ends a stream, and entry 128 lies between the two lists.
  // Neither names a word.
  EXPECT_EQ(store::token_table[0], 0);
  EXPECT_EQ(store::token_table[128], 0);
  for (int i = 1; i <= 127; ++i)
    EXPECT_EQ(entry_word(store::token_table[i]), one_byte[i - 1]) << "entry " << i;
  for (int i = 129; i <= 140; ++i)
    EXPECT_EQ(entry_word(store::token_table[i]), upper[i - 129]) << "entry " << i;
}

TEST(DataBuild, ReferenceTableFollowsTheVerseLines) {
  const auto& lines = verse_lines();
  // Fatal, because the loop below uses verse numbers as indexes into lines.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(store::kVerseCount) + 1);
  const auto& zero = store::reference_table[0];
  EXPECT_EQ(zero.book + zero.chapter + zero.verse, 0);
  const char* books[] = {"", "MAT", "MAR", "LUK", "JOH"};
  for (int v = 1; v <= store::kVerseCount; ++v) {
    const auto& r = store::reference_table[v];
    // Fatal as well, since the book number picks the abbreviation from an array of five.
    ASSERT_TRUE(r.book >= 1 && r.book <= 4) << v;
    const std::string formatted = std::string(books[r.book]) + " " + std::to_string(r.chapter) +
                                  ":" + std::to_string(r.verse);
    EXPECT_EQ(formatted, lines[v].reference) << "verse " << v;
  }
}

// Walks gospels.dat verse by verse, decoding each stream back to text and checking that no code
// could have been a shorter or plainer one. Text, position and choice of code are checked in one
// pass, because the end of one verse fixes where the next must start.
TEST(DataBuild, EveryVerseStreamReadsBackAsItsTextInShortestCodes) {
  const std::string dat = read_file(test_support::build_file("gospels.dat"));
  const auto& lines = verse_lines();
  EXPECT_EQ(store::position24(store::verse_start[0]), 0u);
  EXPECT_EQ(store::position24(store::verse_start[1]), 1u);
  std::size_t end = 0;
  for (int v = 1; v <= store::kVerseCount; ++v) {
    const auto start = store::position24(store::verse_start[v]);
    // end is a 0-based offset just past the last terminator and start counts from 1, so streams
    // without gaps differ by one: after end = 0 the first verse starts at 1. Fatal, or a single
    // shift would be reported again for each verse that follows.
    ASSERT_EQ(start, end + 1) << "verse " << v << " does not follow the one before";
    const auto tokens = read_stream(dat, start - 1, end);
    ASSERT_EQ(spaced_text(tokens), lines[v].text) << lines[v].reference;
    for (const Token& t : tokens) {
      const std::string where = lines[v].reference + " \"" + t.text + "\"";
      // Where a shorter or plainer code gives the same text, that code must be used.
      if (t.code >= 128) {
        // The text has to match too: "The" may keep its two-byte code though "the" has a one-byte
        // code, since that code would lose the capital.
        for (int e = 1; e < 128; ++e)
          EXPECT_FALSE(store::token_table[e] == t.id && entry_word(t.id) == t.text)
              << where << " has one-byte code " << e;
      }
      if (t.code > 46000) {
        // A capital code that changes nothing, as on a word beginning with an apostrophe, should
        // have been the plain code.
        EXPECT_NE(entry_word(t.id), t.text) << where << " needs no capital";
      }
      if (t.code > 60000) {
        // One letter in capitals is the same text as a capitalised word, so it belongs to the
        // range above 46000 and not to this one.
        EXPECT_GE(t.text.size(), 2u) << where << " is a capitalised word";
      }
    }
  }
  EXPECT_EQ(end, dat.size()) << "bytes after the last verse";
}

// Runs the data build into the folder out; returns "" or "failed: " and its messages.
// Without a tagged text and a lexicon it makes no Strong's tables, without a speech text
// no speech tables.
std::string run_build(const std::string& text, const std::string& out, const std::string& tagged = "",
                      const std::string& lexicon = "", const std::string& speech = "") {
  // The folder has to exist before the command starts, because the shell opens the errors file in
  // it.
  std::filesystem::create_directories(out);
  const std::string gen = out + "/gen";
  // The build takes its files by position, so a speech text has to come with a tagged text and a
  // lexicon; alone it would stand in the place of the tagged text.
  std::string strongs = tagged.empty() ? std::string() : " '" + tagged + "' '" + lexicon + "'";
  if (!speech.empty()) strongs += " '" + speech + "'";
  // Paths are put in single quotes for the shell, so they may hold spaces but not a single quote.
  const std::string command = std::string(TORVEL_BUILD_DIR) + "/build_data '" + text + "' '" +
                              out + "' '" + gen + "'" + strongs + " 2>'" + out + "/errors'";
  const int status = std::system(command.c_str());
  // Success is the empty string, so a test can compare with "" and have the build's own messages
  // printed when it fails.
  return status == 0 ? std::string() : "failed: " + read_file(out + "/errors");
}

TEST(DataBuild, BuildingTwiceGivesTheSameBytes) {
  test_support::ScratchDir dir;
  const std::string text = test_support::source_file("data/kjv-gospels.txt");
  // names and built are read in pairs by index, so a file added to one list needs its partner at
  // the same place in the other.
  const std::vector<std::string> names = {"gospels.dat", "gospels.ndx", "gen/tables.cc",
                                          "gen/table_sizes.h", "gen/strongs_tables.cc",
                                          "gen/strongs_sizes.h", "gen/speech_tables.cc",
                                          "gen/speech_sizes.h"};
  const std::vector<std::string> built = {
      test_support::build_file("gospels.dat"), test_support::build_file("gospels.ndx"),
      test_support::build_file("generated/store/tables/tables.cc"),
      test_support::build_file("generated/store/tables/table_sizes.h"),
      test_support::build_file("generated/store/tables/strongs_tables.cc"),
      test_support::build_file("generated/store/tables/strongs_sizes.h"),
      test_support::build_file("generated/store/tables/speech_tables.cc"),
      test_support::build_file("generated/store/tables/speech_sizes.h")};
  // Each run goes to a folder of its own and is compared with the build folder, which makes the
  // runs equal to each other too. Output that depended on its path or on the time would show up
  // here.
  for (const char* run : {"one", "two"}) {
    const std::string out = dir.path() + "/" + run;
    ASSERT_EQ(run_build(text, out, test_support::source_file("data/kjv-strongs.txt"),
                        test_support::source_file("data/strongs-greek.txt"),
                        test_support::source_file("data/kjv-speech.txt")),
              "")
        << "run " << run;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string bytes = read_file(out + "/" + names[i]);
      // Two missing files both read as empty and would pass the comparison below, so emptiness is
      // ruled out first.
      EXPECT_FALSE(bytes.empty()) << names[i];
      EXPECT_TRUE(bytes == read_file(built[i])) << "run " << run << ": " << names[i]
                                                << " differs from the build folder's";
    }
  }
}

struct BadInput {
  const char* what;
  int line;             // 1-based line of the text to change, 0 to add a line at the end
  const char* replace;  // text replaced in that line (or the line added)
  const char* with;
  const char* message;  // must appear in the error
};

TEST(DataBuild, BadInputStopsTheBuildNamingTheVerse) {
  const BadInput cases[] = {
      {"mixed case", 3, "Judas", "JuDas", "MAT 1:3"},
      {"capitals not in the upper-case list", 3, "Judas", "JUDAS", "MAT 1:3"},
      {"character that cannot be stored", 3, "Judas", "Jud-as", "MAT 1:3"},
      {"space before a comma", 2, "Isaac;", "Isaac ;", "MAT 1:2"},
      {"space after an opening parenthesis", 2, "Isaac;", "( Isaac;", "MAT 1:2"},
      {"double space", 2, "begat Isaac", "begat  Isaac", "MAT 1:2"},
      {"verse out of order", 2, "MAT 1:2", "MAT 1:4", "MAT 1:4"},
      {"verse past the end", 0, "", "JOH 21:26\tAmen.", "JOH 21:26"},
  };
  test_support::ScratchDir dir;
  const std::string source = read_file(test_support::source_file("data/kjv-gospels.txt"));
  for (const BadInput& c : cases) {
    std::vector<std::string> lines;
    // Splits the source afresh for each case, so one case's change never reaches the next. A last
    // line without a newline is still taken, up to the end of the file.
    for (std::size_t at = 0; at < source.size();) {
      const auto nl = source.find('\n', at);
      lines.push_back(source.substr(at, nl - at));
      at = nl == std::string::npos ? source.size() : nl + 1;
    }
    if (c.line == 0) {
      lines.push_back(c.with);
    } else {
      std::string& line = lines[c.line - 1];
      const auto found = line.find(c.replace);
      // If the verse text no longer had these words the case would change nothing, so the test
      // stops and names the case.
      ASSERT_NE(found, std::string::npos) << c.what;
      line.replace(found, std::string(c.replace).size(), c.with);
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const std::string out = dir.path() + "/out";
    test_support::write_file(dir.path() + "/text.txt", text);
    // The same folder serves all cases. It is emptied each time so that a file found later can
    // only come from this run.
    std::filesystem::remove_all(out);
    const std::string result = run_build(dir.path() + "/text.txt", out);
    EXPECT_NE(result.find("failed: "), std::string::npos) << c.what << ": the build succeeded";
    EXPECT_NE(result.find(c.message), std::string::npos) << c.what << ": " << result;
    // Bad input has to be found before anything is written; a half-made gospels.dat could be taken
    // for a good one.
    EXPECT_TRUE(read_file(out + "/gospels.dat").empty()) << c.what << ": wrote gospels.dat";
  }
}

// A tagged text or lexicon the build cannot trust stops it, naming the verse or line, and
// writes nothing.
TEST(DataBuild, BadStrongsDataStopsTheBuild) {
  struct BadStrongs {
    const char* what;
    const char* file;      // "tagged" or "lexicon"
    const char* replace;   // text replaced (its first occurrence)
    const char* with;
    const char* message;
  };
  // Most cases damage JOH 11:35, a verse of two words. The two bad numbers are reported
  // differently: 5625 with its verse, 3 by the number itself. The literal with the accented letter
  // is split in two because a hex escape takes as many hex digits as follow, and the "d" would be
  // read as one.
  const BadStrongs cases[] = {
      {"a word that differs from the verse text", "tagged", "[Jesus]G2424 [wept]G1145", "[Jesus]G2424 [slept]G1145", "JOH 11:35"},
      {"a word dropped", "tagged", "[Jesus]G2424 [wept]G1145", "[wept]G1145", "JOH 11:35"},
      {"a run that ends inside a word", "tagged", "[Jesus]G2424 [wept]G1145", "[Jesus]G2424 [we]G1145pt", "JOH 11:35"},
      {"a run without its number", "tagged", "[Jesus]G2424 [wept]G1145", "[Jesus]G2424 [wept]", "JOH 11:35"},
      {"a run not closed", "tagged", "[Jesus]G2424 [wept]G1145", "[Jesus]G2424 [wept", "JOH 11:35"},
      {"a number past the lexicon's last", "tagged", "[Jesus]G2424 [wept]G1145", "[Jesus]G2424 [wept]G5625", "JOH 11:35"},
      {"verses out of step", "tagged", "MAT 1:2\t", "MAT 1:3\t", "MAT 1:2"},
      {"a number with no lexicon entry", "tagged", "[Jesus]G2424 [wept]G1145", "[Jesus]G2424 [wept]G3", "G3 has no lexicon entry"},
      {"a gloss that is not ASCII", "lexicon", "\tto shed tears\t", "\tto sh\xc3\xa9" "d tears\t", "ASCII"},
      {"a field missing", "lexicon", "\tto shed tears\t", "\t", "8 fields"},
  };
  test_support::ScratchDir dir;
  const std::string text = test_support::source_file("data/kjv-gospels.txt");
  const std::string tagged = read_file(test_support::source_file("data/kjv-strongs.txt"));
  const std::string lexicon = read_file(test_support::source_file("data/strongs-greek.txt"));
  for (const BadStrongs& c : cases) {
    // Only one of the two files is damaged in each case and the other is written unchanged, so the
    // error can come from one place only.
    const bool in_tagged = std::string(c.file) == "tagged";
    std::string bytes = in_tagged ? tagged : lexicon;
    const auto found = bytes.find(c.replace);
    // Stops the test when the data files have changed so that the case would no longer damage
    // anything.
    ASSERT_NE(found, std::string::npos) << c.what;
    bytes.replace(found, std::string(c.replace).size(), c.with);
    test_support::write_file(dir.path() + "/tagged.txt", in_tagged ? bytes : tagged);
    test_support::write_file(dir.path() + "/lexicon.txt", in_tagged ? lexicon : bytes);
    const std::string out = dir.path() + "/out";
    std::filesystem::remove_all(out);
    // No speech text is given, so the build is judged on the tagged text and the lexicon alone.
    const std::string result = run_build(text, out, dir.path() + "/tagged.txt", dir.path() + "/lexicon.txt");
    EXPECT_NE(result.find("failed: "), std::string::npos) << c.what << ": the build succeeded";
    EXPECT_NE(result.find(c.message), std::string::npos) << c.what << ": " << result;
    EXPECT_TRUE(read_file(out + "/gospels.dat").empty()) << c.what << ": wrote gospels.dat";
    EXPECT_TRUE(read_file(out + "/gen/strongs_tables.cc").empty()) << c.what << ": wrote the tables";
  }
}

TEST(DataBuild, BadSpeechDataStopsTheBuild) {
  struct BadSpeech {
    const char* what;
    const char* replace;   // text replaced (its first occurrence)
    const char* with;
    const char* message;
  };
  // In the speech text braces enclose quotations and square brackets enclose supplied words. The
  // cases change the words under the markup, put a brace or bracket inside a word, or leave
  // quotations unbalanced.
  const BadSpeech cases[] = {
      {"a word that differs from the verse text", "{Feed my lambs.}", "{Feed my sheep.}", "JOH 21:15"},
      {"a word dropped", "{Feed my lambs.}", "{Feed lambs.}", "JOH 21:15"},
      {"a quotation that begins inside a word", "{Feed my lambs.}", "{Feed my la{mbs.}", "JOH 21:15"},
      {"a quotation left open", "{Feed my lambs.}", "{Feed my lambs.", "JOH 21:15"},
      {"a quotation closed twice", "{Feed my lambs.}", "{Feed my} lambs.}", "JOH 21:15"},
      {"supplied words inside a word", "[that had been the wife]", "[that had been the wi]fe", "MAT 1:6"},
      {"verses out of step", "MAT 1:2\t", "MAT 1:3\t", "MAT 1:2"},
  };
  test_support::ScratchDir dir;
  const std::string text = test_support::source_file("data/kjv-gospels.txt");
  const std::string speech = read_file(test_support::source_file("data/kjv-speech.txt"));
  for (const BadSpeech& c : cases) {
    std::string bytes = speech;
    const auto found = bytes.find(c.replace);
    ASSERT_NE(found, std::string::npos) << c.what;
    // Only the first occurrence is replaced, so the text to replace has to be found first in the
    // verse that the message names.
    bytes.replace(found, std::string(c.replace).size(), c.with);
    test_support::write_file(dir.path() + "/speech.txt", bytes);
    const std::string out = dir.path() + "/out";
    std::filesystem::remove_all(out);
    // The tagged text and lexicon are the good ones from the source folder, which leaves the
    // speech text as the only thing to fail on.
    const std::string result = run_build(text, out, test_support::source_file("data/kjv-strongs.txt"),
                                         test_support::source_file("data/strongs-greek.txt"), dir.path() + "/speech.txt");
    EXPECT_NE(result.find("failed: "), std::string::npos) << c.what << ": the build succeeded";
    EXPECT_NE(result.find(c.message), std::string::npos) << c.what << ": " << result;
    EXPECT_TRUE(read_file(out + "/gospels.dat").empty()) << c.what << ": wrote gospels.dat";
    // A failed speech text must hold back the verse data as well as its own tables, so both are
    // looked for.
    EXPECT_TRUE(read_file(out + "/gen/speech_tables.cc").empty()) << c.what << ": wrote the tables";
  }
}

// The WEB, a text of its own name, takes its speech text as a fourth file: built twice it
// gives the build folder's tables, without it no speech layer; a speech text that does
// not fit its verses stops the build, naming the verse, and writes nothing.
std::string run_web_build(const std::string& out, const std::string& speech) {
  std::filesystem::create_directories(out);
  std::string command = std::string(TORVEL_BUILD_DIR) + "/build_data --name=web --quoting '" +
                        test_support::source_file("data/web-gospels.txt") + "' '" + out + "' '" + out + "/gen'";
  // The speech text is the last argument and is left out altogether when empty; the build then
  // makes tables without a speech layer.
  if (!speech.empty()) command += " '" + speech + "'";
  command += " 2>'" + out + "/errors'";
  return std::system(command.c_str()) == 0 ? std::string() : "failed: " + read_file(out + "/errors");
}

TEST(DataBuild, TheWebsSpeechTextMakesItsOwnLayer) {
  test_support::ScratchDir dir;
  const std::string built = read_file(test_support::build_file("generated/store/tables/web_tables.cc"));
  // Makes sure the name searched for really occurs in tables that have the layer. Without this,
  // the check at the end would still pass if the name were changed.
  ASSERT_NE(built.find("speech_layer"), std::string::npos);
  for (const char* run : {"one", "two"}) {
    const std::string out = dir.path() + "/" + run;
    ASSERT_EQ(run_web_build(out, test_support::source_file("data/web-speech.txt")), "") << run;
    EXPECT_TRUE(read_file(out + "/gen/web_tables.cc") == built) << "run " << run << " differs from the build folder's";
  }
  // A folder of its own, so the tables read below cannot be left over from the runs that had a
  // speech text.
  const std::string plain = dir.path() + "/plain";
  ASSERT_EQ(run_web_build(plain, ""), "");
  EXPECT_EQ(read_file(plain + "/gen/web_tables.cc").find("speech_layer"), std::string::npos);
}

TEST(DataBuild, BadWebSpeechDataStopsTheBuild) {
  struct BadSpeech {
    const char* what;
    const char* replace;   // text replaced (its first occurrence)
    const char* with;
    const char* message;
  };
  // Here the quotation marks belong to the verse text and the braces stand around them, so
  // dropping a mark counts as a change of the text. In "Father's" the same sign is an apostrophe,
  // and a quotation may not end right after it.
  const BadSpeech cases[] = {
      {"a word that differs from the verse text", "Siloam and wash.'}", "Siloam and bathe.'}", "JOH 9:11"},
      {"a quotation left open", "Siloam and wash.'}", "Siloam and wash.'", "JOH 9:11"},
      {"a quotation that ends between an apostrophe and its word", "{In my Father's house", "{In my Father'}{s house",
       "JOH 14:2"},
      {"a quotation mark moved out of the text", "{'Go to the pool", "{Go to the pool", "JOH 9:11"},
      {"verses out of step", "MAT 1:2\t", "MAT 1:3\t", "MAT 1:2"},
  };
  test_support::ScratchDir dir;
  const std::string speech = read_file(test_support::source_file("data/web-speech.txt"));
  for (const BadSpeech& c : cases) {
    std::string bytes = speech;
    const auto found = bytes.find(c.replace);
    // Each case depends on exact words of the speech text, so a case that no longer finds them
    // stops the test instead of running an undamaged build.
    ASSERT_NE(found, std::string::npos) << c.what;
    bytes.replace(found, std::string(c.replace).size(), c.with);
    test_support::write_file(dir.path() + "/speech.txt", bytes);
    const std::string out = dir.path() + "/out";
    std::filesystem::remove_all(out);
    const std::string result = run_web_build(out, dir.path() + "/speech.txt");
    EXPECT_NE(result.find("failed: "), std::string::npos) << c.what << ": the build succeeded";
    EXPECT_NE(result.find(c.message), std::string::npos) << c.what << ": " << result;
    // With --name=web the verse data has a name of its own, so looking for gospels.dat here would
    // prove nothing.
    EXPECT_TRUE(read_file(out + "/web-gospels.dat").empty()) << c.what << ": wrote web-gospels.dat";
    EXPECT_TRUE(read_file(out + "/gen/web_tables.cc").empty()) << c.what << ": wrote the tables";
  }
}

}  // namespace
