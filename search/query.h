// The query line: J: (the words of Jesus), range, an operator (+, - or /), a word or
// "phrase", *, > file name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace search {

inline constexpr int kQueryLineSize = 56;   // 54 characters, terminator, spare

struct VerseRange {
  std::int16_t first;
  std::int16_t last;
};
// The result is search's own: current_set and saved_set (search/verse_set.h),
// current_range, and the marks asked for (the HighlightList, the phrases, the Strong's marks
// and the limits to the words of Jesus, which store/ keeps for the decoder). Only search/
// changes them: evaluate_query, and the requests below that the screen program and batch
// make instead of clearing sets and marks themselves.
extern const VerseRange& current_range;   // the range the next query is limited to

// No result and nothing marked, as at start.
void reset_result();
// The range the next query is limited to until a query names its own (the Settings' range,
// as loaded or as the range dialog changes it).
void set_current_range(int first, int last);
// Batch marks every word of a prefix; the screen program only the first 99.
void mark_every_word(bool every);
// The result becomes the verses that hold any of the words first..last (WordIds), or the
// verses of Strong's number, without marks; for the word lists and reports that count them.
void find_word_verses(int first, int last);
void find_number_verses(int number);

// Copies text from position up to the first delimiter (or the end) into destination,
// terminated; returns the length of that token, by which the caller advances. At most
// capacity - 1 characters are copied, so a token longer than destination is cut short
// (never the case for a query line, whose buffers hold the whole line).
int take_token(const char* text, char* destination, const char* delimiters,
               std::size_t capacity);

enum QueryOutcome {
  kQueryNoResult = 0,   // word not in the Dictionary: no page, redraw
  kQueryResult = 1,     // current_set holds the result (maybe empty): its page from verse 1
  kQueryOutput = 2,     // as kQueryResult, and the line asked for output to output_name
  // The line's phrase would be marked past the phrases a chain keeps: the line is refused
  // and nothing changes (current_range, current_set, marks and phrases stay as they were).
  kQueryTooManyPhrases = 3,
  // The line is limited to the words of Jesus (J:, or every line), and the current text
  // has them unmarked: refused, and nothing changes, as for kQueryTooManyPhrases.
  kQueryNoWordsOfJesus = 4,
};

// How far the last evaluate_query read its line, as positions in it: the word or the
// phrase (its quotes included) from word_begin to word_end, and end, where the scan
// stopped. What lies after end, blanks aside, is text the query language ignores.
struct QueryScan {
  int word_begin;
  int word_end;
  int end;
  bool quoted;   // the word is a "phrase"
  bool limited;  // a J: before the range or the operator limits the line
};
extern QueryScan last_query_scan;

// Evaluates line against the Settings range (settings_first..settings_last): sets
// current_range, current_set, the highlight list and the phrases kept for marking. The
// caller then has display/ start the page and redraw, or writes the result out. output_name receives
// the name after '>' (empty when a blank or the end follows it).
// Whether line has an operator (+, - or /), and so goes on with the result before it
// rather than starting a new chain. Changes nothing.
bool continues_chain(const char* line);

int evaluate_query(const char* line, int settings_first, int settings_last,
                   std::array<char, kQueryLineSize>& output_name);

// On: every line is limited to the words of Jesus, as if it began with "J:" (a hit only
// where its word, phrase or number stands inside his words, and marked only there).
void limit_queries_to_jesus(bool on);

}  // namespace search
