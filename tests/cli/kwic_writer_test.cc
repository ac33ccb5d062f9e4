// The pieces of the concordance forms on fixtures the shipped text never gives: how marks
// become occurrences (phrases that overlap, a marked word inside a phrase), how a
// keyword-in-context line is cut when words or keywords are long, and the word-form table
// when it is full.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/kwic_writer.h"
#include "cli/word_forms.h"
#include "store/decoder.h"
#include "store/dictionary.h"
#include "store/highlight.h"
#include "store/occurrences.h"
#include "store/phrase.h"
#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

// --- occurrences: token ids A, B, C are words, ',' a punctuation mark
constexpr std::uint16_t A = 100;
constexpr std::uint16_t B = 101;
constexpr std::uint16_t C = 102;
constexpr std::uint16_t kComma = 4;

struct OccurrenceCase {
  const char* name;
  std::vector<std::uint16_t> tokens;
  std::vector<std::uint16_t> words;                 // in the highlight list
  std::vector<std::vector<std::uint16_t>> phrases;  // stored for marking
  std::vector<std::pair<int, int>> runs;            // expected token runs [first, end)
};

// Loads the case's words and phrases into the store's shared highlight and phrase lists, lets
// find_runs read them against the case's tokens, and copies the runs out as pairs. The lists are
// cleared first so that marks left by another test cannot add runs, and cleared again so that
// these cannot reach the next one.
std::vector<std::pair<int, int>> runs_of(const OccurrenceCase& c) {
  store::clear_highlights();
  store::clear_phrases();
  for (std::uint16_t id : c.words) store::add_highlight(id);
  for (const auto& words : c.phrases) {
    store::Phrase phrase{};
    // The post-increment picks the slot and leaves count at the number of words stored, so count
    // must start at zero, as the braces above make it.
    for (std::uint16_t id : words) phrase.words[static_cast<std::size_t>(phrase.count++)] = {id, id};
    store::store_phrase(phrase);
  }
  // Filled by hand in place of a decoded verse: find_runs needs the ids and token_count set before
  // the call, and its results are read from runs up to count.
  store::VerseOccurrences found;
  for (std::size_t i = 0; i < c.tokens.size(); ++i) found.ids[i] = c.tokens[i];
  found.token_count = static_cast<int>(c.tokens.size());
  store::find_runs(0, found);
  std::vector<std::pair<int, int>> runs;
  for (int i = 0; i < found.count; ++i) runs.emplace_back(found.runs[i].first, found.runs[i].end);
  store::clear_highlights();
  store::clear_phrases();
  return runs;
}

TEST(Occurrences, MarksBecomeRuns) {
  // Sharing a token is what joins phrase occurrences. In A , A , A the phrase A A matches tokens
  // [0, 3) and [2, 5); both hold token 2, so the run is [0, 5). In A B A B the matches [0, 2) and
  // [2, 4) only meet at a boundary and stay two runs.
  const OccurrenceCase cases[] = {
      {"words side by side stay apart", {A, A, kComma, A}, {A}, {}, {{0, 1}, {1, 2}, {3, 4}}},
      {"a phrase is one run, its comma inside", {B, A, kComma, A, B}, {}, {{A, A}}, {{1, 4}}},
      {"phrase occurrences that overlap are one run", {A, kComma, A, kComma, A}, {}, {{A, A}}, {{0, 5}}},
      {"phrase occurrences that touch stay apart", {A, B, A, B}, {}, {{A, B}}, {{0, 2}, {2, 4}}},
      {"a marked word inside a phrase belongs to it", {B, A, C, B}, {B}, {{A, C, B}}, {{0, 1}, {1, 4}}},
      {"a phrase and a word of another query", {A, B, C, A}, {C}, {{A, B}}, {{0, 2}, {2, 3}}},
      {"punctuation marked by a word query", {A, kComma}, {kComma}, {}, {{1, 2}}},
      {"nothing marked", {A, B}, {}, {}, {}},
  };
  for (const OccurrenceCase& c : cases) EXPECT_EQ(runs_of(c), c.runs) << c.name;
}

// The places the decoder records are where decode_verse puts its marks, in every verse,
// with every word of a* marked (capitals, words at a verse's start and end among them).
TEST(Occurrences, RecordedPlacesAreWhereTheMarksStand) {
  test_support::open_data_files();
  store::clear_highlights();
  store::clear_phrases();
  // The limit is lifted while the list is filled, because the test needs every word of a* in it;
  // it is shared state, so the end of the test puts it back.
  store::set_highlight_limit(false);
  // Walks ids upward from the word "a" and stops at the first word with another initial, which
  // relies on ids following the alphabet. The id is compared with the last one before its text is
  // asked for.
  for (int id = store::find_word("a", 1); id <= store::kLastWordId && store::word_text(id)[0] == 'a'; ++id) {
    store::add_highlight(id);
  }
  std::vector<char> text(static_cast<std::size_t>(store::decoded_capacity(store::kNoMarks)));
  std::vector<store::MarkedWord> words(store::kMostMarkedWords);
  int marked_verses = 0;
  for (int verse = 1; verse <= store::kVerseCount; ++verse) {
    int count = 0;
    const int length = store::decode_verse_marked_words(verse, text.data(), static_cast<int>(text.size()),
                                                        words.data(), count);
    // The same text with the marks put in where the places say.
    std::string rebuilt;
    // The end of the text copied so far. For "and a man" with places [0, 3) and [4, 5), the loop
    // gives "<and> <a>" and leaves at 5; the append after it brings " man". Places must come in
    // ascending order without overlap, or a length here would go negative.
    int at = 0;
    for (int i = 0; i < count; ++i) {
      rebuilt.append(text.data() + at, static_cast<std::size_t>(words[i].start - at));
      rebuilt += '<';
      rebuilt.append(text.data() + words[i].start, static_cast<std::size_t>(words[i].end - words[i].start));
      rebuilt += '>';
      at = words[i].end;
    }
    rebuilt.append(text.data() + at, static_cast<std::size_t>(length - at));
    // Decodes the same verse again, this time with marks, into the shared verse_text; only the
    // returned length of it belongs to this verse.
    const int marked_length = store::decode_verse(verse);
    ASSERT_EQ(rebuilt, std::string(store::verse_text.data(), static_cast<std::size_t>(marked_length))) << verse;
    if (count > 0) ++marked_verses;
  }
  // Without this the test could pass with nothing marked, since two plain texts compare equal as
  // well.
  EXPECT_GT(marked_verses, 3000);
  store::clear_highlights();
  store::set_highlight_limit(true);
}

// --- keyword-in-context lines
struct Pieces {
  std::string left;
  std::string right;
  bool operator==(const Pieces&) const = default;
};

// Lets a failed EXPECT_EQ print both sides readably; the bar stands where the keyword was.
std::ostream& operator<<(std::ostream& out, const Pieces& p) { return out << '[' << p.left << "|" << p.right << ']'; }

// Cuts the context around the first place keyword is found, so a fixture must not hold the
// keyword's text earlier. Offsets are narrowed to 16 bits, which keeps fixtures below 65536 bytes.
Pieces pieces(const std::string& text, const std::string& keyword, int width, bool trimmed) {
  const auto start = text.find(keyword);
  EXPECT_NE(start, std::string::npos);
  const cli::TextRange match{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(start + keyword.size())};
  cli::KwicContext context = cli::kwic_context(text.c_str(), static_cast<int>(text.size()), match, width);
  if (trimmed) cli::trim_keyword_blanks(text.c_str(), context);
  return {text.substr(static_cast<std::size_t>(context.left_begin),
                      static_cast<std::size_t>(context.left_end - context.left_begin)),
          text.substr(static_cast<std::size_t>(context.right_begin),
                      static_cast<std::size_t>(context.right_end - context.right_begin))};
}

TEST(KwicContext, CutsAtWordsAndNeverTheKeyword) {
  // At 40 columns the left context has 13 columns, the keyword begins in column 24, and a
  // keyword of 3 leaves 14 for the right context.
  ASSERT_EQ(cli::left_column(40), 13);
  const std::string long_word(20, 'x');
  const std::string long_keyword = "a keyword that is longer than all the room there is";
  struct Case {
    const char* name;
    std::string text;
    std::string keyword;
    bool trimmed;
    Pieces expected;
  };
  // In the first case the 13 columns to the left hold "ee four five ", which begins inside
  // "three", so the context starts at "four". The 14 to the right hold " six seven eig" and fall
  // back to " six seven". In the parenthesis case "and he said (" is exactly 13 long and is kept
  // whole.
  const Case cases[] = {
      {"both sides cut at words", "one two three four five KEY six seven eight nine ten eleven", "KEY", false,
       {"four five ", " six seven"}},
      {"a left word longer than its column leaves no left context", long_word + " KEY end", "KEY", false,
       {"", " end"}},
      {"a keyword longer than the line keeps no right context", "so " + long_keyword + " and more",
       long_keyword, false, {"so ", ""}},
      {"an opening parenthesis stays against the keyword", "so and he said (KEY ye) now", "KEY", false,
       {"and he said (", " ye) now"}},
      {"a verse that ends within the room ends the context", "at the end KEY.", "KEY", false, {"at the end ", "."}},
      {"a keyword at the verse's start", "KEY wept.", "KEY", false, {"", " wept."}},
      {"the tab form drops the blanks beside the keyword", "one two KEY three", "KEY", true, {"one two", "three"}},
      {"a word cut by the right edge is left out with its comma", "KEY six seven eight, nine", "KEY", false,
       {"", " six seven"}},
  };
  for (const Case& c : cases) EXPECT_EQ(pieces(c.text, c.keyword, 40, c.trimmed), c.expected) << c.name;
}

// --- word forms
TEST(WordForms, CountsFormsInAnyCaseOnceAVerseAndMostFrequentFirst) {
  cli::clear_forms();
  // The arguments are the text, its length and the verse. The first two calls share verse 7, so
  // love ends with 2 verses (7 and 9) but 3 occurrences.
  ASSERT_TRUE(cli::count_form("Love", 4, 7));
  ASSERT_TRUE(cli::count_form("love", 4, 7));
  ASSERT_TRUE(cli::count_form("LOVE", 4, 9));
  ASSERT_TRUE(cli::count_form("loved", 5, 9));
  ASSERT_TRUE(cli::count_form("hate", 4, 9));
  ASSERT_EQ(cli::form_count(), 3);
  const cli::WordForm* const* order = cli::forms_by_frequency();
  const auto row = [&](int i) {
    const cli::WordForm& f = *order[i];
    return std::string(cli::form_text(f), f.length) + " " + std::to_string(f.verses) + " " +
           std::to_string(f.occurrences);
  };
  EXPECT_EQ(row(0), "love 2 3");
  // "loved" was counted before "hate", so this order cannot come from the order of insertion.
  EXPECT_EQ(row(1), "hate 1 1");   // ties go by their text
  EXPECT_EQ(row(2), "loved 1 1");
  cli::clear_forms();
  EXPECT_EQ(cli::form_count(), 0);
}

TEST(WordForms, AFullTableRefusesNewFormsAndStillCountsItsOwn) {
  cli::clear_forms();
  // Each number makes a distinct form, so the loop fills the table exactly, with every form seen
  // once in verse 1.
  for (int i = 0; i < cli::kMostForms; ++i) {
    const std::string form = "w" + std::to_string(i);
    ASSERT_TRUE(cli::count_form(form.data(), static_cast<int>(form.size()), 1)) << form;
  }
  EXPECT_FALSE(cli::count_form("new", 3, 2));
  // A known form needs no new slot. Verse 2 differs from the verse it was last counted in, so its
  // verses rise to 2, which puts it alone at the top of the order below.
  EXPECT_TRUE(cli::count_form("w0", 2, 2));
  EXPECT_EQ(cli::form_count(), cli::kMostForms);
  const cli::WordForm* const* order = cli::forms_by_frequency();
  EXPECT_EQ(std::string(cli::form_text(*order[0]), order[0]->length), "w0");
  EXPECT_EQ(order[0]->verses, 2);
  cli::clear_forms();
}

}  // namespace
