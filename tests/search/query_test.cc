// The query line, checked against what the verse text itself says: every expected verse
// and word below is computed from data/kjv-gospels.txt, never from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "search/query.h"
#include "search/verse_set.h"
#include "store/dictionary.h"
#include "store/highlight.h"
#include "store/phrase.h"
#include "tests/test_support.h"

namespace {

using Verses = std::vector<int>;
using Words = std::vector<std::string>;

// Verse numbers run from 1 to this value, and within and every_verse clamp to it. The Text model
// takes its verses from the data lines instead, so a change in the amount of text has to be
// followed here, or the expected lists would stop short of what with_word returns.
constexpr int kLastVerse = 3779;

// The verse text read independently of the data build: each verse's lower-case words,
// the sorted list of all words, and where each chapter begins and ends.
class Text {
 public:
  // The model is built at the first call and shared from then on, so the data is split into words
  // once for all the cases. The reference stays good for the rest of the run.
  static const Text& get() {
    static const Text text;
    return text;
  }

  // Looks the word up exactly, so it must be given in lower case. A word the text does not hold
  // gives an empty list, which lets the set helpers below work on it without a special case.
  Verses with_word(const std::string& word) const {
    const auto found = verses_of_.find(word);
    return found == verses_of_.end() ? Verses{} : found->second;
  }

  // Scans the sorted list from front to back, so the words come out in dictionary order, the order
  // in which the highlight list is compared. A word shorter than the prefix compares unequal and
  // is left out; an empty prefix would return the entire list.
  Words dictionary_words_with_prefix(const std::string& prefix) const {
    Words found;
    for (const std::string& word : dictionary_) {
      if (word.compare(0, prefix.size(), prefix) == 0) found.push_back(word);
    }
    return found;
  }

  // A verse holding several of the words is collected once by the set, and it comes out ascending.
  // Both properties matter: the results are compared element by element and fed to the
  // sorted-range helpers both, without and either.
  Verses with_any_of(const Words& words) const {
    std::set<int> hits;
    for (const std::string& word : words) {
      for (int v : with_word(word)) hits.insert(v);
    }
    return {hits.begin(), hits.end()};
  }

  // Verses where the words stand one after another; a pattern word ending in * matches
  // every word that begins with the rest. The text's punctuation is not among the words,
  // so it never breaks a phrase.
  Verses with_phrase(const Words& pattern) const {
    Verses hits;
    // Starts at 1 because slot 0 belongs to no verse. A verse is added once however often the
    // phrase occurs in it, so the list stays ascending and free of duplicates.
    for (std::size_t v = 1; v < verse_words_.size(); ++v) {
      if (occurrences(pattern, static_cast<int>(v)) > 0) hits.push_back(static_cast<int>(v));
    }
    return hits;
  }

  // Tries each start position in turn, so overlapping occurrences count separately: "verily
  // verily" would be found twice in a run of three verilys. The pattern must not be empty, since
  // an empty one would match at each position.
  int occurrences(const Words& pattern, int verse) const {
    const Words& words = verse_words_[static_cast<std::size_t>(verse)];
    int found = 0;
    // The bound is written as a sum because the sizes are unsigned: words.size() - pattern.size()
    // would wrap for a phrase longer than the verse. With three pattern words and a two-word
    // verse, 0 + 3 <= 2 fails at once and the count is 0.
    for (std::size_t start = 0; start + pattern.size() <= words.size(); ++start) {
      bool all = true;
      for (std::size_t k = 0; k < pattern.size() && all; ++k) all = matches(pattern[k], words[start + k]);
      if (all) ++found;
    }
    return found;
  }

  const Words& words_of_verse(int verse) const { return verse_words_[static_cast<std::size_t>(verse)]; }

  // The chapter key has the form "MAT 5", as the constructor cuts it from the references. at()
  // throws for a book or chapter the text does not have, so a mistyped key in a case fails loudly
  // instead of yielding verse 0.
  int chapter_first(const std::string& book, int chapter) const {
    return chapters_.at(book + " " + std::to_string(chapter)).first;
  }
  int chapter_last(const std::string& book, int chapter) const {
    return chapters_.at(book + " " + std::to_string(chapter)).second;
  }

 private:
  // A trailing * compares just the characters before it: "lov*" checks the first three letters of
  // the word, so "loveth" matches and "lo" does not. "heaven*" also takes "heaven's", because the
  // apostrophe is part of that word.
  static bool matches(const std::string& pattern, const std::string& word) {
    if (pattern.empty() || pattern.back() != '*') return pattern == word;
    return word.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  }

  Text() {
    const auto& lines = test_support::verse_lines();
    // Sized like the lines so that a verse number is its own index. Slot 0 stays empty and is
    // skipped by the loops.
    verse_words_.resize(lines.size());
    for (std::size_t v = 1; v < lines.size(); ++v) {
      verse_words_[v] = test_support::words_of(lines[v].text);
      for (const std::string& word : verse_words_[v]) {
        Verses& verses = verses_of_[word];
        // Verses are visited in ascending order, so a repeat within the same verse can only be the
        // last entry. For a verse with "love" twice, the second one finds back() equal to v and
        // adds nothing, which keeps the list unique and sorted without a search.
        if (verses.empty() || verses.back() != static_cast<int>(v)) verses.push_back(static_cast<int>(v));
      }
      const std::string& reference = lines[v].reference;   // "MAT 5:3"
      const std::string chapter = reference.substr(0, reference.find(':'));
      // The first verse of a chapter enters itself as both ends; each later one moves only the
      // second end. After the whole text "MAT 5" holds 91 and 138. This relies on the verses of a
      // chapter arriving in order.
      auto [place, added] = chapters_.try_emplace(chapter, static_cast<int>(v), static_cast<int>(v));
      if (!added) place->second.second = static_cast<int>(v);
    }
    // std::map keeps byte order with the shorter word first, as the Dictionary does.
    for (const auto& entry : verses_of_) dictionary_.push_back(entry.first);
  }

  std::map<std::string, Verses> verses_of_;   // each word's verses, ascending
  std::vector<Words> verse_words_;             // each verse's words in order
  Words dictionary_;
  std::map<std::string, std::pair<int, int>> chapters_;
};

// Clamps the range before filtering, as a settings range may lie outside the text: -5 to 9000 is
// treated as 1 to 3779. A range whose first end lies behind its last keeps nothing, which is the
// result expected of a backward range. The order of the verses is kept.
Verses within(const Verses& verses, int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, kLastVerse);
  Verses kept;
  for (int v : verses) {
    if (v >= first && v <= last) kept.push_back(v);
  }
  return kept;
}

// The expected result of a query without a word, which stands for its entire range. The clamping
// matches within, so 3000 to 0 gives an empty list.
Verses every_verse(int first, int last) {
  Verses all;
  for (int v = std::max(first, 1); v <= std::min(last, kLastVerse); ++v) all.push_back(v);
  return all;
}

// What + is expected to leave. std::set_intersection needs both lists sorted ascending, which the
// lists from Text and from these helpers are; a hand-written list would have to keep to that too.
Verses both(const Verses& a, const Verses& b) {
  Verses common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  return common;
}

// What - is expected to leave: the verses of a that are not in b. Order of the arguments matters
// here, unlike in both and either, and both lists must be ascending.
Verses without(const Verses& a, const Verses& b) {
  Verses kept;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(kept));
  return kept;
}

// What / is expected to leave. A verse in both lists comes out once, and the result is ascending
// again, so it can be passed on to another of these helpers for a longer chain.
Verses either(const Verses& a, const Verses& b) {
  Verses all;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(all));
  return all;
}

// Appends without sorting or removing repeats, because the highlight list follows the order of the
// chain and can hold a word twice.
Words joined(Words a, const Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The size check is needed because resize also grows: a list shorter than n would otherwise be
// padded with empty words.
Words first_of(Words words, std::size_t n) {
  if (words.size() > n) words.resize(n);
  return words;
}

// What the program holds after a query.
struct Result {
  // One of the search::kQuery codes returned by evaluate_query. It is independent of the verse
  // list: a backward range or a phrase found in no verse is still kQueryResult with no verses,
  // while an unknown word typed without an operator gives kQueryNoResult.
  int outcome;
  // The range as the program keeps it, before any clamping to the text. A settings range of -5 to
  // 9000 is expected back unchanged even though the verses found stay inside 1 to 3779.
  int range_first;
  int range_last;
  Verses verses;
  // Compared in list order and with repeats, so {"love", "love"} differs from {"love"}. The words
  // of a phrase of several words do not appear here; such a phrase is counted in phrases instead.
  Words highlights;
  std::string output_name;
  // The default serves the cases that give only six values: they too check the count, and expect
  // that no phrase is kept.
  int phrases = 0;   // phrases kept for marking
};

// Reads the result set through the same stepping call for each verse: the search resumes at v + 1,
// since asking from v again would return the same verse without end. A 0 means no verse is left,
// which works because verse numbers begin at 1.
Verses current_verses() {
  Verses verses;
  for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) verses.push_back(v);
  return verses;
}

// Turns the stored word numbers back into text, so that the expectations can be written as words.
// The length is passed along with the pointer, and only the first highlight_count entries are
// read, as the rest of the list is not part of the current result.
Words highlighted_words() {
  Words words;
  for (int i = 0; i < store::highlight_count; ++i) {
    const int id = store::highlight_list[i];
    words.emplace_back(store::word_text(id), store::word_length(id));
  }
  return words;
}

// Runs one line as typed and hands back the code and the output name. output_name is overwritten
// on each call, so after several lines it holds the name of the last one.
int run_line(const char* line, int first, int last, std::string& output_name) {
  std::array<char, search::kQueryLineSize> name{};
  name.fill('#');   // the query must terminate what it leaves here
  const int outcome = search::evaluate_query(line, first, last, name);
  // strnlen stops at the end of the buffer. If no terminator had been written, the string would
  // come out full of # characters and fail the comparison, rather than the read running on past
  // the array.
  output_name = std::string(name.data(), strnlen(name.data(), name.size()));
  return outcome;
}

// The program as it starts: both sets, the highlight list and the phrases empty.
void reset_search_state() {
  // current_range is not reset here, so a test has to run a line before it reads the range. The
  // saved set is cleared along with the current one so that nothing from the previous case can
  // come back through it.
  search::verse_set_clear(search::current_set);
  search::verse_set_clear(search::saved_set);
  store::clear_highlights();
  store::clear_phrases();
}

// The expectation is a function rather than a finished Result: the table is built while gtest
// registers the tests, before any suite has been set up, and the text is then read only when the
// case runs.
struct QueryCase {
  const char* name;
  Words earlier;        // queries before, each over the whole text
  const char* line;     // the query checked
  // The range handed to evaluate_query, used for whichever end the line does not type itself. With
  // 1750 to the end and "[-JOH 3] love", the first end stays 1750 and only the last one is
  // replaced.
  int settings_first;
  int settings_last;
  std::function<Result(const Text&)> expected;
};

// gtest shows a failing case by its line rather than by its bytes.
void PrintTo(const QueryCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

constexpr int kAll = kLastVerse;

Verses love(const Text& t) { return t.with_word("love"); }
// "love*" and "lov*" give the same five words in this text, love, loved, lovedst, lovest and
// loveth, since all of them continue with the e.
Words love_family(const Text& t) { return t.dictionary_words_with_prefix("love"); }

// The table is created once and returned by reference. A row names the lines typed beforehand, the
// line under test, the settings range and the expectation; the rows about operators need an
// earlier line, because +, - and / work on the result it left.
const std::vector<QueryCase>& query_cases() {
  static const std::vector<QueryCase> cases = {
      {"EnterOnEmptyFieldFindsNothingAndEmptiesHighlights", {"love"}, "\r", 1, kAll,
       [](const Text&) { return Result{search::kQueryNoResult, 1, kAll, {}, {}, ""}; }},
      {"BlanksOnlyGiveTheWholeSettingsRange", {"love"}, "    ", 1, kAll,
       [](const Text&) { return Result{search::kQueryResult, 1, kAll, every_verse(1, kAll), {}, ""}; }},
      {"ExactWord", {}, "love", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"CapitalsAreFolded", {}, "LOVE", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"LeadingBlanksAreSkipped", {}, "   Love", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"PrefixAddsEveryEntryInDictionaryOrder", {}, "lov*", 1, kAll,
       [](const Text& t) {
         const Words words = t.dictionary_words_with_prefix("lov");
         return Result{search::kQueryResult, 1, kAll, t.with_any_of(words), words, ""};
       }},
      {"PrefixThatIsAWordIncludesTheWord", {}, "love*", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_any_of(love_family(t)), love_family(t), ""};
       }},
      {"StarAfterABlankIsNotSeen", {}, "lov *", 1, kAll,
       [](const Text&) { return Result{search::kQueryNoResult, 1, kAll, {}, {}, ""}; }},
      {"WidePrefixHighlightsOnlyTheFirst99", {}, "a*", 1, kAll,
       [](const Text& t) {
         // The two limits differ: the verses of all matching words are found, but only the first
         // 99 words are kept for highlighting. The case needs more than 99 words beginning with a,
         // which is checked further down.
         const Words words = t.dictionary_words_with_prefix("a");
         return Result{search::kQueryResult, 1, kAll, t.with_any_of(words), first_of(words, 99), ""};
       }},
      {"PrefixPastTheLastEntry", {}, "zz*", 1, kAll,
       [](const Text&) { return Result{search::kQueryNoResult, 1, kAll, {}, {}, ""}; }},
      {"OutputRightAfterTheWord", {}, "love>notes", 1, kAll,
       [](const Text& t) { return Result{search::kQueryOutput, 1, kAll, love(t), {"love"}, "notes"}; }},
      {"OutputNameEndsAtABlank", {}, "love>notes and more", 1, kAll,
       [](const Text& t) { return Result{search::kQueryOutput, 1, kAll, love(t), {"love"}, "notes"}; }},
      {"OutputAfterABlankIsNotSeen", {}, "love >notes", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"OutputAfterStarAndBlanks", {}, "love*  >notes", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryOutput, 1, kAll, t.with_any_of(love_family(t)), love_family(t), "notes"};
       }},
      {"BlankAfterOutputMarkMeansTheCurrentFile", {}, "love> notes", 1, kAll,
       [](const Text& t) { return Result{search::kQueryOutput, 1, kAll, love(t), {"love"}, ""}; }},
      {"OutputOfAnEmptyWord", {}, ">notes", 1, kAll,
       [](const Text&) { return Result{search::kQueryOutput, 1, kAll, every_verse(1, kAll), {}, "notes"}; }},
      // The word is empty, so the * is not stepped over and the > behind it is not seen.
      {"OutputAfterAStarWithoutWordIsNotSeen", {}, "*>notes", 1, kAll,
       [](const Text&) { return Result{search::kQueryResult, 1, kAll, every_verse(1, kAll), {}, ""}; }},
      // A > ends a start or an end reference and stands where the word would begin.
      {"OutputMarkEndsAStartReference", {}, "[MAT 5>notes", 1, kAll,
       [](const Text& t) {
         // Only the start is typed, so the last end stays at the settings value. As the > comes
         // where the word would begin, the word is empty and each verse from MAT 5:1, number 91,
         // to the end is expected, with no highlights.
         const int first = t.chapter_first("MAT", 5);
         return Result{search::kQueryOutput, first, kAll, every_verse(first, kAll), {}, "notes"};
       }},
      {"OutputMarkEndsARange", {}, "[MAT 5-MAT 7>notes", 1, kAll,
       [](const Text& t) {
         const int first = t.chapter_first("MAT", 5);
         // A reference without a verse number means the first verse of the chapter at the start of
         // a range and the last verse at its end. This is why the first end comes from
         // chapter_first and the second from chapter_last.
         const int last = t.chapter_last("MAT", 7);
         return Result{search::kQueryOutput, first, last, every_verse(first, last), {}, "notes"};
       }},
      {"OutputIgnoredWhenTheWordIsUnknown", {}, "xyzzy>notes", 1, kAll,
       [](const Text&) { return Result{search::kQueryNoResult, 1, kAll, {}, {}, "notes"}; }},
      {"StartReferenceOnly", {}, "[MAT 5] love", 1, kAll,
       [](const Text& t) {
         const int first = t.chapter_first("MAT", 5);
         return Result{search::kQueryResult, first, kAll, within(love(t), first, kAll), {"love"}, ""};
       }},
      {"BlanksBeforeTheRangeAreSkipped", {}, "  [MAT 5] love", 1, kAll,
       [](const Text& t) {
         const int first = t.chapter_first("MAT", 5);
         return Result{search::kQueryResult, first, kAll, within(love(t), first, kAll), {"love"}, ""};
       }},
      {"StartAndEndReference", {}, "[MAT 5-MAT 7] love", 1, kAll,
       [](const Text& t) {
         const int first = t.chapter_first("MAT", 5);
         const int last = t.chapter_last("MAT", 7);
         return Result{search::kQueryResult, first, last, within(love(t), first, last), {"love"}, ""};
       }},
      {"StarAloneIsAnEmptyWord", {}, "*", 1, kAll,
       [](const Text&) { return Result{search::kQueryResult, 1, kAll, every_verse(1, kAll), {}, ""}; }},
      {"RangeAloneGivesEveryVerseOfIt", {}, "[MAT 5-MAT 7]", 1, kAll,
       [](const Text& t) {
         const int first = t.chapter_first("MAT", 5);
         const int last = t.chapter_last("MAT", 7);
         return Result{search::kQueryResult, first, last, every_verse(first, last), {}, ""};
       }},
      {"ReferenceBeginningWithABlankIsRefused", {}, "[ MAT 5] love", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"UnclosedRangeSwallowsTheWord", {}, "[MAT 5 love", 1, kAll,
       [](const Text& t) {
         // With no closing bracket the reference runs to the end of the line. Its chapter is still
         // read as 5, but no word remains, so the expected result is the complete range from verse
         // 91 on and an empty highlight list.
         const int first = t.chapter_first("MAT", 5);
         return Result{search::kQueryResult, first, kAll, every_verse(first, kAll), {}, ""};
       }},
      {"PlusEndsAReference", {"love"}, "[MAT 5+ love", 1, kAll,
       [](const Text& t) {
         // The + both closes the reference and acts as the operator, so the line narrows the
         // earlier love result by love again. That explains the highlight list holding the word
         // twice, while the verses are simply those of love from MAT 5 on.
         const int first = t.chapter_first("MAT", 5);
         return Result{search::kQueryResult, first, kAll, within(love(t), first, kAll),
                       {"love", "love"}, ""};
       }},
      {"BackwardRangeIsEmptyButAResult", {}, "[JOH 1-MAT 1] love", 1, kAll,
       [](const Text& t) {
         // The ends are kept as typed, not swapped. John begins behind the end of Matthew 1, so no
         // verse can lie between them, yet the word is known and highlighted and the outcome is a
         // result.
         return Result{search::kQueryResult, t.chapter_first("JOH", 1), t.chapter_last("MAT", 1), {},
                       {"love"}, ""};
       }},
      {"NarrowingKeepsVersesOfBothWords", {"love"}, "+ world", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, both(love(t), t.with_word("world")),
                       {"love", "world"}, ""};
       }},
      {"NarrowingChainWithAPrefix", {"love", "+ world"}, "+ light*", 1, kAll,
       [](const Text& t) {
         // Each line of the chain narrows what the one before it left, and highlights pile up in
         // the order typed: love, world, then the words beginning with light in dictionary order.
         const Words light = t.dictionary_words_with_prefix("light");
         return Result{search::kQueryResult, 1, kAll,
                       both(both(love(t), t.with_word("world")), t.with_any_of(light)),
                       joined({"love", "world"}, light), ""};
       }},
      {"PlusAloneShowsThePreviousResultAgain", {"love"}, "+", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"PlusAloneKeepsOnlyTheSettingsRange", {"love"}, "+", 1072, 1749,
       [](const Text& t) {
         // An empty word stands for the entire range, so a lone + intersects the previous result
         // with the range: the love verses outside 1072 to 1749 drop out and no highlight is
         // added.
         return Result{search::kQueryResult, 1072, 1749, within(love(t), 1072, 1749), {"love"}, ""};
       }},
      {"RangeThenPlusNarrowsToTheRange", {"love"}, "[MAT 1-MAT 28] +", 1, kAll,
       [](const Text& t) {
         const int last = t.chapter_last("MAT", 28);
         return Result{search::kQueryResult, 1, last, within(love(t), 1, last), {"love"}, ""};
       }},
      {"FirstQueryWithPlusIsEmpty", {}, "+ love", 1, kAll,
       [](const Text&) { return Result{search::kQueryResult, 1, kAll, {}, {"love"}, ""}; }},
      {"NarrowingByAnUnknownWordEmptiesTheResult", {"love"}, "+ xyzzy", 1, kAll,
       [](const Text&) { return Result{search::kQueryNoResult, 1, kAll, {}, {"love"}, ""}; }},
      {"NarrowingAfterAnEmptyResultStaysEmpty", {"love", "+ xyzzy"}, "+ love", 1, kAll,
       [](const Text&) { return Result{search::kQueryResult, 1, kAll, {}, {"love", "love"}, ""}; }},
      {"RangeAfterPlusBecomesTheWord", {"love"}, "+[MAT 5] love", 1, kAll,
       [](const Text&) { return Result{search::kQueryNoResult, 1, kAll, {}, {"love"}, ""}; }},
      {"HighlightsBeyond99AreNotCounted", {"a*"}, "+ love", 1, kAll,
       [](const Text& t) {
         // The earlier a* has already filled the highlight list with 99 words, so love finds no
         // place in it and is not expected there. The verses are still narrowed by love: a full
         // list limits the marking, not the search.
         const Words a = t.dictionary_words_with_prefix("a");
         return Result{search::kQueryResult, 1, kAll, both(t.with_any_of(a), love(t)), first_of(a, 99), ""};
       }},
      {"OnlyTheFirstWordCounts", {}, "love one another", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"SettingsRangeLimitsTheQuery", {}, "love", 91, 233,
       [](const Text& t) { return Result{search::kQueryResult, 91, 233, within(love(t), 91, 233), {"love"}, ""}; }},
      {"TypedEndReplacesOnlyThatEnd", {}, "[-JOH 3] love", 1750, kAll,
       [](const Text& t) {
         const int last = t.chapter_last("JOH", 3);
         return Result{search::kQueryResult, 1750, last, within(love(t), 1750, last), {"love"}, ""};
       }},
      {"DamagedSettingsRangeIsKeptButNeverOverreached", {}, "love", -5, 9000,
       [](const Text& t) { return Result{search::kQueryResult, -5, 9000, love(t), {"love"}, ""}; }},
      {"DamagedSettingsRangeBelowTheFirstVerse", {}, "  ", 3000, 0,
       [](const Text&) { return Result{search::kQueryResult, 3000, 0, {}, {}, ""}; }},

      // Phrases: a word that begins with " runs to the closing quote.
      {"PhraseOfThreeWords", {"love"}, "\"kingdom of heaven\"", 1, kAll,
       [](const Text& t) {
         // A phrase of several words leaves the highlight list empty and counts as one kept
         // phrase. The earlier love line must also leave no trace, since a line without an
         // operator begins anew.
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"kingdom", "of", "heaven"}), {}, "", 1};
       }},
      {"PhraseCaseDoesNotMatter", {}, "\"Kingdom OF heaven\"", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"kingdom", "of", "heaven"}), {}, "", 1};
       }},
      {"PhraseTwiceInAVerse", {}, "\"love one another\"", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"love", "one", "another"}), {}, "", 1};
       }},
      {"PhraseAcrossAComma", {}, "\"neighbour and hate\"", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"neighbour", "and", "hate"}), {}, "", 1};
       }},
      {"PhraseTypedWithItsComma", {}, "\"thy neighbour, and\"", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"thy", "neighbour", "and"}), {}, "", 1};
       }},
      {"PhraseAcrossCommasAndACapital", {}, "\"verily verily i say\"", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"verily", "verily", "i", "say"}), {}, "", 1};
       }},
      {"PhraseWithAPrefixWord", {}, "\"lov* one another\"", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"lov*", "one", "another"}), {}, "", 1};
       }},
      {"PhraseEndingInAPrefixTakesThePossessive", {}, "\"kingdom of heaven*\"", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"kingdom", "of", "heaven*"}), {}, "", 1};
       }},
      {"PhraseAtTheEndOfAVerse", {}, "\"let him hear\"", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"let", "him", "hear"}), {}, "", 1};
       }},
      {"PhraseThatIsAWholeVerse", {}, "\"jesus wept\"", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"jesus", "wept"}), {}, "", 1};
       }},
      {"PhraseInNoVerse", {}, "\"heaven of kingdom\"", 1, kAll,
       [](const Text&) { return Result{search::kQueryResult, 1, kAll, {}, {}, "", 1}; }},
      {"PhraseWithAnUnknownWordFindsNothingAtOnce", {"love"}, "\"kingdom of xyzzy\"", 1, kAll,
       [](const Text&) { return Result{search::kQueryNoResult, 1, kAll, {}, {}, "", 0}; }},
      {"PhraseWithoutItsClosingQuote", {}, "\"kingdom of heaven", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"kingdom", "of", "heaven"}), {}, "", 1};
       }},
      {"PhraseInARange", {}, "[MAT 5-MAT 7] \"kingdom of heaven\"", 1, kAll,
       [](const Text& t) {
         const int first = t.chapter_first("MAT", 5);
         const int last = t.chapter_last("MAT", 7);
         // The phrase is looked for in the whole text first and cut to the range afterwards. This
         // gives the same verses as searching the range alone, because a phrase lies within one
         // verse.
         return Result{search::kQueryResult, first, last,
                       within(t.with_phrase({"kingdom", "of", "heaven"}), first, last), {}, "", 1};
       }},
      {"PhraseThenOutput", {}, "\"kingdom of heaven\">kingdom.txt", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryOutput, 1, kAll, t.with_phrase({"kingdom", "of", "heaven"}), {},
                       "kingdom.txt", 1};
       }},
      // After the closing quote blanks are skipped, as after *; after a plain word they are not.
      {"OutputAfterBlanksBehindThePhrase", {}, "\"love one another\" >a4.txt", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryOutput, 1, kAll, t.with_phrase({"love", "one", "another"}), {}, "a4.txt", 1};
       }},
      {"OutputAfterManyBlanksBehindThePhrase", {}, "\"kingdom of heaven\"    >kingdom.txt more", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryOutput, 1, kAll, t.with_phrase({"kingdom", "of", "heaven"}), {},
                       "kingdom.txt", 1};
       }},
      {"BlankAfterTheMarkBehindThePhraseMeansTheCurrentFile", {}, "\"kingdom of heaven\" > kingdom.txt", 1,
       kAll,
       [](const Text& t) {
         // The name ends at the first blank, and here the blank comes right behind the mark, so
         // the name is empty. The outcome is still kQueryOutput, which sets this apart from a line
         // on which the mark was not seen at all.
         return Result{search::kQueryOutput, 1, kAll, t.with_phrase({"kingdom", "of", "heaven"}), {}, "", 1};
       }},
      {"OutputAfterABlankBehindAOneWordPhrase", {}, "\"Love\" >notes", 1, kAll,
       [](const Text& t) { return Result{search::kQueryOutput, 1, kAll, love(t), {"love"}, "notes"}; }},
      {"OutputAfterABlankBehindAPrefixPhrase", {}, "\"lov* one another\" >notes", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryOutput, 1, kAll, t.with_phrase({"lov*", "one", "another"}), {}, "notes", 1};
       }},
      {"AWordBehindThePhraseHidesTheMark", {}, "\"kingdom of heaven\" and >kingdom.txt", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, t.with_phrase({"kingdom", "of", "heaven"}), {}, "", 1};
       }},
      // Without its closing quote the phrase runs to the end of the line, > and all.
      {"AMarkInsideAnOpenPhraseIsPartOfIt", {}, "\"kingdom of heaven >kingdom.txt", 1, kAll,
       [](const Text&) { return Result{search::kQueryNoResult, 1, kAll, {}, {}, ""}; }},
      {"TextRightBehindTheClosingQuoteHidesTheMark", {}, "\"love\"x >notes", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"OneWordPhraseIsTheWord", {}, "\"Love\"", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"OneWordPhraseWithAPrefixIsThePrefix", {}, " \" lov* \">notes", 1, kAll,
       [](const Text& t) {
         // Blanks inside the quotes do not count, so one pattern word is left and the line behaves
         // like lov*: the matching words go to the highlight list and no phrase is kept.
         const Words words = t.dictionary_words_with_prefix("lov");
         return Result{search::kQueryOutput, 1, kAll, t.with_any_of(words), words, "notes"};
       }},
      {"EmptyPhraseFindsNothing", {"love"}, "\"\"", 1, kAll,
       [](const Text&) { return Result{search::kQueryNoResult, 1, kAll, {}, {}, ""}; }},
      {"PhraseNarrowsAndAddsItsMarks", {"child*"}, "+ \"kingdom of heaven\"", 1, kAll,
       [](const Text& t) {
         // Both kinds of marking live side by side in a chain: the words of child* stay in the
         // highlight list, while the phrase adds nothing to it and raises the phrase count to 1.
         const Words child = t.dictionary_words_with_prefix("child");
         return Result{search::kQueryResult, 1, kAll,
                       both(t.with_any_of(child), t.with_phrase({"kingdom", "of", "heaven"})), child, "", 1};
       }},
      {"PhrasesOfAChainAreKept", {"\"kingdom of heaven\""}, "/ \"kingdom of god\"", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll,
                       either(t.with_phrase({"kingdom", "of", "heaven"}), t.with_phrase({"kingdom", "of", "god"})),
                       {}, "", 2};
       }},
      {"QueryWithoutOperatorForgetsThePhrases", {"\"kingdom of heaven\"", "/ \"kingdom of god\""}, "love", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, "", 0}; }},
      {"UnknownWordForgetsThePhrasesToo", {"\"kingdom of heaven\""}, "xyzzy", 1, kAll,
       [](const Text&) { return Result{search::kQueryNoResult, 1, kAll, {}, {}, "", 0}; }},

      // - and / stand where + stands.
      {"ExclusionDropsTheVersesOfTheWord", {"love"}, "- world", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, without(love(t), t.with_word("world")), {"love"}, ""}; }},
      {"ExclusionWithoutBlank", {"love"}, "-world", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, without(love(t), t.with_word("world")), {"love"}, ""}; }},
      {"AlternativeAddsTheVersesAndMarksOfTheWord", {"love"}, "/ hate", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, either(love(t), t.with_word("hate")), {"love", "hate"}, ""};
       }},
      {"AlternativeWithoutBlank", {"love"}, "/hate", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryResult, 1, kAll, either(love(t), t.with_word("hate")), {"love", "hate"}, ""};
       }},
      {"ExcludedPrefixWordsAreNotMarked", {"love"}, "- lov*", 1, kAll,
       [](const Text&) { return Result{search::kQueryResult, 1, kAll, {}, {"love"}, ""}; }},
      {"AlternativePrefixMarksEveryEntry", {"hate"}, "/ lov*", 1, kAll,
       [](const Text& t) {
         const Words words = t.dictionary_words_with_prefix("lov");
         // hate comes first although it was not typed last in dictionary order with the others:
         // the list keeps the words of the earlier line in front and appends the new ones.
         return Result{search::kQueryResult, 1, kAll, either(t.with_word("hate"), t.with_any_of(words)),
                       joined({"hate"}, words), ""};
       }},
      {"FirstQueryWithExclusionIsEmpty", {}, "- love", 1, kAll,
       [](const Text&) { return Result{search::kQueryResult, 1, kAll, {}, {}, ""}; }},
      {"FirstQueryWithAlternativeIsTheWord", {}, "/ love", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"ExcludingAnUnknownWordKeepsTheResult", {"love"}, "- xyzzy", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"AddingAnUnknownWordKeepsTheResult", {"love"}, "/ xyzzy", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"ExcludingAnUnknownWordKeepsEvenAResultOutsideTheRange", {"love"}, "- xyzzy", 1072, 1749,
       [](const Text& t) { return Result{search::kQueryResult, 1072, 1749, love(t), {"love"}, ""}; }},
      {"ExcludingAnUnknownPhraseKeepsTheResult", {"love"}, "- \"love xyzzy\"", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"RangeThenExclusionWithoutWordDropsTheRange", {"love"}, "[MAT 1-MAT 28] -", 1, kAll,
       [](const Text& t) {
         const int last = t.chapter_last("MAT", 28);
         // Without a word, - takes away the entire range. Matthew begins at verse 1, so removing 1
         // to last leaves the love verses from last + 1 on. The typed range still becomes the
         // current range although the result lies wholly outside it.
         return Result{search::kQueryResult, 1, last, within(love(t), last + 1, kAll), {"love"}, ""};
       }},
      {"RangeThenAlternativeWithoutWordAddsTheRange", {"love"}, "[MAR-MAR] /", 1, kAll,
       [](const Text& t) {
         // A book name alone covers the whole book, from the first verse of chapter 1 to the last
         // verse of chapter 16 here. The empty word then adds each verse of it, whether it
         // contains love or not.
         const int first = t.chapter_first("MAR", 1);
         const int last = t.chapter_last("MAR", 16);
         return Result{search::kQueryResult, first, last, either(love(t), every_verse(first, last)), {"love"}, ""};
       }},
      {"ExclusionAloneDropsTheSettingsRange", {"love"}, "-", 1072, 1749,
       [](const Text& t) {
         return Result{search::kQueryResult, 1072, 1749, without(love(t), every_verse(1072, 1749)), {"love"}, ""};
       }},
      {"ExclusionWithinARange", {"heaven"}, "[MAT 5-MAT 7] - heaven", 1, kAll,
       [](const Text& t) {
         const Verses heaven = t.with_word("heaven");
         const int first = t.chapter_first("MAT", 5);
         const int last = t.chapter_last("MAT", 7);
         // The range limits what is taken away, not what is kept: only the heaven verses of MAT 5
         // to 7 go, and those elsewhere stay. The highlight comes from the earlier line, as an
         // excluded word adds none.
         return Result{search::kQueryResult, first, last, without(heaven, within(heaven, first, last)), {"heaven"}, ""};
       }},
      {"ExclusionThenOutput", {"love"}, "- world>out.txt", 1, kAll,
       [](const Text& t) {
         return Result{search::kQueryOutput, 1, kAll, without(love(t), t.with_word("world")), {"love"}, "out.txt"};
       }},
      {"OutputAfterAnUnknownAlternative", {"love"}, "/ xyzzy>out.txt", 1, kAll,
       [](const Text& t) { return Result{search::kQueryOutput, 1, kAll, love(t), {"love"}, "out.txt"}; }},
      {"ExcludingAPhrase", {"love"}, "- \"love one another\"", 1, kAll,
       [](const Text& t) {
         // An excluded phrase is used for the search but not kept for marking, so the count stays
         // 0. Verses with love outside the phrase remain.
         return Result{search::kQueryResult, 1, kAll, without(love(t), t.with_phrase({"love", "one", "another"})),
                       {"love"}, "", 0};
       }},
      {"ChainMixesTheOperators", {"love", "/ hate", "- world"}, "[LUK-JOH] +", 1, kAll,
       [](const Text& t) {
         // Operators apply strictly in the order typed: love, then hate added, then world removed.
         // The line under test finally cuts this to Luke and John. Its last end is the end of the
         // text, because John is the last book, and world leaves no highlight.
         const Verses chain = without(either(love(t), t.with_word("hate")), t.with_word("world"));
         const int first = t.chapter_first("LUK", 1);
         return Result{search::kQueryResult, first, kAll, within(chain, first, kAll), {"love", "hate"}, ""};
       }},
      {"OneOperatorOnly", {"love"}, "- - world", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"RangeAfterExclusionBecomesTheWord", {"love"}, "-[MAT 5] love", 1, kAll,
       [](const Text& t) { return Result{search::kQueryResult, 1, kAll, love(t), {"love"}, ""}; }},
      {"ExclusionAfterAnEmptyResultStaysEmpty", {"love", "+ xyzzy"}, "- world", 1, kAll,
       [](const Text&) { return Result{search::kQueryResult, 1, kAll, {}, {"love"}, ""}; }},
  };
  return cases;
}

// The files are opened once for the suite, not per case. State is cleared at the start of the test
// body rather than afterwards, so a case does not depend on what ran before it.
class QueryLine : public ::testing::TestWithParam<QueryCase> {
 protected:
  static void SetUpTestSuite() { test_support::open_data_files(); }
};

TEST_P(QueryLine, GivesTheResultTheTextHolds) {
  const QueryCase& c = GetParam();
  reset_search_state();
  std::string name;
  // The earlier lines run over the whole text even if the case has a narrower settings range.
  // Their outcomes are not checked, since some are meant to find nothing, and their output names
  // are overwritten by the line under test.
  for (const std::string& earlier : c.earlier) run_line(earlier.c_str(), 1, kAll, name);

  Result got;
  // Everything below reads the program's shared state, so it has to be collected after this call
  // and before another line is run.
  got.outcome = run_line(c.line, c.settings_first, c.settings_last, got.output_name);
  got.range_first = search::current_range.first;
  got.range_last = search::current_range.last;
  got.verses = current_verses();
  got.highlights = highlighted_words();
  got.phrases = store::stored_phrase_count();

  const Result want = c.expected(Text::get());
  EXPECT_EQ(got.outcome, want.outcome);
  EXPECT_EQ(got.range_first, want.range_first);
  EXPECT_EQ(got.range_last, want.range_last);
  EXPECT_EQ(got.verses.size(), want.verses.size());
  // front() on an empty vector is undefined, hence the check on both sides. Size and first verse
  // only make a failure easier to read; the comparison of the full lists below decides.
  if (!want.verses.empty() && !got.verses.empty()) {
    EXPECT_EQ(got.verses.front(), want.verses.front());
  }
  EXPECT_EQ(got.verses, want.verses);
  EXPECT_EQ(got.highlights, want.highlights);
  EXPECT_EQ(got.output_name, want.output_name);
  EXPECT_EQ(got.phrases, want.phrases);
}

// The case's name becomes part of the test's name. gtest accepts only letters, digits and
// underscores there and wants each name once, so a new row needs a name of its own in that form.
INSTANTIATE_TEST_SUITE_P(Table, QueryLine, ::testing::ValuesIn(query_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A chapter or verse number past 255 means what one just past the end of its book or
// chapter means, however many digits it has; up to 255 nothing changes.
TEST(QueryRange, NumbersPastTheEndClampToTheLastVerse) {
  test_support::open_data_files();
  struct Case {
    const char* line;
    const char* first;   // the range they stand for, from the text
    const char* last;
  };
  // A number wrapped to eight bits would land on a real place: 261 would read as chapter 5, and
  // 272 as verse 16. The rows would then find the wrong verses. The row from LUK 1:80 to MAR 16:20
  // clamps at both ends and comes out backward, so it expects no verses. Leading zeros do not
  // change a number.
  const Case cases[] = {
      {"[MAT 5:1-MAT 5:9999] love", "MAT 5:1", "MAT 5:48"},
      {"[MAT 261-MAT 261] love", "MAT 28:20", "MAT 28:20"},
      {"[JOH 3:272-JOH 3:272] love", "JOH 3:36", "JOH 3:36"},
      {"[MAT 5:256-MAT 256:1] love", "MAT 5:48", "MAT 28:20"},
      {"[LUK 1:1000000-MAR 65536:3] love", "LUK 1:80", "MAR 16:20"},
      {"[JOH 21:00000000026-JOH 99999999] love", "JOH 21:25", "JOH 21:25"},
      {"[MAT 5:255-MAT 255] love", "MAT 5:48", "MAT 28:20"},
      {"[MAT 5:0-MAT 5:0] love", "MAT 5:1", "MAT 5:48"},   // 0 is still a missing number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    reset_search_state();
    std::string name;
    run_line(c.line, 1, kAll, name);
    const int first = test_support::verse_of(c.first);
    const int last = test_support::verse_of(c.last);
    EXPECT_EQ(search::current_range.first, first);
    EXPECT_EQ(search::current_range.last, last);
    // Goes through the clamped ends taken from the text, so it tests the verses found as well as
    // the stored range. A backward row compares two empty lists.
    EXPECT_EQ(current_verses(), within(love(Text::get()), first, last));
  }
  // The line of the report: the love verses of Matthew 5, not none.
  reset_search_state();
  std::string name;
  run_line("[MAT 5:1-MAT 5:9999] love", 1, kAll, name);
  // Equality alone could be met by two empty lists, so this asks for at least one verse.
  EXPECT_FALSE(current_verses().empty());
}

// A chain keeps every phrase up to its bound for marking; the line that would go past it
// is refused and changes nothing, while a phrase already kept may come again.
TEST(QueryPhraseChain, PastTheBoundIsRefusedAndChangesNothing) {
  test_support::open_data_files();
  reset_search_state();
  // One line more than the store has room for. The last line starts with an operator and a blank,
  // which is why substr(2) further down yields the bare phrase.
  const std::vector<std::string> lines = test_support::phrase_chain(store::kStoredPhrases + 1);
  std::string name;
  for (int i = 0; i < store::kStoredPhrases; ++i) {
    // Only a refusal counts as failure here; whether a line finds verses does not matter, as the
    // aim is to fill the store. The count after the loop shows that each line brought a phrase of
    // its own.
    ASSERT_NE(run_line(lines[static_cast<std::size_t>(i)].c_str(), 1, kAll, name),
              search::kQueryTooManyPhrases) << lines[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(store::stored_phrase_count(), store::kStoredPhrases);
  // Adds a highlight and narrows the result without needing room for a phrase. The verses and
  // words saved next are what the refused line must leave untouched; they must not be empty, or a
  // cleared result would look unchanged.
  run_line("+ jesus", 1, kAll, name);
  const Verses verses = current_verses();
  const Words words = highlighted_words();
  ASSERT_FALSE(verses.empty());

  // The range typed in front makes the test stricter: had the refused line got as far as storing
  // its range, the ends would no longer be 1 and kAll.
  EXPECT_EQ(run_line(("[MAT 5-MAT 7] " + lines.back()).c_str(), 1, kAll, name),
            search::kQueryTooManyPhrases);
  EXPECT_EQ(current_verses(), verses);
  EXPECT_EQ(highlighted_words(), words);
  EXPECT_EQ(search::current_range.first, 1);
  EXPECT_EQ(search::current_range.last, kAll);
  EXPECT_EQ(store::stored_phrase_count(), store::kStoredPhrases);

  // Not marked, so not kept: an exclusion and a word still run.
  EXPECT_EQ(run_line(("- " + lines.back().substr(2)).c_str(), 1, kAll, name), search::kQueryResult);
  EXPECT_EQ(run_line("/ wept", 1, kAll, name), search::kQueryResult);
  // This phrase was stored by the loop above, so repeating it takes no new place and the line is
  // accepted although the store is full.
  EXPECT_EQ(run_line(lines[3].c_str(), 1, kAll, name), search::kQueryResult);
  // A line without an operator starts a new chain.
  EXPECT_EQ(run_line(lines.back().substr(2).c_str(), 1, kAll, name), search::kQueryResult);
  // The full store is emptied before the new phrase is entered, so the very phrase refused before
  // now fits and is the only one left.
  EXPECT_EQ(store::stored_phrase_count(), 1);
}

// The expectations above lean on the text model; these are the facts it must agree with.
TEST(QueryTextModel, AgreesWithTheKnownWordFamilies) {
  const Text& t = Text::get();
  // Compares the order as well as the words, since the highlight expectations for lov* and love*
  // depend on both.
  EXPECT_EQ(t.dictionary_words_with_prefix("lov"),
            (Words{"love", "loved", "lovedst", "lovest", "loveth"}));
  EXPECT_EQ(t.dictionary_words_with_prefix("light").size(), 9u);
  // Both cases about the limit of 99 highlights rest on this: with fewer words the list would not
  // fill up, and they would pass without reaching the limit.
  EXPECT_GT(t.dictionary_words_with_prefix("a").size(), 99u);
  EXPECT_EQ(t.chapter_first("MAT", 5), 91);
  // 91 to 138 makes 48 verses, in line with MAT 5:48 being the last verse of the chapter in the
  // range cases.
  EXPECT_EQ(t.chapter_last("MAT", 5), 138);
  // The narrowing cases intersect these two words; with no verse in common they would compare
  // empty lists only.
  EXPECT_FALSE(both(t.with_word("love"), t.with_word("world")).empty());
}

// The phrase cases above are only worth their names if the text really is like that.
TEST(QueryTextModel, HoldsThePhrasesTheCasesNeed) {
  const Text& t = Text::get();
  const auto& lines = test_support::verse_lines();
  const int twice = test_support::verse_of("JOH 13:34");
  // Two occurrences in one verse are what the case PhraseTwiceInAVerse needs, in order to show
  // that the verse is still listed once.
  EXPECT_EQ(t.occurrences({"love", "one", "another"}, twice), 2);
  const int comma = test_support::verse_of("MAT 5:43");
  EXPECT_NE(lines[static_cast<std::size_t>(comma)].text.find("neighbour, and hate"), std::string::npos);
  // The phrase stands in this one verse only, and there with a comma inside it, so a search that
  // stopped at punctuation would find nothing at all.
  EXPECT_EQ(t.with_phrase({"neighbour", "and", "hate"}), Verses{comma});
  const Verses hear = t.with_phrase({"let", "him", "hear"});
  ASSERT_FALSE(hear.empty());
  for (int v : hear) {
    const Words& words = t.words_of_verse(v);
    // Stepping back three words from the end is valid because with_phrase has already matched
    // three words in this verse. Each verse found must end with the phrase, or the case would not
    // test the end of a verse.
    EXPECT_EQ(Words(words.end() - 3, words.end()), (Words{"let", "him", "hear"})) << v;
  }
  EXPECT_EQ(t.with_phrase({"jesus", "wept"}), Verses{test_support::verse_of("JOH 11:35")});
  // The words themselves are known to the text and only their order is not. That is the difference
  // between PhraseInNoVerse, a result without verses, and a phrase with an unknown word, which
  // gives no result.
  EXPECT_TRUE(t.with_phrase({"heaven", "of", "kingdom"}).empty());
  EXPECT_FALSE(t.with_word("heaven").empty());
  // heaven's is a word of its own: the prefix phrase finds more.
  EXPECT_GT(t.with_phrase({"kingdom", "of", "heaven*"}).size(), t.with_phrase({"kingdom", "of", "heaven"}).size());
  EXPECT_GT(t.with_phrase({"lov*", "one", "another"}).size(), 0u);
  EXPECT_FALSE(t.with_phrase({"verily", "verily", "i", "say"}).empty());
}

// length is that of the whole token in the text, even when the copy is cut, while copied is what
// must stand in the buffer after cutting. capacity includes the place of the terminator.
struct TokenCase {
  const char* text;
  const char* delimiters;
  std::size_t capacity;
  int length;
  const char* copied;
};

TEST(TakeToken, CopiesUpToTheFirstDelimiter) {
  const TokenCase cases[] = {
      {"MAT 5-MAT 7] love", "]+>-", 20, 5, "MAT 5"},
      {"MAT 7] love", "]+>", 20, 5, "MAT 7"},
      {"love*>x", "*> ", 20, 4, "love"},
      {"notes and", " ", 20, 5, "notes"},
      {"", " ", 20, 0, ""},
      {" word", " ", 20, 0, ""},
      {"everything", "]", 20, 10, "everything"},
      {"longer than room", "]", 5, 16, "long"},   // cut to the buffer, length still told
  };
  for (const TokenCase& c : cases) {
    std::array<char, 20> out;
    // Filling the buffer beforehand makes a forgotten terminator visible: the comparison of the
    // strings would run into the # characters. This matters most for the rows whose token is
    // empty.
    out.fill('#');
    // In the last row the capacity of 5 leaves room for "long" and the terminator, yet 16 is
    // returned, the length of all of "longer than room". A caller can thus tell that a token was
    // cut. Without any delimiter in the text the token runs to its end, as with "everything" and
    // 10.
    EXPECT_EQ(search::take_token(c.text, out.data(), c.delimiters, c.capacity), c.length) << c.text;
    EXPECT_STREQ(out.data(), c.copied) << c.text;
  }
}

// Lines longer than any buffer (the editor never delivers them, other callers might):
// nothing may be written past a buffer, which the sanitizer build would catch.
TEST(QueryLineSafety, OverlongLinesStayInTheirBuffers) {
  test_support::open_data_files();
  const std::string long_word(300, 'a');
  // Each row overfills a different part of the line: both references, a prefix word, the output
  // name, a reference padded with blanks together with the text behind it, and a word after an
  // operator.
  const std::string lines[] = {
      "[" + long_word + "-" + long_word + "] love",
      long_word + "*",
      "love>" + long_word,
      "[MAT 5-" + std::string(200, ' ') + "MAT 7]" + long_word,
      "+ " + long_word,
  };
  for (const std::string& line : lines) {
    reset_search_state();
    std::array<char, search::kQueryLineSize> name{};
    const int outcome = search::evaluate_query(line.c_str(), 1, kAll, name);
    EXPECT_GE(outcome, search::kQueryNoResult) << line;
    // A length below the buffer size means that a terminator lies inside it. The output row shows
    // this best, as its name alone is 300 characters long and has to be cut to fit.
    EXPECT_LT(strnlen(name.data(), name.size()), name.size()) << line;
  }
}

}  // namespace
