// A second text beside the King James one: the fixture of a few verses that the data build
// makes from tests/store/text_fixture.txt (quotation marks, a hyphen, a dash, an empty
// verse), decoded and searched in turn with the KJV. Each text must give its own verses and
// its own results whatever the other did before, so the two share no state. Expected text
// comes from the two verse files, never from the program.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "search/index_file.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "store/data_files.h"
#include "store/decoder.h"
#include "store/dictionary.h"
#include "store/highlight.h"
#include "store/text.h"
#include "tests/test_support.h"

namespace store {
extern Text fixture_text;
}

namespace {

using test_support::verse_lines;
using test_support::verse_of;

// The fixture's lines by VerseNumber; verses it leaves out are empty.
const std::vector<std::string>& fixture_lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> result(verse_lines().size());
    std::ifstream in(test_support::source_file("tests/store/text_fixture.txt"));
    std::string line;
    while (std::getline(in, line)) {
      const auto tab = line.find('\t');
      result[static_cast<std::size_t>(verse_of(line.substr(0, tab)))] = line.substr(tab + 1);
    }
    return result;
  }();
  return lines;
}

// The verses of the text whose words (lower case, as the query reads them) hold word.
std::set<int> verses_with(const std::vector<std::string>& texts, const std::string& word) {
  std::set<int> verses;
  for (std::size_t v = 1; v < texts.size(); ++v) {
    for (const std::string& w : test_support::words_of(texts[v]))
      if (w == word) verses.insert(static_cast<int>(v));
  }
  return verses;
}

std::vector<std::string> kjv_texts() {
  std::vector<std::string> texts;
  for (const auto& line : verse_lines()) texts.push_back(line.text);
  return texts;
}

std::string decoded(int verse) {
  store::clear_highlights();
  const int length = store::decode_verse(verse);
  return std::string(store::verse_text.data(), static_cast<std::size_t>(length));
}

std::set<int> query(const char* line) {
  std::array<char, search::kQueryLineSize> name{};
  EXPECT_EQ(search::evaluate_query(line, 1, store::kVerseCount, name), search::kQueryResult) << line;
  std::set<int> verses;
  for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) verses.insert(v);
  return verses;
}

class TwoTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    store::use_text(store::kjv_text);
    test_support::open_data_files();
    store::use_text(store::fixture_text);
    ASSERT_EQ(store::load_text_data(nullptr).state, store::kDataGood);
    ASSERT_EQ(search::load_index_data(nullptr).state, store::kDataGood);
  }
  void TearDown() override { store::use_text(store::kjv_text); }
};

TEST_F(TwoTexts, EachTextDecodesItsOwnVersesWhateverTheOtherDecodedBefore) {
  const std::vector<std::string> references{"MAT 1:1", "MAT 5:44", "LUK 17:36", "JOH 3:16", "JOH 11:35",
                                            "JOH 21:25", "MAR 1:1"};
  for (int round = 0; round < 2; ++round) {
    for (const std::string& reference : references) {
      const int v = verse_of(reference);
      store::use_text(store::fixture_text);
      EXPECT_EQ(decoded(v), fixture_lines()[static_cast<std::size_t>(v)]) << "fixture " << reference;
      store::use_text(store::kjv_text);
      EXPECT_EQ(decoded(v), verse_lines()[static_cast<std::size_t>(v)].text) << "KJV " << reference;
    }
  }
}

TEST_F(TwoTexts, EachTextHasItsOwnDictionaryAndMarks) {
  store::use_text(store::fixture_text);
  EXPECT_EQ(store::first_word_id(), 15) << "the quoting marks come before the words";
  EXPECT_NE(store::find_word("mistreat", 0), 0);
  const int fixture_love = store::find_word("love", 0);
  store::use_text(store::kjv_text);
  EXPECT_EQ(store::first_word_id(), 9);
  EXPECT_EQ(store::find_word("mistreat", 0), 0);
  EXPECT_NE(store::find_word("love", 0), fixture_love);

  store::use_text(store::fixture_text);
  store::clear_highlights();
  store::add_highlight(fixture_love);
  const int v = verse_of("JOH 21:25");
  const int length = store::decode_verse(v);
  EXPECT_EQ(std::string(store::verse_text.data(), static_cast<std::size_t>(length)),
            "He said, \"Let your 'Yes' be 'Yes'--and your mother-in-law's <love>.\" (So it was.)");
  store::clear_highlights();
}

TEST_F(TwoTexts, QueriesFindEachTextsOwnVerses) {
  const auto kjv = kjv_texts();
  struct Case {
    const char* line;
    std::vector<std::string> words;   // any of them
  };
  const std::vector<Case> cases{{"love", {"love"}}, {"jesus", {"jesus"}}, {"mistreat", {"mistreat"}},
                                {"law's", {"law's"}}};
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      std::set<int> fixture_expected;
      std::set<int> kjv_expected;
      for (const std::string& w : c.words) {
        fixture_expected.merge(verses_with(fixture_lines(), w));
        kjv_expected.merge(verses_with(kjv, w));
      }
      store::use_text(store::fixture_text);
      if (fixture_expected.empty()) continue;
      EXPECT_EQ(query(c.line), fixture_expected) << "fixture " << c.line;
      store::use_text(store::kjv_text);
      if (!kjv_expected.empty()) {
        EXPECT_EQ(query(c.line), kjv_expected) << "KJV " << c.line;
      }
    }
  }
  // A hyphen joins words without a blank and stands between them as a mark: "law's"
  // is found in "mother-in-law's", and so is "mother".
  store::use_text(store::fixture_text);
  EXPECT_EQ(query("mother"), std::set<int>{verse_of("JOH 21:25")});
}

}  // namespace
