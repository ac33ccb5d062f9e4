// Dictionary lookup against the words of the verse text.
#include "store/dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

const std::vector<std::string>& text_words() { return test_support::dictionary_words(); }

// What a lookup should give: the word's WordId or 0, and the first entry not below it.
int expected_exact(const std::string& word) {
  // std::string compares bytes as unsigned, so "a\xE9" sorts after every plain ASCII word that
  // begins with a.
  const auto& words = text_words();
  const auto it = std::lower_bound(words.begin(), words.end(), word);
  return (it != words.end() && *it == word) ? store::kFirstWordId + static_cast<int>(it - words.begin()) : 0;
}
// A word above all others gives kLastWordId + 1, which names no word; an empty one gives
// kFirstWordId.
int expected_prefix(const std::string& word) {
  const auto& words = text_words();
  return store::kFirstWordId + static_cast<int>(std::lower_bound(words.begin(), words.end(), word) - words.begin());
}

TEST(DictionaryTest, EveryWordOfTheTextIsFoundInBothModes) {
  // WordIds run without a gap: with a first id of 9 and three words, the last would be 11.
  ASSERT_EQ(store::kLastWordId, store::kFirstWordId - 1 + static_cast<int>(text_words().size()));
  for (std::size_t i = 0; i < text_words().size(); ++i) {
    const std::string& word = text_words()[i];
    const int id = store::kFirstWordId + static_cast<int>(i);
    EXPECT_EQ(std::string(store::word_text(id), store::word_length(id)), word);
    // Mode 0 wants the word itself, mode 1 the first entry not below it; for a word that is
    // present both are the same entry.
    EXPECT_EQ(store::find_word(word.c_str(), 0), id) << word;
    EXPECT_EQ(store::find_word(word.c_str(), 1), id) << word;
  }
}

TEST(DictionaryTest, WordsNotInTheTextFollowTheirPlace) {
  // One letter more puts a word just past the last entry, one letter less puts it before.
  const std::string last = text_words().back();
  const std::vector<std::string> cases{
      "lov", "lo", "aa", "a", "zeb", "zz", last + "x", last.substr(0, last.size() - 1),
      "", ",", "?", "!", "(", "'", "The", "JESUS", "zebedee'", "zebedee's", "widows'", "love",
      std::string(60, 'a'), std::string(100, 'z'), std::string(54, 'm'), std::string("a\xE9"), "~"};
  for (const auto& word : cases) {
    EXPECT_EQ(store::find_word(word.c_str(), 0), expected_exact(word)) << "exact " << word;
    EXPECT_EQ(store::find_word(word.c_str(), 1), expected_prefix(word)) << "prefix " << word;
  }
}

TEST(DictionaryTest, MarksAndCapitalsAreNeverFound) {
  for (const char* word : {"", ",", ".", "?", "The", "Jesus"}) {
    EXPECT_EQ(store::find_word(word, 0), 0) << word;
    // Punctuation and capitals sort below the small letters in ASCII, so the first entry not below
    // them is the first word.
    EXPECT_EQ(store::find_word(word, 1), store::kFirstWordId) << word;
  }
  EXPECT_EQ(store::find_word("zz", 1), store::kLastWordId + 1);
  EXPECT_EQ(store::find_word(std::string(100, 'z').c_str(), 1), store::kLastWordId + 1);
}

}  // namespace
