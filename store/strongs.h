// Strong's numbers over the words of the text: reading a query's number, which numbers
// the decoder marks, the tagged runs of a verse, and the lexicon entries.
#pragma once

#include <cstdint>

#include "store/tables/strongs_tables.h"

namespace store {

// True when word is a Strong's number as a query writes it: G or g and digits only
// (G25, g25, G0025). number is its value, 0 when it is past every number, which tags no
// word. No Dictionary word holds a digit, so no word is read as a number.
bool read_strongs_number(const char* word, int& number);

// The numbers a prefix of digits stands for (G2*, G02*), as ranges first..last within
// 1..kStrongsNumbers - 1, in ascending order. Digits without a leading zero begin numbers
// of any length: "2" is 2, 20-29, 200-299 and 2000-2999. Digits with one are the first of
// the four that a number has when written with leading zeros, as G0025 writes 25: "02"
// is 200-299, "0" is 1-999, "0025" is 25, "00251" none. Returns how many ranges (0: none,
// as for digits past every number).
struct NumberRange {
  int first;
  int last;
};
inline constexpr int kPrefixRanges = 4;   // one for each length a number has (G1..G5624)
int strongs_prefix_ranges(const char* digits, int length, NumberRange* ranges);

// The numbers of the current query chain whose words the decoder marks.
void clear_strongs_marks();
void add_strongs_mark(int number);   // 1..kStrongsNumbers - 1; others are not kept
bool strongs_marks_stored();
bool is_strongs_marked(int number);

// ids: the WordIds of verse's tokens in order (punctuation included, ids 1..8), as the
// decoder reads them; sets marked[i] = 1 for every word token that a marked number tags.
// Leaves other entries alone. kinds: the tokens' speech kinds (store/speech.h), which a
// number marked only in the words of Jesus needs; without them it marks nothing.
void mark_strongs_tokens(int verse, const std::uint16_t* ids, int count, std::uint8_t* marked,
                         const std::uint8_t* kinds = nullptr);

// One tagged run of a verse: its words, counted from 0 among the verse's words (not its
// punctuation), and its number.
struct StrongsRun {
  int first_word;
  int last_word;   // inclusive
  int number;
};
// A verse has no more runs than words, and no verse of the text has 100 words (the
// longest has 62).
inline constexpr int kVerseRuns = 100;
// The runs of verse in order, at most capacity of them; returns how many.
int verse_strongs_runs(int verse, StrongsRun* runs, int capacity);
// How many words verse has, as the tagging counts them.
int verse_word_total(int verse);

// One tagged run as a range of the verse's text: text[start, end), and its number.
struct TextRange {
  int start;
  int end;
  int number;
};
// The runs of verse as ranges of text, its text as decoded without marks (length bytes),
// at most capacity of them; returns how many. The words of a decoded verse are its word
// tokens one for one, so a run's words are found by counting words.
int tagged_text_ranges(int verse, const char* text, int length, TextRange* ranges, int capacity);

// The lexicon entry of number, nullptr when the lexicon has none.
const LexiconEntry* find_lexicon_entry(int number);
inline const char* lexicon_field(const LexiconEntry& entry, LexiconField field) {
  return &lexicon_text[entry.field[static_cast<std::size_t>(field)]];
}

// How many verses number stands in (0 outside 1..kStrongsNumbers - 1).
int strongs_verse_count(int number);

}  // namespace store
