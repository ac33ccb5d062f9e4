#include "store/speech.h"

#include <array>
#include <cstddef>

#include "store/highlight.h"
#include "store/tables/strongs_tables.h"
#include "store/text.h"

namespace store {

static_assert(kSpeechWords == kStrongsWords, "the speech and Strong's layers count the same words");

const SpeechLayer kjv_speech{verse_first_word.data(), word_speech.data(), jesus_index_start.data(),
                              jesus_index_units.data(), jesus_index_bytes.data()};

namespace {

constexpr int kWordBits = (format::kMostWordEntries + 63) / 64;
constexpr int kNumberBits = (kStrongsNumbers + 63) / 64;
std::array<std::uint64_t, kWordBits> limited_words{};
std::array<std::uint64_t, kNumberBits> limited_numbers{};
bool any_limit = false;

template <std::size_t N>
bool bit_of(const std::array<std::uint64_t, N>& bits, int at) {
  if (at < 0 || static_cast<std::size_t>(at) >= 64 * N) return false;
  const auto n = static_cast<unsigned>(at);
  return ((bits[n / 64] >> (n % 64)) & 1U) != 0;
}

template <std::size_t N>
void set_bit(std::array<std::uint64_t, N>& bits, int at, bool on) {
  if (at < 0 || static_cast<std::size_t>(at) >= 64 * N) return;
  const auto n = static_cast<unsigned>(at);
  const std::uint64_t bit = std::uint64_t{1} << (n % 64);
  bits[n / 64] = on ? (bits[n / 64] | bit) : (bits[n / 64] & ~bit);
}

// The verse's word positions in the current text's layer, empty for a verse that is none
// and in a text without the layer.
struct WordSpan {
  std::uint32_t first;
  std::uint32_t end;
  const std::uint8_t* kinds;
};
WordSpan verse_words(int verse) {
  const SpeechLayer* layer = text().speech;
  if (verse < 1 || verse > kVerseCount || layer == nullptr) return {0, 0, nullptr};
  const auto v = static_cast<std::size_t>(verse);
  return {layer->verse_first_word[v], layer->verse_first_word[v + 1], layer->word_speech};
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_word_byte(char c) { return is_letter(c) || c == '\''; }
// A line break of the views stands where a blank stood.
bool is_blank(char c) { return c == ' ' || c == '\n'; }

// From at, a run of word bytes: where it ends (at most stop), and whether it is a word.
// Apostrophes alone are quotation marks ("wash.'"), punctuation as a '"' is.
int word_run_end(const char* text, int at, int stop, bool& is_word) {
  is_word = false;
  for (; at < stop && is_word_byte(text[at]); ++at) is_word = is_word || is_letter(text[at]);
  return at;
}

}  // namespace

void token_speech(int verse, const std::uint16_t* ids, int count, std::uint8_t* kinds) {
  const WordSpan words = verse_words(verse);
  std::uint32_t position = words.first;
  for (int i = 0; i < count; ++i) {
    kinds[i] = 0;
    if (ids[i] < first_word_id() || position >= words.end) continue;
    kinds[i] = words.kinds[position++];
  }
}

const std::uint8_t* verse_word_kinds(int verse, int& count) {
  const WordSpan words = verse_words(verse);
  count = static_cast<int>(words.end - words.first);
  return words.kinds == nullptr ? nullptr : words.kinds + words.first;
}

bool jesus_speaks_in(int verse) {
  const WordSpan words = verse_words(verse);
  for (std::uint32_t p = words.first; p < words.end; ++p) {
    if ((words.kinds[p] & kWordOfJesus) != 0) return true;
  }
  return false;
}

int speech_text_spans(int verse, const char* text, int length, std::uint8_t kind, TextSpan* spans, int capacity,
                      int words_before) {
  const WordSpan words = verse_words(verse);
  std::uint32_t position = words.first + static_cast<std::uint32_t>(words_before > 0 ? words_before : 0);
  int count = 0;
  bool open = false;   // the last span takes the words that follow it
  for (int i = 0; i < length;) {
    if (!is_word_byte(text[i])) {
      ++i;
      continue;
    }
    const int start = i;
    bool is_word = false;
    i = word_run_end(text, i, length, is_word);
    if (!is_word) continue;
    // A verse cut short by damaged data has fewer words than its layer.
    const bool of_kind = position < words.end && (words.kinds[position] & kind) != 0;
    ++position;
    if (!of_kind) {
      open = false;
      continue;
    }
    if (open) {
      spans[count - 1].end = i;
      continue;
    }
    if (count >= capacity) break;
    int from = start;
    if (kind == kWordOfJesus) {
      while (from > 0 && !is_blank(text[from - 1]) && !is_letter(text[from - 1])) --from;
    }
    spans[count++] = TextSpan{from, i};
    open = true;
  }
  if (kind != kWordOfJesus) return count;
  // His words' punctuation: what follows each span up to the next blank.
  for (int s = 0; s < count; ++s) {
    int end = spans[s].end;
    while (end < length && !is_blank(text[end]) && !is_letter(text[end]) && text[end] != '(') ++end;
    spans[s].end = end;
  }
  return count;
}

int text_words_before(const char* text, int stop) {
  int words = 0;
  for (int i = 0; i < stop;) {
    if (!is_word_byte(text[i])) {
      ++i;
      continue;
    }
    bool is_word = false;
    i = word_run_end(text, i, stop, is_word);
    words += is_word ? 1 : 0;
  }
  return words;
}

void clear_speech_limits() {
  if (!any_limit) return;
  limited_words.fill(0);
  limited_numbers.fill(0);
  any_limit = false;
}

bool speech_limits_stored() { return any_limit; }

void note_word_mark(int word_id, bool limited) {
  if (!limited) {
    set_bit(limited_words, word_id, false);
    return;
  }
  // A word already marked everywhere stays so.
  if (is_highlighted(word_id)) return;
  set_bit(limited_words, word_id, true);
  any_limit = true;
}

void note_number_mark(int number, bool limited, bool marked_before) {
  if (!limited) {
    set_bit(limited_numbers, number, false);
    return;
  }
  if (marked_before) return;
  set_bit(limited_numbers, number, true);
  any_limit = true;
}

bool word_mark_limited(int word_id) { return any_limit && bit_of(limited_words, word_id); }
bool number_mark_limited(int number) { return any_limit && bit_of(limited_numbers, number); }

void note_limited_phrase() { any_limit = true; }

}  // namespace store
