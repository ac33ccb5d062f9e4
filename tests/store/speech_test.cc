// The speech layers against data/kjv-speech.txt and data/web-speech.txt, read here on
// their own terms: the kinds the program holds for every word of every verse are the
// file's braces and brackets, the verses where he speaks are the lines with a brace, and
// the spans of a verse's text run where a quotation and the supplied words run, for plain
// and marked text and windows.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "search/index_file.h"
#include "store/data_files.h"
#include "store/decoder.h"
#include "store/phrase.h"
#include "store/speech.h"
#include "store/text.h"
#include "tests/test_support.h"

namespace {

struct MarkedWord {
  bool jesus;
  bool supplied;
};

struct SpeechLine {
  std::string reference;
  std::string marked;
  std::vector<MarkedWord> words;
};

// A speech file by verse number, index 0 empty. A word is letters, with apostrophes
// after or between them ("don't", "disciples'"); an apostrophe before a word or after
// punctuation is a quotation mark ("'Go", "wash.'").
std::vector<SpeechLine> read_speech_lines(const char* file) {
  std::vector<SpeechLine> read(1);
  std::istringstream in(test_support::read_file(test_support::source_file(file)));
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    SpeechLine s{line.substr(0, tab), line.substr(tab + 1), {}};
    bool jesus = false;
    bool supplied = false;
    bool in_word = false;
    for (const char c : s.marked) {
      const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
      if (c == '{' || c == '}') jesus = c == '{';
      if (c == '[' || c == ']') supplied = c == '[';
      if (letter && !in_word) s.words.push_back({jesus, supplied});
      in_word = letter || (c == '\'' && in_word);
    }
    read.push_back(s);
  }
  return read;
}

const std::vector<SpeechLine>& speech_lines() {
  static const std::vector<SpeechLine> lines = read_speech_lines("data/kjv-speech.txt");
  return lines;
}

const std::vector<SpeechLine>& web_speech_lines() {
  static const std::vector<SpeechLine> lines = read_speech_lines("data/web-speech.txt");
  return lines;
}

std::string without_marks(const std::string& marked) {
  std::string plain;
  for (const char c : marked) {
    if (c != '{' && c != '}' && c != '[' && c != ']') plain += c;
  }
  return plain;
}

class SpeechTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::open_data_files(); }
};

TEST_F(SpeechTest, EveryWordHasTheKindsTheDataFileGivesIt) {
  const auto& lines = speech_lines();
  ASSERT_EQ(lines.size(), 3780U);
  int jesus_words = 0;
  for (int v = 1; v < 3780; ++v) {
    const SpeechLine& line = lines[static_cast<std::size_t>(v)];
    ASSERT_EQ(line.reference, test_support::verse_lines()[static_cast<std::size_t>(v)].reference);
    int count = 0;
    const std::uint8_t* kinds = store::verse_word_kinds(v, count);
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(count, static_cast<int>(line.words.size())) << line.reference;
    bool speaks = false;
    for (int w = 0; w < count; ++w) {
      const MarkedWord& want = line.words[static_cast<std::size_t>(w)];
      EXPECT_EQ((kinds[w] & store::kWordOfJesus) != 0, want.jesus) << line.reference << " word " << w;
      EXPECT_EQ((kinds[w] & store::kSuppliedWord) != 0, want.supplied) << line.reference << " word " << w;
      speaks = speaks || want.jesus;
      jesus_words += want.jesus ? 1 : 0;
    }
    EXPECT_EQ(store::jesus_speaks_in(v), speaks) << line.reference;
  }
  EXPECT_GT(jesus_words, 30000);
}

// Tokens take their word's kinds; punctuation none.
TEST_F(SpeechTest, TokensOfAVerseTakeTheKindsOfTheirWords) {
  const int verse = test_support::verse_of("JOH 21:15");
  std::array<std::uint16_t, store::kVerseTokens> ids{};
  std::array<std::uint8_t, store::kVerseTokens> kinds{};
  const int count = store::verse_word_ids(verse, ids.data(), static_cast<int>(ids.size()));
  store::token_speech(verse, ids.data(), count, kinds.data());
  const auto& words = speech_lines()[static_cast<std::size_t>(verse)].words;
  std::size_t w = 0;
  for (int i = 0; i < count; ++i) {
    if (ids[static_cast<std::size_t>(i)] < store::kFirstWordId) {
      EXPECT_EQ(kinds[static_cast<std::size_t>(i)], 0) << "punctuation token " << i;
      continue;
    }
    ASSERT_LT(w, words.size());
    EXPECT_EQ((kinds[static_cast<std::size_t>(i)] & store::kWordOfJesus) != 0, words[w].jesus) << "token " << i;
    ++w;
  }
  EXPECT_EQ(w, words.size());
}

// The spans of a text, as the text they cover.
std::vector<std::string> spans_of(int verse, const std::string& text, std::uint8_t kind, int words_before = 0) {
  std::array<store::TextSpan, store::kVerseSpans> spans{};
  const int count = store::speech_text_spans(verse, text.data(), static_cast<int>(text.size()), kind, spans.data(),
                                             static_cast<int>(spans.size()), words_before);
  std::vector<std::string> covered;
  for (int s = 0; s < count; ++s) {
    const auto& span = spans[static_cast<std::size_t>(s)];
    covered.push_back(text.substr(static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.end - span.start)));
  }
  return covered;
}

// What the data file has inside one kind of marks, each stretch as written.
std::vector<std::string> marked_stretches(const std::string& marked, char open, char close) {
  std::vector<std::string> stretches;
  std::string current;
  bool inside = false;
  for (const char c : marked) {
    if (c == open) {
      inside = true;
      current.clear();
    } else if (c == close) {
      inside = false;
      stretches.push_back(current);
    } else if (inside && c != '{' && c != '}' && c != '[' && c != ']') {
      current += c;
    }
  }
  return stretches;
}

struct SpanCase {
  const char* reference;
  const char* why;
};

// Quotations of these verses stand apart from each other and end after their punctuation,
// so a span is a quotation as written; supplied words are the bracketed words.
TEST_F(SpeechTest, SpansOfTheVerseTextAreTheQuotationsAndTheSuppliedWords) {
  const SpanCase cases[] = {
      {"JOH 3:16", "the whole verse, its full stop too"},
      {"JOH 21:15", "two quotations, Peter's answer between them"},
      {"MAT 1:6", "no words of Jesus, one run of supplied words"},
      {"MAT 1:17", "three supplied words, each alone"},
      {"LUK 6:42", "the longest verse"},
  };
  for (const SpanCase& c : cases) {
    const int verse = test_support::verse_of(c.reference);
    const std::string text = test_support::verse_lines()[static_cast<std::size_t>(verse)].text;
    const std::string& marked = speech_lines()[static_cast<std::size_t>(verse)].marked;
    EXPECT_EQ(spans_of(verse, text, store::kWordOfJesus), marked_stretches(marked, '{', '}')) << c.reference << ": " << c.why;
    EXPECT_EQ(spans_of(verse, text, store::kSuppliedWord), marked_stretches(marked, '[', ']')) << c.reference << ": " << c.why;
  }
}

TEST_F(SpeechTest, SpansOfMarkedTextAndOfAWindow) {
  const int verse = test_support::verse_of("JOH 21:15");
  // The decoder's marks are no letters: the words count the same.
  const std::string marked_text =
      "So when they had dined, Jesus saith to Simon Peter, Simon, son of Jonas, <lovest> thou me more than these? He "
      "saith unto him, Yea, Lord; thou knowest that I <love> thee. He saith unto him, Feed my lambs.";
  EXPECT_EQ(spans_of(verse, marked_text, store::kWordOfJesus),
            (std::vector<std::string>{"Simon, son of Jonas, <lovest> thou me more than these?", "Feed my lambs."}));
  // A window that starts at the verse's eleventh word.
  const std::string window = "Simon, son of Jonas, lovest thou me";
  EXPECT_EQ(spans_of(verse, window, store::kWordOfJesus, 10), (std::vector<std::string>{window}));
  EXPECT_EQ(spans_of(verse, window, store::kWordOfJesus, 0), (std::vector<std::string>{}));
  EXPECT_EQ(spans_of(verse, window, store::kSuppliedWord, 10), (std::vector<std::string>{"son"}));
  // A verse of no text, and no verse: nothing.
  EXPECT_TRUE(spans_of(0, window, store::kWordOfJesus).empty());
  EXPECT_TRUE(spans_of(verse, "", store::kWordOfJesus).empty());
}

// The WEB, whose text quotes: its quotation marks are punctuation, a closing one written
// as an apostrophe too ("wash.'"), so the words after it keep their own kinds.
class WebSpeechTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store::use_text(store::kjv_text);
    test_support::open_data_files();
    store::use_text(store::web_text);
    ASSERT_EQ(store::load_text_data(nullptr).state, store::kDataGood);
    ASSERT_EQ(search::load_index_data(nullptr).state, store::kDataGood);
  }
  void TearDown() override { store::use_text(store::kjv_text); }

  static std::string web_text(int verse) {
    return without_marks(web_speech_lines()[static_cast<std::size_t>(verse)].marked);
  }
};

TEST_F(WebSpeechTest, EveryWordHasTheKindsTheDataFileGivesIt) {
  const auto& lines = web_speech_lines();
  ASSERT_EQ(lines.size(), 3780U);
  int jesus_words = 0;
  int speaking_verses = 0;
  for (int v = 1; v < 3780; ++v) {
    const SpeechLine& line = lines[static_cast<std::size_t>(v)];
    ASSERT_EQ(line.reference, test_support::verse_lines()[static_cast<std::size_t>(v)].reference);
    int count = 0;
    const std::uint8_t* kinds = store::verse_word_kinds(v, count);
    ASSERT_EQ(count, static_cast<int>(line.words.size())) << line.reference;
    if (count > 0) {
      ASSERT_NE(kinds, nullptr) << line.reference;
    }
    bool speaks = false;
    for (int w = 0; w < count; ++w) {
      const bool want = line.words[static_cast<std::size_t>(w)].jesus;
      EXPECT_EQ((kinds[w] & store::kWordOfJesus) != 0, want) << line.reference << " word " << w;
      EXPECT_EQ(kinds[w] & store::kSuppliedWord, 0) << line.reference << ": the WEB supplies no words";
      speaks = speaks || want;
      jesus_words += want ? 1 : 0;
    }
    EXPECT_EQ(store::jesus_speaks_in(v), speaks) << line.reference;
    speaking_verses += speaks ? 1 : 0;
  }
  EXPECT_GT(jesus_words, 30000);
  EXPECT_EQ(speaking_verses, static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const SpeechLine& l) {
              return l.marked.find('{') != std::string::npos;
            })));
}

// The stretches of a line inside braces, each as the text shows it: reaching back over the
// punctuation before it and on over the punctuation after it, up to a blank (a quotation
// mark, a dash, "?" after a closing quotation mark), stretches with no word between them
// made one.
std::vector<std::string> quotations_as_shown(const std::string& marked) {
  const std::string plain = without_marks(marked);
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
  std::size_t at = 0;
  std::size_t start = 0;
  for (const char c : marked) {
    if (c == '{') start = at;
    if (c == '}') stretches.emplace_back(start, at);
    if (c != '{' && c != '}') ++at;
  }
  const auto punctuation = [&](std::size_t i) {
    const char c = plain[i];
    return c != ' ' && std::isalpha(static_cast<unsigned char>(c)) == 0;
  };
  std::vector<std::pair<std::size_t, std::size_t>> merged;
  for (auto [from, to] : stretches) {
    while (from > 0 && punctuation(from - 1)) --from;
    while (to < plain.size() && punctuation(to) && plain[to] != '(') ++to;
    if (!merged.empty()) {
      const std::string between = plain.substr(merged.back().second, from - std::min(from, merged.back().second));
      if (std::none_of(between.begin(), between.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) {
        merged.back().second = to;
        continue;
      }
    }
    merged.emplace_back(from, to);
  }
  std::vector<std::string> shown;
  for (const auto& [from, to] : merged) shown.push_back(plain.substr(from, to - from));
  return shown;
}

TEST_F(WebSpeechTest, SpansOfEveryVerseAreItsQuotationsOfJesus) {
  for (int v = 1; v < 3780; ++v) {
    const SpeechLine& line = web_speech_lines()[static_cast<std::size_t>(v)];
    EXPECT_EQ(spans_of(v, web_text(v), store::kWordOfJesus), quotations_as_shown(line.marked)) << line.reference;
    EXPECT_TRUE(spans_of(v, web_text(v), store::kSuppliedWord).empty()) << line.reference;
  }
}

// Verses of data/web-speech.txt that show each way his words stand in a verse: what must
// lie in his words and what must not.
TEST_F(WebSpeechTest, HisWordsWhereTheyBeginAndEnd) {
  struct Case {
    const char* reference;
    const char* his;     // inside one span ("" none)
    const char* other;   // outside every span ("" none)
    const char* why;
  };
  const Case cases[] = {
      {"JOH 14:2", "In my Father's house are many homes.", "", "the whole verse his"},
      {"JOH 11:35", "", "Jesus wept.", "the narrator's verse"},
      {"MAT 3:15", "\"Allow it now, for this is the fitting way for us to fulfill all righteousness.\"",
       "But Jesus, answering, said to him,", "his words begin mid-verse and end before it does"},
      {"JOH 9:11", "'Go to the pool of Siloam and wash.'", "So I went away and washed",
       "quoted by another in single quotation marks: the closing one is his, the words after are not"},
      {"JOH 7:36", "'Where I am, you can't come'", "' and '", "two quotations, a word after an apostrophe between them"},
      {"MAR 7:11", "Corban,\"'\"", "that is to say, given to God", "three closing quotation marks, then the narrator"},
  };
  for (const Case& c : cases) {
    const int verse = test_support::verse_of(c.reference);
    const std::string text = web_text(verse);
    const std::vector<std::string> spans = spans_of(verse, text, store::kWordOfJesus);
    const std::string his = c.his;
    const std::string other = c.other;
    if (his.empty()) {
      EXPECT_TRUE(spans.empty()) << c.reference << ": " << c.why;
    } else {
      EXPECT_TRUE(std::any_of(spans.begin(), spans.end(), [&](const std::string& s) { return s.find(his) != std::string::npos; }))
          << c.reference << ": " << c.why;
    }
    if (!other.empty()) {
      ASSERT_NE(text.find(other), std::string::npos) << c.reference;
      EXPECT_TRUE(std::none_of(spans.begin(), spans.end(), [&](const std::string& s) { return s.find(other) != std::string::npos; }))
          << c.reference << ": " << c.why;
    }
  }
}

// A window of JOH 9:11 after the quotation's closing apostrophe: the words before it count
// as the spans count them, so the window's words keep their own kinds.
TEST_F(WebSpeechTest, AWindowAfterAClosingApostropheKeepsItsWordsKinds) {
  const int verse = test_support::verse_of("JOH 9:11");
  const std::string text = web_text(verse);
  for (const char* start : {"wash.' So", "' So I went", "So I went"}) {
    const std::size_t from = text.find(start);
    ASSERT_NE(from, std::string::npos) << start;
    const std::string window = text.substr(from);
    const int before = store::text_words_before(text.data(), static_cast<int>(from));
    const std::vector<std::string> want =
        window.rfind("wash", 0) == 0 ? std::vector<std::string>{"wash.'"} : std::vector<std::string>{};
    EXPECT_EQ(spans_of(verse, window, store::kWordOfJesus, before), want) << start;
  }
}

TEST(SpeechWords, WordsBeforeAPositionCountAsTheSpansDo) {
  struct Case {
    const char* text;
    int words;
  };
  const Case cases[] = {
      {"", 0},
      {"Jesus wept.", 2},
      {"me, 'Go to the pool", 5},
      {"and wash.' So", 3},
      {"find me;' and 'Where", 4},
      {"Corban,\"'\" that", 2},
      {"righteousness' sake", 2},
      {"weren't so", 2},
      {"mother-in-law's love", 4},
      {"say, <love>", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store::text_words_before(c.text, static_cast<int>(std::strlen(c.text))), c.words) << c.text;
  }
  EXPECT_EQ(store::text_words_before("Jesus wept.", 3), 1) << "a word begun before the stop";
}

}  // namespace
