// The speech layer against data/kjv-speech.txt, read here on its own terms: the kinds the
// program holds for every word of every verse are the file's braces and brackets, the
// verses where he speaks are the lines with a brace, and the spans of a verse's text run
// where a quotation and the supplied words run, for plain and marked text and windows.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "store/decoder.h"
#include "store/phrase.h"
#include "store/speech.h"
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

// data/kjv-speech.txt by verse number, index 0 empty.
const std::vector<SpeechLine>& speech_lines() {
  static const std::vector<SpeechLine> lines = [] {
    std::vector<SpeechLine> read(1);
    std::istringstream in(test_support::read_file(test_support::source_file("data/kjv-speech.txt")));
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      SpeechLine s{line.substr(0, tab), line.substr(tab + 1), {}};
      bool jesus = false;
      bool supplied = false;
      bool in_word = false;
      for (const char c : s.marked) {
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '\'';
        if (c == '{' || c == '}') jesus = c == '{';
        if (c == '[' || c == ']') supplied = c == '[';
        if (letter && !in_word) s.words.push_back({jesus, supplied});
        in_word = letter;
      }
      read.push_back(s);
    }
    return read;
  }();
  return lines;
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

}  // namespace
