// The speech layer over the words of the text: which words are the words of Jesus and
// which the translators supplied, as tokens and as ranges of a verse's text, and which
// marks of the current query chain stand only where his words are.
#pragma once

#include <cstdint>

#include "store/highlight.h"
#include "store/tables/speech_tables.h"

namespace store {

// kinds[i] = the kinds (kWordOfJesus, kSuppliedWord) of token i of verse, ids its WordIds
// in order as the decoder reads them; 0 for punctuation and past the verse's words.
void token_speech(int verse, const std::uint16_t* ids, int count, std::uint8_t* kinds);

// The kinds of verse's words in order, count of them; nullptr (count 0) in a text without
// the layer or for a verse that is none.
const std::uint8_t* verse_word_kinds(int verse, int& count);

// True when a word of verse is a word of Jesus.
bool jesus_speaks_in(int verse);

// One stretch of a verse's text: text[start, end).
struct TextSpan {
  int start;
  int end;
};
// The spans of text (verse's decoded text, with or without marks, length bytes) that hold
// words of kind, in order, at most capacity of them; returns how many. Words of Jesus
// side by side make one span with what stands between them, and it reaches over the
// punctuation after his last word and an opening parenthesis before his first, as a
// quotation does; supplied words make spans of their letters and the blanks between them.
// words_before: how many words of the verse come before text (a window of it).
int speech_text_spans(int verse, const char* text, int length, std::uint8_t kind, TextSpan* spans, int capacity,
                      int words_before = 0);
// How many words stand in text before position stop, counted as the spans count them: a
// run of letters and apostrophes that holds a letter ("don't", "'Go", "disciples'"); the
// apostrophes of a closing quotation mark alone ("wash.'") make no word.
int text_words_before(const char* text, int stop);
// No verse has more spans of a kind than words, and none has 100 words.
inline constexpr int kVerseSpans = 100;

// The marks of the chain limited to the words of Jesus. A word, Strong's number or phrase
// that a limited query line marks is marked only inside his words, unless a line of the
// chain marks it everywhere too.
void clear_speech_limits();
bool speech_limits_stored();
// Called before the word (or number) is added to the marks: limited or not, as the line;
// marked_before: the chain marks the number already.
void note_word_mark(int word_id, bool limited);
void note_number_mark(int number, bool limited, bool marked_before);
bool word_mark_limited(int word_id);
bool number_mark_limited(int number);
// For a limited phrase, whose flag the phrase store keeps.
void note_limited_phrase();

// Whether a word token of that kind is marked as a word of the chain.
inline bool word_marked(int word_id, std::uint8_t kind) {
  return is_highlighted(word_id) && ((kind & kWordOfJesus) != 0 || !word_mark_limited(word_id));
}

}  // namespace store
