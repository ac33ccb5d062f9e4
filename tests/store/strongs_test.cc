// Checks the committed Strong's data against the committed verse text: data/kjv-strongs.txt
// must tag exactly the words of data/kjv-gospels.txt, and data/strongs-greek.txt must hold
// one usable entry for every number it uses. Also the number ranges of a prefix.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "store/strongs.h"
#include "tests/test_support.h"

namespace {

using test_support::split_tabs;
using test_support::tagged_verses;
using test_support::untagged_text;
using test_support::verse_lines;
using test_support::words_of;
using test_support::written_words;

// Index 0 is a placeholder, so 3780 lines are 3779 verses and the loop starts at 1. A reference
// that differs ends the test, since one line out of step would make the texts after it differ too;
// a text that differs is only recorded, so one run reports each such verse.
TEST(StrongsData, EveryVerseTagsExactlyTheWordsOfTheVerseText) {
  const auto& tagged = tagged_verses();
  const auto& verses = verse_lines();
  ASSERT_EQ(tagged.size(), verses.size());
  ASSERT_EQ(verses.size(), 3780U);
  for (std::size_t v = 1; v < verses.size(); ++v) {
    ASSERT_EQ(tagged[v].reference, verses[v].reference) << "line " << v;
    EXPECT_EQ(untagged_text(tagged[v].line), verses[v].text) << verses[v].reference;
  }
}

TEST(StrongsData, EachRunHoldsWholeWordsOfItsVerseInOrder) {
  const auto& tagged = tagged_verses();
  const auto& verses = verse_lines();
  // Bounded by both sizes, because this test doesn't assert that they are equal.
  for (std::size_t v = 1; v < verses.size() && v < tagged.size(); ++v) {
    const std::vector<std::string> words = written_words(verses[v].text);
    // Starts below word 0 so that a run may begin at the verse's first word.
    int previous_end = -1;
    for (const auto& run : tagged[v].runs) {
      // These three checks end the test on failure because the loop below indexes words with both
      // ends of the run.
      ASSERT_GE(run.first_word, 0) << verses[v].reference;
      ASSERT_LE(run.first_word, run.last_word) << verses[v].reference << " " << run.text;
      ASSERT_LT(run.last_word, static_cast<int>(words.size())) << verses[v].reference;
      // Strictly greater: words between two runs may go untagged, but no word may belong to two
      // runs.
      EXPECT_GT(run.first_word, previous_end) << verses[v].reference;
      previous_end = run.last_word;
      std::string joined;
      for (int w = run.first_word; w <= run.last_word; ++w) {
        // One blank before each word but the first: a run from word 2 to word 4 gives three words
        // and two blanks.
        joined += (w > run.first_word ? " " : "") + words[static_cast<std::size_t>(w)];
      }
      EXPECT_EQ(run.text, joined) << verses[v].reference;
      EXPECT_GE(run.number, 1) << verses[v].reference;
      EXPECT_LE(run.number, 5624) << verses[v].reference;
    }
  }
}

TEST(StrongsData, TheLexiconHoldsOneUsableEntryForEveryNumberUsed) {
  std::set<int> used;
  for (const auto& verse : tagged_verses()) {
    for (const auto& run : verse.runs) used.insert(run.number);
  }
  EXPECT_EQ(used.size(), 2979U);   // the Gospels' distinct numbers in the module
  std::ifstream in(test_support::source_file("data/strongs-greek.txt"));
  ASSERT_TRUE(in);
  std::map<int, std::vector<std::string>> entries;
  std::string line;
  int previous = 0;
  while (std::getline(in, line)) {
    const auto fields = split_tabs(line);
    // Ends the test on a short line, since fields up to index 4 are read below.
    ASSERT_EQ(fields.size(), 8U) << line;
    // An empty first field fails here as well, its [0] being the terminator, so substr(1) is
    // reached only behind a G.
    ASSERT_EQ(fields[0][0], 'G') << line;
    const int number = std::stoi(fields[0].substr(1));
    // With previous starting at 0 this also rejects number 0 and a repeated number, which the map
    // would otherwise overwrite unnoticed.
    EXPECT_GT(number, previous) << "entries in ascending order: " << fields[0];
    previous = number;
    entries[number] = fields;
    EXPECT_FALSE(fields[1].empty()) << fields[0] << " has a Greek word";
    for (int f : {2, 4}) {   // transliteration and gloss, which the screen shows
      EXPECT_FALSE(fields[static_cast<std::size_t>(f)].empty()) << fields[0] << " field " << f;
      for (unsigned char c : fields[static_cast<std::size_t>(f)]) {
        EXPECT_TRUE(c >= 32 && c < 127) << fields[0] << " field " << f << " is not plain ASCII";
      }
    }
  }
  std::set<int> listed;
  for (const auto& [number, fields] : entries) listed.insert(number);
  // Equal sets cover both directions: a number used without an entry fails, and so does an entry
  // that no verse uses.
  EXPECT_EQ(listed, used);
  EXPECT_EQ(entries[25][2], "agapao");
  EXPECT_EQ(entries[25][4], "to love");
  EXPECT_EQ(entries[5368][2], "phileo");
  EXPECT_EQ(entries[3056][1], "\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82");   // logos in Greek letters
}

}  // namespace

// The ranges of numbers a prefix's digits stand for: without a leading zero every number
// they begin, with one the numbers whose four digits (G0025) they begin.
TEST(StrongsPrefix, DigitsGiveTheRangesOfTheNumbersTheyBegin) {
  using Ranges = std::vector<std::pair<int, int>>;
  // The highest number is 5624, so "56" ends with 5600 to 5624 instead of 5699, and "6" has no
  // range in the thousands. A leading zero fixes the width at four digits: "02" stands for 0200 to
  // 0299 alone, and "0" for 0000 to 0999, less 0, which is no number. Hence "0000" gives nothing,
  // as do five digits or a letter.
  const struct {
    const char* digits;
    Ranges ranges;
  } cases[] = {
      {"2", {{2, 2}, {20, 29}, {200, 299}, {2000, 2999}}},
      {"5", {{5, 5}, {50, 59}, {500, 599}, {5000, 5624}}},
      {"6", {{6, 6}, {60, 69}, {600, 699}}},
      {"56", {{56, 56}, {560, 569}, {5600, 5624}}},
      {"562", {{562, 562}, {5620, 5624}}},
      {"5624", {{5624, 5624}}},
      {"25", {{25, 25}, {250, 259}, {2500, 2599}}},
      {"02", {{200, 299}}},
      {"0", {{1, 999}}},
      {"00", {{1, 99}}},
      {"000", {{1, 9}}},
      {"005", {{50, 59}}},
      {"0025", {{25, 25}}},
      {"0000", {}},
      {"00251", {}},
      {"5625", {}},
      {"6000", {}},
      {"12345", {}},
      {"", {}},
      {"2a", {}},
  };
  for (const auto& c : cases) {
    std::array<store::NumberRange, store::kPrefixRanges> ranges{};
    const int count = store::strongs_prefix_ranges(c.digits, static_cast<int>(std::strlen(c.digits)), ranges.data());
    Ranges got;
    // Only the first count entries are taken, so a count of 0 matches the empty cases. The
    // comparison of vectors also fixes the order, from the shortest numbers to the longest.
    for (int r = 0; r < count; ++r) got.emplace_back(ranges[static_cast<std::size_t>(r)].first, ranges[static_cast<std::size_t>(r)].last);
    EXPECT_EQ(got, c.ranges) << '"' << c.digits << '"';
  }
}
