#include "search/query.h"

#include <cstring>

#include "search/verse_set.h"
#include "search/word_index.h"
#include "store/dictionary.h"
#include "store/highlight.h"
#include "store/reference.h"

namespace search {

VerseRange current_range{1, store::kVerseCount};

namespace {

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
  take_reference(scan, token, "]+>-", 0, current_range.first);
  if (scan.current() == '-') {
    ++scan.at;
    take_reference(scan, token, "]+>", 1, current_range.last);
  }
  if (scan.current() == ']') ++scan.at;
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
int add_prefix_words(const char* prefix) {
  const int length = static_cast<int>(std::strlen(prefix));
  int id = store::find_word(prefix, 1);
  if (id < store::kFirstWordId) id = store::kFirstWordId;
  int added = 0;
  for (; id <= store::kLastWordId && entry_begins_with(id, prefix, length); ++id) {
    store::add_highlight(id);
    add_word_verses(id);
    ++added;
  }
  return added;
}

}  // namespace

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

int evaluate_query(const char* line, int settings_first, int settings_last,
                   std::array<char, kQueryLineSize>& output_name) {
  std::array<char, kQueryLineSize> word{};
  current_range.first = static_cast<std::int16_t>(settings_first);
  current_range.last = static_cast<std::int16_t>(settings_last);
  output_name[0] = '\0';

  Scan scan{line, 0};
  scan.skip_blanks();
  scan_range(scan, word);
  scan.skip_blanks();
  const bool narrowing = scan.current() == '+';
  if (narrowing) {
    ++scan.at;
    scan.skip_blanks();
  } else {
    store::clear_highlights();
  }

  scan.at += take_token(scan.line + scan.at, word.data(), "*> ", word.size());
  const bool empty_word = word[0] == '\0';
  if (narrowing) verse_set_copy(saved_set, current_set);
  verse_set_clear(current_set);

  bool prefix = false;
  if (empty_word) {
    verse_set_fill_range(current_range.first, current_range.last);
  } else if (scan.current() == '*') {
    prefix = true;
    ++scan.at;
    scan.skip_blanks();
  }

  bool output = false;
  if (scan.current() == '>') {
    output = true;
    ++scan.at;
    scan.at += take_token(scan.line + scan.at, output_name.data(), " ", output_name.size());
  }

  if (!empty_word) {
    lower_case_letters(word.data());
    if (prefix) {
      if (add_prefix_words(word.data()) == 0) return kQueryNoResult;
    } else {
      const int id = store::find_word(word.data(), 0);
      if (id == 0) return kQueryNoResult;
      store::add_highlight(id);
      add_word_verses(id);
    }
    verse_set_clip(current_range.first, current_range.last);
  }

  if (narrowing) verse_set_intersect(current_set, saved_set);
  return output ? kQueryOutput : kQueryResult;
}

}  // namespace search
