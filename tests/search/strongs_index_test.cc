// Strong's numbers on the query line: the verses a number finds and the words it marks,
// alone and in chains with words and phrases, checked against what data/kjv-strongs.txt
// and data/kjv-gospels.txt say, read here on their own terms.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "search/query.h"
#include "search/strongs_index.h"
#include "search/verse_set.h"
#include "store/decoder.h"
#include "store/highlight.h"
#include "store/phrase.h"
#include "store/strongs.h"
#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

using test_support::text_words;
using test_support::TextWord;
using Verses = std::set<int>;

// A term as the test reads it: a number (G and digits, a trailing * for every number
// that begins with them), a phrase in quotes, or a word (a trailing * for a prefix).
struct Term {
  enum Kind { kNumber, kPhrase, kWord } kind;
  std::string digits;                 // kNumber, leading zeros gone unless a prefix
  bool prefix = false;
  std::vector<std::string> words;     // kPhrase, or the one word
};

Term read_term(std::string text) {
  Term term{Term::kWord, "", false, {}};
  if (!text.empty() && text.back() == '*') {
    term.prefix = true;
    text.pop_back();
  }
  if (text.size() >= 2 && text.front() == '"') {
    term.kind = Term::kPhrase;
    for (const TextWord& w : text_words(text)) term.words.push_back(w.lower);
    return term;
  }
  if (text.size() >= 2 && (text[0] == 'G' || text[0] == 'g') &&
      text.find_first_not_of("0123456789", 1) == std::string::npos) {
    term.kind = Term::kNumber;
    term.digits = text.substr(1);
    if (!term.prefix) {
      const auto first = term.digits.find_first_not_of('0');
      term.digits = first == std::string::npos ? "0" : term.digits.substr(first);
    }
    return term;
  }
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  term.words.push_back(text);
  return term;
}

// A prefix that begins with 0 is read against the number written with four digits, as
// G0025 writes it (G02*: G0200-G0299); one without against its digits as they are.
bool number_matches(const Term& term, int number) {
  std::string digits = std::to_string(number);
  if (term.prefix && term.digits[0] == '0' && digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return term.prefix ? digits.compare(0, term.digits.size(), term.digits) == 0 : digits == term.digits;
}

bool word_matches(const std::string& pattern, bool prefix, const std::string& word) {
  return prefix ? word.compare(0, pattern.size(), pattern) == 0 : word == pattern;
}

// Which words of verse v the term covers, by word index.
std::vector<bool> covered_words(const Term& term, int v) {
  const auto& verse = test_support::verse_lines()[static_cast<std::size_t>(v)];
  const std::vector<TextWord> words = text_words(verse.text);
  std::vector<bool> covered(words.size(), false);
  if (term.kind == Term::kNumber) {
    for (const auto& run : test_support::tagged_verses()[static_cast<std::size_t>(v)].runs) {
      if (!number_matches(term, run.number)) continue;
      for (int w = run.first_word; w <= run.last_word; ++w) covered[static_cast<std::size_t>(w)] = true;
    }
  } else if (term.kind == Term::kWord) {
    for (std::size_t i = 0; i < words.size(); ++i)
      covered[i] = word_matches(term.words[0], term.prefix, words[i].lower);
  } else {
    const auto& phrase = term.words;
    for (std::size_t start = 0; start + phrase.size() <= words.size(); ++start) {
      bool all = true;
      for (std::size_t k = 0; k < phrase.size() && all; ++k) all = words[start + k].lower == phrase[k];
      for (std::size_t k = 0; all && k < phrase.size(); ++k) covered[start + k] = true;
    }
  }
  return covered;
}

bool any_of(const std::vector<bool>& flags) {
  for (bool f : flags)
    if (f) return true;
  return false;
}

Verses term_verses(const Term& term) {
  Verses verses;
  for (int v = 1; v <= store::kVerseCount; ++v)
    if (any_of(covered_words(term, v))) verses.insert(v);
  return verses;
}

// One line of a chain: the operator before the term ('\0' for none) and the term.
struct Step {
  char op;
  const char* term;
};

struct ChainCase {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

// What the chain must give: its verses, and the terms whose words are marked.
struct Expected {
  Verses verses;
  std::vector<Term> marking;
};

Expected expected_of(const ChainCase& c) {
  Expected e;
  for (const Step& step : c.steps) {
    const Term term = read_term(step.term);
    const Verses found = term_verses(term);
    if (step.op == '\0') e.marking.clear();
    if (step.op != '-' && !found.empty()) e.marking.push_back(term);
    Verses next;
    switch (step.op) {
      case '\0': next = found; break;
      case '+':
        for (int v : e.verses)
          if (found.count(v)) next.insert(v);
        break;
      case '-':
        for (int v : e.verses)
          if (!found.count(v)) next.insert(v);
        break;
      default:
        next = e.verses;
        next.insert(found.begin(), found.end());
    }
    e.verses = next;
  }
  return e;
}

std::string marked_text(int v, const std::vector<Term>& marking) {
  const std::string& text = test_support::verse_lines()[static_cast<std::size_t>(v)].text;
  const std::vector<TextWord> words = text_words(text);
  std::vector<bool> marked(words.size(), false);
  for (const Term& term : marking) {
    const std::vector<bool> covered = covered_words(term, v);
    for (std::size_t i = 0; i < words.size(); ++i) marked[i] = marked[i] || covered[i];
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

std::string line_of(const Step& step) {
  return step.op == '\0' ? std::string(step.term) : std::string(1, step.op) + " " + step.term;
}

const ChainCase kCases[] = {
    // A dozen numbers: single words and runs (G25 "thou shalt love", G3354 "it shall be
    // measured"), lists and bitmaps (G2424, G5207 just past the bitmap's size, G2532).
    {"G25", {{'\0', "G25"}}},
    {"LowerCaseg25", {{'\0', "g25"}}},
    {"LeadingZerosG0025", {{'\0', "G0025"}}},
    {"G26", {{'\0', "G26"}}},
    {"G5368", {{'\0', "G5368"}}},
    {"G3056", {{'\0', "G3056"}}},
    {"G4487", {{'\0', "G4487"}}},
    {"G2889", {{'\0', "G2889"}}},
    {"G3354RunOfFourWords", {{'\0', "G3354"}}},
    {"G2424Bitmap", {{'\0', "G2424"}}},
    {"G5207", {{'\0', "G5207"}}},
    {"G2532", {{'\0', "G2532"}}},
    {"G932", {{'\0', "G932"}}},
    {"G1063", {{'\0', "G1063"}}},
    {"PrefixG536", {{'\0', "G536*"}}},
    {"PrefixG2", {{'\0', "G2*"}}},
    {"PrefixWithALeadingZeroG02", {{'\0', "G02*"}}},
    {"PrefixWithLeadingZerosG005", {{'\0', "G005*"}}},
    {"PrefixWithALeadingZeroG0", {{'\0', "G0*"}}},
    {"PrefixOfAWholeNumberG0025", {{'\0', "G0025*"}}},
    {"PrefixToTheLastNumberG5", {{'\0', "G5*"}}},
    {"PrefixG56", {{'\0', "G56*"}}},
    {"PrefixAfterAWordG1", {{'\0', "love"}, {'+', "G1*"}}},
    // Chains with words and phrases.
    {"LoveWithoutG5368", {{'\0', "love"}, {'-', "G5368"}}},
    {"LoveAndG25", {{'\0', "love"}, {'+', "G25"}}},
    {"G25OrG5368", {{'\0', "G25"}, {'/', "G5368"}}},
    {"G3056AndAPhrase", {{'\0', "G3056"}, {'+', "\"the word\""}}},
    {"PhraseAndANumber", {{'\0', "\"kingdom of heaven\""}, {'+', "G3173"}}},
    {"NumberAndAPrefix", {{'\0', "G5368"}, {'+', "lov*"}}},
    {"NumberAfterNumber", {{'\0', "G25"}, {'+', "G4074"}, {'/', "G5368"}}},
    {"ExcludedNumberAfterAWordMarksNothing", {{'\0', "lov*"}, {'-', "G25"}}},
    {"NewQueryForgetsTheNumbers", {{'\0', "G25"}, {'\0', "hate"}}},
    {"NumberThatTagsNothingAfterAlternative", {{'\0', "love"}, {'/', "G3"}}},
    // Words that begin with g stay words.
    {"WordPrefixG", {{'\0', "g*"}}},
};

class StrongsQuery : public ::testing::TestWithParam<ChainCase> {
 protected:
  static void SetUpTestSuite() { test_support::open_data_files(); }
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    search::verse_set_clear(search::current_set);
    search::verse_set_clear(search::saved_set);
    store::clear_highlights();
    store::clear_phrases();
    store::clear_strongs_marks();
  }
};

// The chain's verses are exactly what the data files say, and each of them and its
// neighbours (as the reading view shows them) is decoded with exactly its marks.
TEST_P(StrongsQuery, FindsTheVersesAndMarksTheWordsTheDataSays) {
  const ChainCase& c = GetParam();
  store::set_highlight_limit(false);
  for (const Step& step : c.steps) {
    std::array<char, search::kQueryLineSize> name{};
    search::evaluate_query(line_of(step).c_str(), 1, store::kVerseCount, name);
  }
  store::set_highlight_limit(true);
  const Expected expected = expected_of(c);
  ASSERT_FALSE(expected.verses.empty());
  Verses found;
  for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) found.insert(v);
  EXPECT_EQ(found, expected.verses);
  const auto& lines = test_support::verse_lines();
  for (int v : expected.verses) {
    for (int n = v > 1 ? v - 1 : v; n <= v + 1 && n <= store::kVerseCount; ++n) {
      store::decode_verse(n);
      ASSERT_EQ(std::string(store::verse_text.data()), marked_text(n, expected.marking))
          << lines[static_cast<std::size_t>(n)].reference;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Chains, StrongsQuery, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrongsQuery, ANumberThatTagsNoWordFindsNothingAsAnUnknownWordDoes) {
  for (const char* line : {"G3", "G1", "G0", "G5625", "G99999999999", "G0000*", "G5625*", "G6000*", "G00000*", "[JOH 21] G3"}) {
    std::array<char, search::kQueryLineSize> name{};
    EXPECT_EQ(search::evaluate_query(line, 1, store::kVerseCount, name), search::kQueryNoResult) << line;
    EXPECT_EQ(search::verse_set_next(1), 0) << line;
    EXPECT_FALSE(store::strongs_marks_stored()) << line;
  }
}

TEST_F(StrongsQuery, ARangeLimitsANumberAndAFileNameFollowsIt) {
  std::array<char, search::kQueryLineSize> name{};
  ASSERT_EQ(search::evaluate_query("[JOH 21-JOH 21] G25>notes", 1, store::kVerseCount, name), search::kQueryOutput);
  EXPECT_EQ(std::string(name.data()), "notes");
  Verses expected;
  for (int v : term_verses(read_term("G25")))
    if (test_support::verse_lines()[static_cast<std::size_t>(v)].reference.compare(0, 7, "JOH 21:") == 0)
      expected.insert(v);
  Verses found;
  for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) found.insert(v);
  EXPECT_FALSE(found.empty());
  EXPECT_EQ(found, expected);
}

// A range of numbers, whole hundreds and thousands taken from their sets, gives the
// verses of its numbers one by one, wherever it begins and ends and in any order of use.
TEST(StrongsRange, ARangeGivesTheVersesOfEachOfItsNumbers) {
  const std::pair<int, int> ranges[] = {{2000, 2999}, {1, 999}, {1, 5624}, {100, 199}, {150, 250}, {5600, 5624},
                                        {5000, 5624}, {99, 101}, {2, 2},     {20, 29},   {1000, 1999}, {1, 99},
                                        {3, 3},       {0, 6000}, {300, 299}};
  for (int pass = 0; pass < 2; ++pass) {   // the sets made on the first pass, read on the second
    for (const auto& [first, last] : ranges) {
      // What the set held before stays: verse 7 (which no number of some ranges gives).
      search::verse_set_clear(search::current_set);
      search::verse_set_add(7);
      for (int n = first; n <= last; ++n) search::add_strongs_verses(n);
      search::VerseSet expected;
      search::verse_set_copy(expected, search::current_set);
      search::verse_set_clear(search::current_set);
      search::verse_set_add(7);
      search::add_strongs_range_verses(first, last);
      EXPECT_EQ(search::current_set.words, expected.words) << first << "-" << last << ", pass " << pass;
    }
  }
}

}  // namespace
