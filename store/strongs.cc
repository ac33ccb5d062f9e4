/*
 * Ties a verse's words to Strong's numbers by position: the words fill consecutive places in the
 * layer, so tokens and text are matched to tags by counting words and passing over punctuation.
 * The numbers of a query chain gather in one shared bit set, against which the tokens are tested.
 * That set grows until it is cleared, so a new chain must clear it before adding its own. Text
 * ranges are built on the runs, which join neighbouring words under one tag.
 */
#include "store/strongs.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "store/speech.h"
#include "store/text.h"

namespace store {

const StrongsLayer kjv_strongs{verse_first_word.data(), word_strongs.data()};

namespace {

constexpr int kMarkWords = (kStrongsNumbers + 63) / 64;
std::array<std::uint64_t, kMarkWords> marked_numbers{};
// Set along with the first bit, so that clearing and marking can return at once while the set is
// empty.
bool any_marked = false;

// 0 is kept out because it is the tag of a word without a number; let in, it could mark untagged
// words.
bool in_range(int number) { return number >= 1 && number < kStrongsNumbers; }

bool is_word_token(std::uint16_t id) { return id >= first_word_id(); }

bool is_word_byte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; }

// The verse's word positions in the current text's layer, empty for a verse that is none
// and in a text that has no Strong's numbers.
struct WordSpan {
  std::uint32_t first;
  std::uint32_t end;
  const std::uint16_t* numbers;
};
// The last verse may read entry v + 1 as well, since the table has kVerseCount + 2 entries. For a
// refused verse both ends are 0, so loops over the span never reach the null numbers.
WordSpan verse_words(int verse) {
  const StrongsLayer* layer = text().strongs;
  if (verse < 1 || verse > kVerseCount || layer == nullptr) return {0, 0, nullptr};
  const auto v = static_cast<std::size_t>(verse);
  return {layer->verse_first_word[v], layer->verse_first_word[v + 1], layer->word_strongs};
}

}  // namespace

// number means something only when the result is true: "G2x" returns false but leaves 2 in it.
bool read_strongs_number(const char* word, int& number) {
  if (word[0] != 'G' && word[0] != 'g') return false;
  if (word[1] == '\0') return false;
  number = 0;
  for (const char* c = word + 1; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    // Held past the last number, so that any count of digits reads as no number.
    if (number < kStrongsNumbers) number = number * 10 + (*c - '0');
  }
  // "G0" has the form of a number too, so it returns true with 0.
  if (!in_range(number)) number = 0;
  return true;
}

int strongs_prefix_ranges(const char* digits, int length, NumberRange* ranges) {
  constexpr int kWrittenDigits = kPrefixRanges;   // the width of G0025
  if (length < 1 || length > kWrittenDigits) return 0;
  int value = 0;
  for (int i = 0; i < length; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
    value = value * 10 + (digits[i] - '0');
  }
  // Digits with a leading zero fill the four of G0025 and nothing longer; others begin a
  // number of each length from their own to four.
  const bool padded = digits[0] == '0';
  int scale = 1;
  if (padded) {
    for (int i = length; i < kWrittenDigits; ++i) scale *= 10;
  }
  int count = 0;
  // Each pass takes one written length, and scale is ten to the count of digits still open. "57"
  // gives 57-57, then 570-579; 5700 lies past the last number, so the loop stops, as longer forms
  // start higher still. "02" makes a single pass with scale 100: 200-299. The lower bound of 1
  // turns "0" into 1-999 and leaves "0000" with no range.
  for (int written = padded ? kWrittenDigits : length; written <= kWrittenDigits; ++written, scale *= 10) {
    const int first = std::max(value * scale, 1);
    const int last = std::min((value + 1) * scale - 1, kStrongsNumbers - 1);
    if (first > last) break;
    ranges[count++] = NumberRange{first, last};
  }
  return count;
}

void clear_strongs_marks() {
  if (!any_marked) return;
  marked_numbers.fill(0);
  any_marked = false;
}

void add_strongs_mark(int number) {
  if (!in_range(number)) return;
  const auto n = static_cast<unsigned>(number);
  marked_numbers[n / 64] |= std::uint64_t{1} << (n % 64);
  any_marked = true;
}

bool strongs_marks_stored() { return any_marked; }

bool is_strongs_marked(int number) {
  if (!in_range(number)) return false;
  const auto n = static_cast<unsigned>(number);
  return ((marked_numbers[n / 64] >> (n % 64)) & 1U) != 0;
}

void mark_strongs_tokens(int verse, const std::uint16_t* ids, int count, std::uint8_t* marked,
                         const std::uint8_t* kinds) {
  if (!any_marked) return;
  const WordSpan words = verse_words(verse);
  std::uint32_t position = words.first;
  for (int i = 0; i < count && position < words.end; ++i) {
    if (!is_word_token(ids[i])) continue;
    const int number = words.numbers[position] & kStrongsNumberBits;
    const bool spoken = kinds != nullptr && (kinds[i] & kWordOfJesus) != 0;
    // A limited number needs a token spoken by Jesus, so without kinds it marks nothing. The
    // position moves on for untagged words as well, or later words would take the wrong tags.
    if (is_strongs_marked(number) && (spoken || !number_mark_limited(number))) marked[i] = 1;
    ++position;
  }
}

int verse_strongs_runs(int verse, StrongsRun* runs, int capacity) {
  const WordSpan words = verse_words(verse);
  int count = 0;
  for (std::uint32_t p = words.first; p < words.end; ++p) {
    const std::uint16_t tag = words.numbers[p];
    const int number = tag & kStrongsNumberBits;
    const int word = static_cast<int>(p - words.first);
    if (number == 0) continue;
    // Joining comes before the capacity test, so the last run can still grow when runs is full. A
    // continuing tag with no run ending at the word just before starts a run of its own.
    if ((tag & kRunGoesOn) != 0 && count > 0 && runs[count - 1].last_word == word - 1) {
      runs[count - 1].last_word = word;
      continue;
    }
    if (count >= capacity) break;
    runs[count++] = StrongsRun{word, word, number};
  }
  return count;
}

int verse_word_total(int verse) {
  const WordSpan words = verse_words(verse);
  return static_cast<int>(words.end - words.first);
}

int tagged_text_ranges(int verse, const char* text, int length, TextRange* ranges, int capacity) {
  std::array<StrongsRun, kVerseRuns> runs{};
  const int run_count = verse_strongs_runs(verse, runs.data(), static_cast<int>(runs.size()));
  std::array<int, 2 * kVerseRuns> bounds{};   // start and end of each word
  int words = 0;
  for (int i = 0; i < length && words < kVerseRuns;) {
    if (!is_word_byte(text[i])) {
      ++i;
      continue;
    }
    bounds[static_cast<std::size_t>(2 * words)] = i;
    while (i < length && is_word_byte(text[i])) ++i;
    bounds[static_cast<std::size_t>(2 * words + 1)] = i;
    ++words;
  }
  int count = 0;
  for (int r = 0; r < run_count && count < capacity; ++r) {
    const StrongsRun& run = runs[static_cast<std::size_t>(r)];
    // A verse cut short by damaged data has fewer words than its tags.
    if (run.last_word >= words) break;
    // Word w has its bounds at 2w and 2w + 1, so a run of words 1 to 2 reads entries 2 and 5.
    ranges[count++] = TextRange{bounds[static_cast<std::size_t>(2 * run.first_word)],
                                bounds[static_cast<std::size_t>(2 * run.last_word + 1)], run.number};
  }
  return count;
}

const LexiconEntry* find_lexicon_entry(int number) {
  std::size_t low = 0;
  std::size_t high = lexicon_entries.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (lexicon_entries[middle].number < number) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // The search ends at the first entry not below number, which is the next higher one, or the
  // table's end, when the lexicon lacks it; hence the test for equality.
  return (low < lexicon_entries.size() && lexicon_entries[low].number == number) ? &lexicon_entries[low] : nullptr;
}

int strongs_verse_count(int number) {
  return in_range(number) ? strongs_verse_total[static_cast<std::size_t>(number)] : 0;
}

}  // namespace store
