// The phrase matcher on small token streams: which verses hold a phrase and which tokens
// of a verse its occurrences cover. WordIds here are made up; 1..8 are punctuation as in
// the Dictionary.
#include "store/phrase.h"

#include <gtest/gtest.h>

#include "store/decoder.h"
#include "store/dictionary.h"
#include "tests/test_support.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<std::uint16_t>;

constexpr std::uint16_t kComma = 4;
constexpr std::uint16_t kStop = 5;

// The braces set count to 0, and each word is then stored at count before it goes up. There is no
// check here, so a caller must pass at most kPhraseWords words.
store::Phrase phrase_of(const std::vector<store::PhraseWord>& words) {
  store::Phrase phrase{};
  for (const store::PhraseWord& w : words) phrase.words[static_cast<std::size_t>(phrase.count++)] = w;
  return phrase;
}

// A phrase word is a range of WordIds with both ends included; a single word is a range of one,
// and a prefix such as {40, 44} takes in five.
store::PhraseWord word(std::uint16_t id) { return {id, id}; }

// The marks as a string, one character a token: 'x' marked, '.' not.
std::string marks_of(const Ids& ids) {
  // The marks start at zero because the matcher sets marks without clearing any. It works from the
  // phrases stored at that moment, so the result depends on what the test stored before the call.
  std::vector<std::uint8_t> marked(ids.size(), 0);
  store::mark_phrase_tokens(ids.data(), static_cast<int>(ids.size()), marked.data());
  std::string shown;
  for (std::uint8_t m : marked) shown += m ? 'x' : '.';
  return shown;
}

struct MatchCase {
  const char* name;
  std::vector<store::PhraseWord> phrase;
  Ids tokens;
  bool holds;
  const char* marks;   // when the phrase is the only one stored
};

// Stored phrases are global, so they are emptied on both sides of each test.
class PhraseMatcher : public ::testing::Test {
 protected:
  void SetUp() override { store::clear_phrases(); }
  void TearDown() override { store::clear_phrases(); }
};

TEST_F(PhraseMatcher, FindsAndMarksOnlyTheOccurrences) {
  // Punctuation between the words is stepped over and stays unmarked. In the overlapping case the
  // middle 20 ends one occurrence and begins the next, so all three are marked. In the prefix case
  // 39 and 45 lie just outside 40 to 44, and only the 44 with its 21 is marked.
  const MatchCase cases[] = {
      {"at the start", {word(20), word(21), word(22)}, {20, 21, 22, 30, kStop}, true, "xxx.."},
      {"in the middle", {word(21), word(22)}, {20, 21, 22, 30}, true, ".xx."},
      {"at the end, before the stop", {word(22), word(30)}, {20, 21, 22, 30, kStop}, true, "..xx."},
      {"across a comma and a stop", {word(20), word(21), word(22)}, {20, kComma, 21, kStop, kComma, 22}, true,
       "x.x..x"},
      {"a word of it elsewhere stays unmarked", {word(20), word(21)}, {21, 30, 20, 21, 21, 20}, true, "..xx.."},
      {"twice", {word(20), word(21)}, {20, 21, 30, 20, kComma, 21}, true, "xx.x.x"},
      {"overlapping", {word(20), word(20)}, {20, kComma, 20, kComma, 20, 30}, true, "x.x.x."},
      {"words in another order", {word(20), word(21)}, {21, 20, 30, 21}, false, "...."},
      {"another word between", {word(20), word(21)}, {20, 30, 21}, false, "..."},
      {"cut off by the end", {word(20), word(21), word(22)}, {30, 20, 21}, false, "..."},
      {"longer than the verse", {word(20), word(21), word(22)}, {20, 21}, false, ".."},
      {"a prefix word", {{40, 44}, word(21)}, {39, 21, 44, 21, 45, 21}, true, "..xx.."},
      {"an empty verse", {word(20), word(21)}, {}, false, ""},
  };
  for (const MatchCase& c : cases) {
    const store::Phrase phrase = phrase_of(c.phrase);
    // This check takes the phrase as an argument and needs nothing stored, whereas the marks below
    // come from the store, which is why it is emptied and filled for each case.
    EXPECT_EQ(store::tokens_hold_phrase(phrase, c.tokens.data(), static_cast<int>(c.tokens.size())), c.holds)
        << c.name;
    store::clear_phrases();
    store::store_phrase(phrase);
    EXPECT_EQ(marks_of(c.tokens), c.marks) << c.name;
  }
}

TEST_F(PhraseMatcher, MarksNothingWithoutAStoredPhraseAndLeavesOtherMarks) {
  const Ids tokens = {20, 21, 22};
  EXPECT_EQ(marks_of(tokens), "...");
  store::store_phrase(phrase_of({word(21), word(22)}));
  // The first token is marked beforehand and is no part of the phrase 21 22; it must keep its mark
  // while the other two gain theirs.
  std::vector<std::uint8_t> marked = {1, 0, 0};   // as the word set marked it
  store::mark_phrase_tokens(tokens.data(), 3, marked.data());
  EXPECT_EQ(marked, (std::vector<std::uint8_t>{1, 1, 1}));
}

TEST_F(PhraseMatcher, EveryStoredPhraseMarks) {
  store::store_phrase(phrase_of({word(20), word(21)}));
  store::store_phrase(phrase_of({word(22), word(23)}));
  EXPECT_EQ(marks_of({20, 21, 30, 22, 23, 20}), "xx.xx.");
  store::clear_phrases();
  EXPECT_EQ(marks_of({20, 21, 30, 22, 23, 20}), "......");
}

// Every phrase up to the bound is kept and marks, the last as the first; one more finds
// no room and says so, while a phrase already kept always has room.
TEST_F(PhraseMatcher, KeepsEveryPhraseUpToTheBoundAndRefusesOneMore) {
  static_assert(store::kStoredPhrases >= 99, "a chain marks as many phrases as the screen marks words");
  // Each phrase has a first word of its own and shares the second, 99, which lies below all the
  // first words and so cannot begin a phrase.
  auto nth = [](int i) {
    return phrase_of({word(static_cast<std::uint16_t>(100 + i)), word(99)});
  };
  for (int i = 0; i < store::kStoredPhrases; ++i) {
    ASSERT_TRUE(store::phrase_room_for(nth(i))) << i;
    ASSERT_TRUE(store::store_phrase(nth(i))) << i;
  }
  EXPECT_EQ(store::stored_phrase_count(), store::kStoredPhrases);
  const auto first = static_cast<std::uint16_t>(100);
  const auto last = static_cast<std::uint16_t>(100 + store::kStoredPhrases - 1);
  // The id last + 1 begins the phrase that was not stored, so it and the 99 after it stay
  // unmarked.
  EXPECT_EQ(marks_of({first, 99, 30, last, 99, static_cast<std::uint16_t>(last + 1), 99}), "xx.xx..");

  const store::Phrase one_more = nth(store::kStoredPhrases);
  EXPECT_FALSE(store::phrase_room_for(one_more));
  EXPECT_FALSE(store::store_phrase(one_more));
  EXPECT_EQ(store::stored_phrase_count(), store::kStoredPhrases);
  // A phrase already kept is accepted even when the store is full, and the count shows that it was
  // not added again.
  EXPECT_TRUE(store::phrase_room_for(nth(7)));
  EXPECT_TRUE(store::store_phrase(nth(7)));
  EXPECT_EQ(store::stored_phrase_count(), store::kStoredPhrases);
  store::clear_phrases();
  EXPECT_TRUE(store::phrase_room_for(one_more));
}

TEST_F(PhraseMatcher, PhrasesSharingAFirstWordOrAPrefixAllMark) {
  store::store_phrase(phrase_of({word(20), word(21)}));
  store::store_phrase(phrase_of({word(20), word(22)}));
  store::store_phrase(phrase_of({{18, 25}, word(23)}));
  store::store_phrase(phrase_of({word(19), word(20), word(24)}));
  // The pair 25 23 is marked because 25 is the top of the range 18 to 25. The final 19 20 starts
  // the three-word phrase but meets 30 instead of 24, so it stays unmarked, although both ids also
  // lie in that range.
  EXPECT_EQ(marks_of({20, 21, 30, 20, 22, 30, 25, 23, 19, 20, 24, 19, 20, 30}),
            "xx.xx.xxxxx...");
}

TEST_F(PhraseMatcher, RefusesPhrasesWithoutWordsOrWithTooMany) {
  // A phrase with no words would otherwise fit at every token, so it must neither match nor be
  // stored.
  store::Phrase empty{};
  store::store_phrase(empty);
  EXPECT_EQ(store::stored_phrase_count(), 0);
  const Ids tokens = {20, 21};
  EXPECT_FALSE(store::tokens_hold_phrase(empty, tokens.data(), 2));
  store::Phrase damaged = phrase_of({word(20)});
  // The one word it holds does occur in the tokens, so only the count, one above the size of the
  // array, can be the reason for refusing it.
  damaged.count = store::kPhraseWords + 1;
  EXPECT_FALSE(store::tokens_hold_phrase(damaged, tokens.data(), 2));
  store::store_phrase(damaged);
  EXPECT_EQ(store::stored_phrase_count(), 0);
}

// The search reads token streams instead of text: they must name the verse's words.
TEST(VerseWordIds, NameEveryWordOfEveryVerseInOrder) {
  // This test has no fixture, so it opens the data files itself.
  test_support::open_data_files();
  const auto& lines = test_support::verse_lines();
  std::array<std::uint16_t, store::kVerseTokens> ids{};
  for (int v = 1; v <= store::kVerseCount; ++v) {
    const int count = store::verse_word_ids(v, ids.data(), static_cast<int>(ids.size()));
    std::vector<std::string> words;
    int marks = 0;
    for (int i = 0; i < count; ++i) {
      // WordIds below kFirstWordId are punctuation and are counted instead of named; the count is
      // compared with the eight marks looked for in the text.
      if (ids[static_cast<std::size_t>(i)] < store::kFirstWordId) {
        ++marks;
        continue;
      }
      // The text is taken with its stored length, not up to a closing zero.
      words.emplace_back(store::word_text(ids[static_cast<std::size_t>(i)]),
                         store::word_length(ids[static_cast<std::size_t>(i)]));
    }
    const std::string& text = lines[static_cast<std::size_t>(v)].text;
    ASSERT_EQ(words, test_support::words_of(text)) << lines[static_cast<std::size_t>(v)].reference;
    ASSERT_EQ(marks, static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
                return std::strchr("!(),.:;?", c) != nullptr;
              }))) << lines[static_cast<std::size_t>(v)].reference;
  }
  // Numbers just outside the range of verses must give no tokens.
  EXPECT_EQ(store::verse_word_ids(0, ids.data(), 5), 0);
  EXPECT_EQ(store::verse_word_ids(store::kVerseCount + 1, ids.data(), 5), 0);
  EXPECT_EQ(store::verse_word_ids(1, ids.data(), 3), 3);   // no more than asked for
}

}  // namespace
