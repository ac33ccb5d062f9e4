// Which words of a verse a query marks once phrases and operators are in its chain, read
// from the decoded text and checked against data/kjv-gospels.txt: a phrase marks the words
// of its occurrences and nothing else, - marks nothing, / adds its marks.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "search/query.h"
#include "search/verse_set.h"
#include "store/decoder.h"
#include "store/highlight.h"
#include "store/phrase.h"
#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

using test_support::text_words;
using test_support::TextWord;
using Words = std::vector<std::string>;

bool matches(const std::string& pattern, const std::string& word) {
  if (pattern.empty() || pattern.back() != '*') return pattern == word;
  return word.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
}

// What marks a verse: phrases (the words of each occurrence) and single words (every
// occurrence).
struct Marking {
  std::vector<Words> phrases;
  std::set<std::string> words;
};

// The verse's text with every marked word between < and >.
std::string expected_text(const std::string& text, const Marking& marking) {
  const std::vector<TextWord> words = text_words(text);
  std::vector<bool> marked(words.size(), false);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (marking.words.count(words[i].lower)) marked[i] = true;
  }
  for (const Words& phrase : marking.phrases) {
    for (std::size_t start = 0; start + phrase.size() <= words.size(); ++start) {
      bool all = true;
      for (std::size_t k = 0; k < phrase.size() && all; ++k) all = matches(phrase[k], words[start + k].lower);
      if (!all) continue;
      for (std::size_t k = 0; k < phrase.size(); ++k) marked[start + k] = true;
    }
  }
  std::string out;
  std::size_t at = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    out += text.substr(at, words[i].begin - at);
    const std::string word = text.substr(words[i].begin, words[i].end - words[i].begin);
    out += marked[i] ? "<" + word + ">" : word;
    at = words[i].end;
  }
  return out + text.substr(at);
}

struct MarkCase {
  const char* name;
  Words lines;        // the chain typed, over the whole text
  Marking marking;    // what the text says must be marked
};

void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }

const MarkCase kCases[] = {
    {"PhraseMarksItsOccurrencesOnly", {"\"kingdom of heaven\""}, {{{"kingdom", "of", "heaven"}}, {}}},
    {"PhraseTwiceInAVerse", {"\"love one another\""}, {{{"love", "one", "another"}}, {}}},
    {"PhraseAcrossAComma", {"\"neighbour and hate\""}, {{{"neighbour", "and", "hate"}}, {}}},
    {"PhraseWithAPrefixWord", {"\"lov* one another\""}, {{{"lov*", "one", "another"}}, {}}},
    {"PhraseAtTheEndOfAVerse", {"\"let him hear\""}, {{{"let", "him", "hear"}}, {}}},
    {"PhraseOfOneWordTwice", {"\"verily verily\""}, {{{"verily", "verily"}}, {}}},
    {"TwoPhrasesOfAChain", {"\"kingdom of heaven\"", "/ \"kingdom of god\""},
     {{{"kingdom", "of", "heaven"}, {"kingdom", "of", "god"}}, {}}},
    {"PhraseThenAWord", {"\"kingdom of heaven\"", "+ little"}, {{{"kingdom", "of", "heaven"}}, {"little"}}},
    {"WordThenAPhrase", {"child*", "+ \"kingdom of heaven\""},
     {{{"kingdom", "of", "heaven"}}, {"child", "children", "childless", "child's"}}},
    {"ExcludedPhraseIsNotMarked", {"love", "- \"love one another\""}, {{}, {"love"}}},
    {"ExcludedWordIsNotMarked", {"\"kingdom of heaven\"", "- little"}, {{{"kingdom", "of", "heaven"}}, {}}},
    {"AlternativeAddsItsWord", {"love", "/ hate"}, {{}, {"love", "hate"}}},
    {"NewQueryForgetsThePhrases", {"\"kingdom of heaven\"", "heaven"}, {{}, {"heaven"}}},
};

class PhraseMarks : public ::testing::TestWithParam<MarkCase> {
 protected:
  static void SetUpTestSuite() { test_support::open_data_files(); }
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    search::verse_set_clear(search::current_set);
    search::verse_set_clear(search::saved_set);
    store::clear_highlights();
    store::clear_phrases();
  }
};

// Every verse the chain finds, and its neighbours (as the reading view shows them), is
// decoded with exactly the marks the text calls for.
TEST_P(PhraseMarks, DecodedVersesCarryExactlyTheirMarks) {
  const MarkCase& c = GetParam();
  for (const std::string& line : c.lines) {
    std::array<char, search::kQueryLineSize> name{};
    search::evaluate_query(line.c_str(), 1, store::kVerseCount, name);
  }
  const auto& lines = test_support::verse_lines();
  int checked = 0;
  for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) {
    for (int n = v > 1 ? v - 1 : v; n <= v + 1 && n <= store::kVerseCount; ++n) {
      store::decode_verse(n);
      ASSERT_EQ(std::string(store::verse_text.data()),
                expected_text(lines[static_cast<std::size_t>(n)].text, c.marking))
          << lines[static_cast<std::size_t>(n)].reference;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Chains, PhraseMarks, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases lean on these facts of the text.
TEST(PhraseMarksText, HoldsWhatTheCasesNeed) {
  const auto& lines = test_support::verse_lines();
  const std::string& mat5_19 = lines[static_cast<std::size_t>(test_support::verse_of("MAT 5:19"))].text;
  // a phrase word outside the phrase, and the phrase twice
  EXPECT_NE(mat5_19.find("one of these"), std::string::npos);
  EXPECT_NE(mat5_19.find("kingdom of heaven"), mat5_19.rfind("kingdom of heaven"));
  const std::string& joh1_51 = lines[static_cast<std::size_t>(test_support::verse_of("JOH 1:51"))].text;
  EXPECT_NE(joh1_51.find("Verily, verily"), std::string::npos);
}

}  // namespace
