// The index reader against the verse text: every word's verses, and damaged index files.
#include "search/word_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "search/verse_set.h"
#include "store/dictionary.h"
#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

using search::VerseSet;
using test_support::verse_lines;

// For every distinct lower-case word of the text, in sorted order, the verses holding it.
// A word's WordId is 9 + its place.
const std::vector<std::pair<std::string, std::set<int>>>& word_verses() {
  // The lambda runs once, on the first call, and every later call returns the same vector, so the
  // references that verses_of hands out stay valid. The std::map sorts the words, which is what
  // makes place and WordId agree.
  static const std::vector<std::pair<std::string, std::set<int>>> result = [] {
    std::map<std::string, std::set<int>> verses;
    // Entry 0 is no verse, so v is the verse number itself. A word that occurs twice in a verse
    // counts once, because the verses are kept in a std::set.
    for (int v = 1; v < static_cast<int>(verse_lines().size()); ++v) {
      for (const std::string& word : test_support::words_of(verse_lines()[v].text)) verses[word].insert(v);
    }
    return std::vector<std::pair<std::string, std::set<int>>>(verses.begin(), verses.end());
  }();
  return result;
}

// The id must lie in kFirstWordId..kLastWordId; it is turned into an index without a check.
const std::set<int>& verses_of(int id) { return word_verses()[id - store::kFirstWordId].second; }

VerseSet set_of(const std::set<int>& verses) {
  VerseSet set{};
  // Sixteen verses share a unit, the lowest verse in the highest bit: verse 1 is 0x8000 of
  // words[0], and verse 20 is 0x8000 >> 3 = 0x1000 of words[1].
  for (const int v : verses) set.words[(v - 1) / 16] |= static_cast<std::uint16_t>(0x8000 >> ((v - 1) % 16));
  return set;
}

std::set<int> members(const VerseSet& set) {
  std::set<int> result;
  // Goes through every bit of the set rather than the verses of the text, so a bit set past the
  // last verse shows up as a wrong member.
  for (int v = 1; v <= 16 * search::kSetWords; ++v) {
    if (set.words[(v - 1) / 16] & (0x8000 >> ((v - 1) % 16))) result.insert(v);
  }
  return result;
}

bool is_subset(const VerseSet& part, const VerseSet& whole) {
  for (int i = 0; i < search::kSetWords; ++i) {
    if ((part.words[i] & ~whole.words[i]) != 0) return false;
  }
  return true;
}

// Byte just past the last unit of a word's entry.
std::uint32_t entry_end(int id) {
  // A list entry has one unit per verse; from kSetWords verses on, the entry is a bitmap of
  // exactly kSetWords units. Units are two bytes and positions count from 1: position 5 with 3
  // verses ends at 2 * (5 - 1 + 3) = 14.
  const int units = store::verse_count(id) >= search::kSetWords ? search::kSetWords : store::verse_count(id);
  return 2 * (store::index_position(id) - 1 + units);
}

class WordIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::open_data_files();
    search::verse_set_clear(search::current_set);
  }
  void TearDown() override {
    test_support::open_data_files();
    search::verse_set_clear(search::current_set);
  }
  void use_index_file(const std::string& bytes) {
    // Held in a member so that the pointer given to the reader stays valid for the rest of the
    // test.
    own_bytes_ = bytes;
    search::set_index_bytes(reinterpret_cast<const std::uint8_t*>(own_bytes_.data()), own_bytes_.size());
  }
  static VerseSet verses_read(int id) {
    // add_word_verses only adds, so without the clearing the verses of the word read before would
    // remain.
    search::verse_set_clear(search::current_set);
    search::add_word_verses(id);
    return search::current_set;
  }
  std::string original() { return test_support::read_file(test_support::build_file("gospels.ndx")); }

  std::string own_bytes_;
};

TEST_F(WordIndexTest, EveryWordGivesExactlyTheVersesThatHoldIt) {
  // Checked first because verses_of and the loop below index by id, which needs one id per word
  // without gaps.
  ASSERT_EQ(store::kLastWordId, store::kFirstWordId - 1 + static_cast<int>(word_verses().size()));
  int bitmaps = 0;
  for (int id = store::kFirstWordId; id <= store::kLastWordId; ++id) {
    if (store::verse_count(id) == search::kSetWords) ++bitmaps;
    EXPECT_EQ(members(verses_read(id)), verses_of(id)) << word_verses()[id - store::kFirstWordId].first;
  }
  EXPECT_GT(bitmaps, 0) << "the commonest words are bitmap entries";
}

TEST_F(WordIndexTest, AddingKeepsTheVersesAlreadyInTheSet) {
  std::set<int> expected;
  for (int id = store::kFirstWordId; id <= store::kLastWordId; ++id) {
    if (word_verses()[id - store::kFirstWordId].first[0] != 'b') continue;
    search::add_word_verses(id);
    expected.insert(verses_of(id).begin(), verses_of(id).end());
  }
  EXPECT_EQ(members(search::current_set), expected);
}

TEST_F(WordIndexTest, NoFileOrNoWordLeavesTheSetAlone) {
  search::verse_set_add(7);
  // Ids on both sides of the valid range; verse 7 shows that the set is neither added to nor
  // cleared.
  for (const int id : {-1, 0, 1, 8, store::kLastWordId + 1, 100000}) search::add_word_verses(id);
  search::set_index_bytes(nullptr, 0);
  search::add_word_verses(store::kFirstWordId);
  EXPECT_EQ(members(search::current_set), std::set<int>{7});
}

TEST_F(WordIndexTest, ATruncatedIndexGivesOnlyTheUnitsThatArrived) {
  const std::string bytes = original();
  // An empty file, half a unit, a cut inside a unit, half the file, and all but the last byte.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{301}, bytes.size() / 2, bytes.size() - 1}) {
    use_index_file(bytes.substr(0, cut));
    for (int id = store::kFirstWordId; id <= store::kLastWordId; ++id) {
      const VerseSet got = verses_read(id);
      const VerseSet whole = set_of(verses_of(id));
      EXPECT_TRUE(is_subset(got, whole)) << "cut " << cut << " word " << id;
      // An entry that lies wholly before the cut must be complete; one that is cut may only lack
      // verses.
      if (entry_end(id) <= cut) {
        EXPECT_EQ(got.words, whole.words) << "cut " << cut << " word " << id;
      }
    }
  }
}

TEST_F(WordIndexTest, ListUnitsThatNameNoVerseAreSkipped) {
  const std::string bytes = original();
  int id = store::kFirstWordId;
  while (store::verse_count(id) < 3 || store::verse_count(id) >= search::kSetWords) ++id;
  // The first unit of the entry, as a byte offset; positions count from 1.
  const std::uint32_t at = 2 * (store::index_position(id) - 1);
  std::set<int> kept = verses_of(id);
  for (int k = 0; k < 2; ++k) {
    // Units are stored high byte first. The casts keep a byte above 0x7F from becoming negative.
    // The two verses whose units are overwritten below are the only ones that may go missing.
    kept.erase((static_cast<unsigned char>(bytes[at + 2 * k]) << 8) | static_cast<unsigned char>(bytes[at + 2 * k + 1]));
  }
  for (const unsigned bad : {0u, 3780u, 3793u, 5000u, 65535u}) {
    std::string patched = bytes;
    patched[at] = static_cast<char>(bad >> 8);
    patched[at + 1] = static_cast<char>(bad & 0xFF);
    patched[at + 2] = static_cast<char>(bad >> 8);
    patched[at + 3] = static_cast<char>(bad & 0xFF);
    use_index_file(patched);
    EXPECT_EQ(members(verses_read(id)), kept) << bad;
  }
}

}  // namespace
