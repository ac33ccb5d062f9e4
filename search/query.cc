#include "search/query.h"

#include <cstring>

#include "search/phrase_query.h"
#include "search/speech_filter.h"
#include "search/strongs_index.h"
#include "search/verse_set.h"
#include "search/word_index.h"
#include "store/dictionary.h"
#include "store/highlight.h"
#include "store/phrase.h"
#include "store/reference.h"
#include "store/speech.h"
#include "store/strongs.h"
#include "store/text.h"

namespace search {

QueryScan last_query_scan{};

namespace {

VerseRange query_range{1, store::kVerseCount};   // current_range

bool every_line_limited = false;   // --jesus

// parse_reference reads positions 0..12 whether or not the text ends earlier.
constexpr int kReferenceScratch = 14;

// The scan of one line: a position that only ever moves forward over a terminated text.
struct Scan {
  const char* line;
  int at;
  char current() const { return line[at]; }
  void skip_blanks() {
    while (line[at] == ' ') ++at;
  }
};

void take_reference(Scan& scan, std::array<char, kQueryLineSize>& token, const char* delimiters,
                    int is_end, std::int16_t& end_of_range) {
  std::memset(token.data(), 0, kReferenceScratch);
  scan.at += take_token(scan.line + scan.at, token.data(), delimiters, token.size());
  const int verse = store::parse_reference(token.data(), is_end);
  if (verse != 0) end_of_range = static_cast<std::int16_t>(verse);
}

void scan_range(Scan& scan, std::array<char, kQueryLineSize>& token) {
  if (scan.current() != '[') return;
  ++scan.at;
  take_reference(scan, token, "]+>-", 0, query_range.first);
  if (scan.current() == '-') {
    ++scan.at;
    take_reference(scan, token, "]+>", 1, query_range.last);
  }
  if (scan.current() == ']') ++scan.at;
}

// "J:" where a range may stand limits the line to the words of Jesus. No Dictionary word
// holds a ':', so a line that began its word so found nothing before it had a meaning.
bool take_jesus_limit(Scan& scan) {
  const char c = scan.current();
  if ((c != 'J' && c != 'j') || scan.line[scan.at + 1] != ':') return false;
  scan.at += 2;
  scan.skip_blanks();
  return true;
}

// How the line's word marks and what its verses must hold: limited to his words or not,
// and the term the limit checks.
struct Marking {
  bool marks;     // the line's words are marked (not for '-')
  bool limited;   // only inside the words of Jesus
  SpeechTerm term;
};

// Marks the word as the line asks and adds its verses: a limited line takes them from the
// index of his words.
void mark_word(int id, Marking& marking) {
  if (marking.marks) {
    store::note_word_mark(id, marking.limited);
    store::add_highlight(id);
  }
  marking.term.add_word(id);
  if (marking.limited) {
    add_jesus_word_verses(id);
  } else {
    add_word_verses(id);
  }
}

void lower_case_letters(char* word) {
  for (; *word != '\0'; ++word) {
    if (*word >= 'A' && *word <= 'Z') *word = static_cast<char>(*word - 'A' + 'a');
  }
}

bool entry_begins_with(int id, const char* prefix, int length) {
  return store::word_length(id) >= length &&
         std::memcmp(store::word_text(id), prefix, static_cast<std::size_t>(length)) == 0;
}

// Adds every Dictionary entry that begins with prefix; returns how many there were.
// The Dictionary is sorted, so they stand side by side from the first entry >= prefix.
int add_prefix_words(const char* prefix, Marking& marking) {
  const int length = static_cast<int>(std::strlen(prefix));
  int id = store::find_word(prefix, 1);
  if (id < store::first_word_id()) id = store::first_word_id();
  int added = 0;
  for (; id <= store::last_word_id() && entry_begins_with(id, prefix, length); ++id) {
    mark_word(id, marking);
    ++added;
  }
  return added;
}

void mark_number(int number, Marking& marking) {
  if (marking.marks) {
    store::note_number_mark(number, marking.limited, store::is_strongs_marked(number));
    store::add_strongs_mark(number);
  }
  marking.term.add_number(number);
}

void add_number(int number, Marking& marking) {
  mark_number(number, marking);
  add_strongs_verses(number);
}

// Puts the verses of a Strong's number (or of every number its digits begin) into
// current_set; false when it tags no word, as for a word the Dictionary lacks. A prefix
// goes straight to the ranges of numbers it covers.
bool select_number_verses(const char* word, int number, bool prefix, Marking& marking) {
  if (!prefix) {
    if (store::strongs_verse_count(number) == 0) return false;
    add_number(number, marking);
    return true;
  }
  std::array<store::NumberRange, store::kPrefixRanges> ranges{};
  const int count = store::strongs_prefix_ranges(word + 1, static_cast<int>(std::strlen(word + 1)), ranges.data());
  bool any = false;
  for (int r = 0; r < count; ++r) {
    const store::NumberRange& range = ranges[static_cast<std::size_t>(r)];
    for (int n = range.first; n <= range.last; ++n) {
      if (store::strongs_verse_count(n) == 0) continue;
      mark_number(n, marking);
      any = true;
    }
    add_strongs_range_verses(range.first, range.last);
  }
  return any;
}

// Puts the verses of a word (or of every word it begins) into current_set; false when
// the Dictionary has none. A word of G and digits is a Strong's number.
bool select_word_verses(const char* word, bool prefix, Marking& marking) {
  int number = 0;
  if (store::read_strongs_number(word, number)) return select_number_verses(word, number, prefix, marking);
  if (prefix) return add_prefix_words(word, marking) > 0;
  const int id = store::find_word(word, 0);
  if (id == 0) return false;
  mark_word(id, marking);
  return true;
}

// The word of a line, or its phrase.
struct Selection {
  std::array<char, kQueryLineSize> word{};
  store::Phrase phrase{};
  int reading = kPhraseOneWord;
  bool quoted = false;
  bool prefix = false;
  bool empty() const { return word[0] == '\0' && reading == kPhraseOneWord; }
};

// A phrase runs to its closing quote (or the end of the line), blanks and all. The blanks
// after the closing quote are stepped over, as after the * of a prefix, so that a > behind
// them is seen; after a plain word a blank still ends the line's reading.
void take_word(Scan& scan, Selection& selection) {
  selection.quoted = scan.current() == '"';
  if (!selection.quoted) {
    scan.at += take_token(scan.line + scan.at, selection.word.data(), "*> ", selection.word.size());
    return;
  }
  ++scan.at;
  scan.at += take_token(scan.line + scan.at, selection.word.data(), "\"", selection.word.size());
  if (scan.current() == '"') {
    ++scan.at;
    scan.skip_blanks();
  }
  lower_case_letters(selection.word.data());
  selection.reading = read_phrase(selection.word.data(), selection.phrase, selection.prefix);
}

// Puts the verses of the word or phrase into current_set, before the range clips them;
// false when the Dictionary lacks a word of it.
bool select_verses(Selection& selection, Marking& marking) {
  switch (selection.reading) {
    case kPhraseOfWords:
      select_phrase_verses(selection.phrase, query_range.first, query_range.last);
      if (marking.marks) store::store_phrase(selection.phrase, marking.limited);
      marking.term.kind = SpeechTerm::kPhrase;
      marking.term.phrase = &selection.phrase;
      return true;
    case kPhraseOneWord:
      lower_case_letters(selection.word.data());
      return select_word_verses(selection.word.data(), selection.prefix, marking);
    default:
      return false;
  }
}

// What the line does with the result before it. None of these characters can begin a
// Dictionary word, so a line that starts its word with one found nothing before they
// had a meaning.
enum Operator { kNoOperator, kAnd, kWithout, kOr };

Operator operator_of(char c) {
  switch (c) {
    case '+': return kAnd;
    case '-': return kWithout;
    case '/': return kOr;
    default: return kNoOperator;
  }
}

// current_set holds the verses the line selects, saved_set the result before it.
void combine_with_previous(Operator op) {
  switch (op) {
    case kAnd: verse_set_intersect(current_set, saved_set); break;
    case kWithout:
      verse_set_subtract(saved_set, current_set);
      verse_set_copy(current_set, saved_set);
      break;
    case kOr: verse_set_unite(current_set, saved_set); break;
    case kNoOperator: break;
  }
}

}  // namespace

void limit_queries_to_jesus(bool on) { every_line_limited = on; }

int take_token(const char* text, char* destination, const char* delimiters, std::size_t capacity) {
  int length = 0;
  while (text[length] != '\0' && std::strchr(delimiters, text[length]) == nullptr) ++length;
  if (capacity == 0) return length;
  const std::size_t copied =
      static_cast<std::size_t>(length) < capacity ? static_cast<std::size_t>(length) : capacity - 1;
  std::memcpy(destination, text, copied);
  destination[copied] = '\0';
  return length;
}

const VerseRange& current_range = query_range;

void reset_result() {
  verse_set_clear(current_set);
  verse_set_clear(saved_set);
  store::clear_highlights();
  store::clear_phrases();
  store::clear_strongs_marks();
  store::clear_speech_limits();
}

void set_current_range(int first, int last) {
  query_range.first = static_cast<std::int16_t>(first);
  query_range.last = static_cast<std::int16_t>(last);
}

void mark_every_word(bool every) { store::set_highlight_limit(!every); }

void find_word_verses(int first, int last) {
  verse_set_clear(current_set);
  for (int id = first; id <= last; ++id) add_word_verses(id);
  verse_set_clip(1, store::kVerseCount);
}

void find_number_verses(int number) {
  verse_set_clear(current_set);
  add_strongs_verses(number);
}

bool continues_chain(const char* line) {
  const VerseRange kept = query_range;
  Selection selection;
  Scan scan{line, 0};
  scan.skip_blanks();
  take_jesus_limit(scan);
  scan_range(scan, selection.word);
  scan.skip_blanks();
  take_jesus_limit(scan);
  query_range = kept;
  return operator_of(scan.current()) != kNoOperator;
}

int evaluate_query(const char* line, int settings_first, int settings_last,
                   std::array<char, kQueryLineSize>& output_name) {
  Selection selection;
  const VerseRange range_before = query_range;
  query_range.first = static_cast<std::int16_t>(settings_first);
  query_range.last = static_cast<std::int16_t>(settings_last);
  output_name[0] = '\0';

  Scan scan{line, 0};
  scan.skip_blanks();
  bool limited = take_jesus_limit(scan);
  scan_range(scan, selection.word);
  scan.skip_blanks();
  if (take_jesus_limit(scan)) limited = true;
  // A text without the words of Jesus marked cannot answer a limited line: it is refused
  // before it changes anything, rather than answered with nothing.
  if ((limited || every_line_limited) && store::text().speech == nullptr) {
    query_range = range_before;
    return kQueryNoWordsOfJesus;
  }
  const Operator op = operator_of(scan.current());
  if (op != kNoOperator) {
    ++scan.at;
    scan.skip_blanks();
  } else {
    store::clear_highlights();
    store::clear_phrases();
    store::clear_strongs_marks();
    store::clear_speech_limits();
  }
  // Excluded words are left unmarked: the verses shown hold none of them.
  Marking marking{op != kWithout, limited || every_line_limited, {}};

  last_query_scan.word_begin = scan.at;
  take_word(scan, selection);
  last_query_scan.word_end = scan.at;
  last_query_scan.quoted = selection.quoted;
  last_query_scan.limited = limited;
  last_query_scan.end = scan.at;
  // Past the phrases a chain keeps, a phrase would go unmarked: the line is refused
  // before it changes anything. A line without an operator has just emptied the chain.
  if (marking.marks && selection.reading == kPhraseOfWords && !store::phrase_room_for(selection.phrase)) {
    query_range = range_before;
    return kQueryTooManyPhrases;
  }
  if (op != kNoOperator) verse_set_copy(saved_set, current_set);
  verse_set_clear(current_set);

  if (selection.empty()) {
    verse_set_fill_range(query_range.first, query_range.last);
  } else if (!selection.quoted && scan.current() == '*') {
    selection.prefix = true;
    ++scan.at;
    scan.skip_blanks();
  }

  bool output = false;
  if (scan.current() == '>') {
    output = true;
    ++scan.at;
    scan.at += take_token(scan.line + scan.at, output_name.data(), " ", output_name.size());
  }
  last_query_scan.end = scan.at;

  if (!selection.empty()) {
    if (!select_verses(selection, marking)) {
      // What selects no verse takes nothing away and adds nothing.
      if (op != kWithout && op != kOr) return kQueryNoResult;
      verse_set_copy(current_set, saved_set);
      return output ? kQueryOutput : kQueryResult;
    }
    verse_set_clip(query_range.first, query_range.last);
  }
  if (marking.limited) keep_verses_in_words_of_jesus(marking.term);

  combine_with_previous(op);
  return output ? kQueryOutput : kQueryResult;
}

}  // namespace search
