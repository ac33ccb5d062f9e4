/*
 * Narrows the verses a query line selected to those where its term stands inside the words of
 * Jesus. While the line selects its words, the term records what was asked for, and plain words
 * take their verses straight from a speech index. After the range has clipped current_set, the
 * filter tests each verse left in it, by word position for Strong's numbers and by decoded tokens
 * for phrases. This runs before the line is combined with the previous result, so saved_set is not
 * filtered here.
 */
#include "search/speech_filter.h"

#include <cstddef>

#include "search/verse_set.h"
#include "store/decoder.h"
#include "store/speech.h"
#include "store/tables/speech_tables.h"
#include "store/tables/tables.h"
#include "store/text.h"

namespace search {

namespace {

// One verse's tokens, read only for the terms that need the words themselves.
struct Tokens {
  std::array<std::uint16_t, store::kVerseTokens> ids;
  std::array<std::uint8_t, store::kVerseTokens> kinds;
  int count = 0;
};
// Overwritten by each read_tokens call, so its contents hold for one verse at a time.
Tokens tokens;

// One bit per number: 130 is bit 2 of numbers[2]. The bounds test keeps the index inside the
// array.
bool has_number(const SpeechTerm& term, int number) {
  if (number < 1 || number >= store::kStrongsNumbers) return false;
  const auto n = static_cast<unsigned>(number);
  return ((term.numbers[n / 64] >> (n % 64)) & 1U) != 0;
}

// The Strong's layer and the speech layer count the same words, so a number needs no
// tokens: its words are found by position.
bool number_spoken_in(const SpeechTerm& term, int verse) {
  const store::StrongsLayer* numbers = store::text().strongs;
  const store::SpeechLayer* speech = store::text().speech;
  if (numbers == nullptr || speech == nullptr || verse < 1 || verse > store::kVerseCount) return false;
  const auto v = static_cast<std::size_t>(verse);
  for (std::uint32_t p = speech->verse_first_word[v]; p < speech->verse_first_word[v + 1]; ++p) {
    if ((speech->word_speech[p] & store::kWordOfJesus) != 0 &&
        has_number(term, numbers->word_strongs[p] & store::kStrongsNumberBits)) {
      return true;
    }
  }
  return false;
}

void read_tokens(int verse) {
  tokens.count = store::verse_word_ids(verse, tokens.ids.data(), store::kVerseTokens);
  store::token_speech(verse, tokens.ids.data(), tokens.count, tokens.kinds.data());
}

bool spoken(int i) { return (tokens.kinds[static_cast<std::size_t>(i)] & store::kWordOfJesus) != 0; }

// One occurrence wholly in his words is enough, so a failed one only moves the search to the next
// start. end is exclusive, and negative when no occurrence begins at start.
bool phrase_spoken_in(const store::Phrase& phrase, int verse) {
  read_tokens(verse);
  for (int start = 0; start < tokens.count; ++start) {
    const int end = store::phrase_occurrence_end(phrase, tokens.ids.data(), tokens.count, start);
    if (end < 0) continue;
    bool all = true;
    for (int i = start; i < end && all; ++i) {
      // Ids below first_word_id are no Dictionary words and cannot disqualify an occurrence.
      if (tokens.ids[static_cast<std::size_t>(i)] >= store::first_word_id() && !spoken(i)) all = false;
    }
    if (all) return true;
  }
  return false;
}

bool term_spoken_in(const SpeechTerm& term, int verse) {
  switch (term.kind) {
    case SpeechTerm::kAnyWord: return store::jesus_speaks_in(verse);
    case SpeechTerm::kWords: return true;   // chosen from the index of his words already
    case SpeechTerm::kNumbers: return number_spoken_in(term, verse);
    case SpeechTerm::kPhrase: return term.phrase != nullptr && phrase_spoken_in(*term.phrase, verse);
  }
  return false;
}

}  // namespace

void add_jesus_word_verses(int word_id) {
  const store::SpeechLayer* speech = store::text().speech;
  if (speech == nullptr || word_id < store::first_word_id() || word_id > store::last_word_id()) return;
  const auto id = static_cast<std::size_t>(word_id);
  const std::uint32_t position = store::position24(speech->jesus_index_start[id]);
  const int units = speech->jesus_index_units[id];
  if (position == 0 || units == 0) return;
  // Positions count two-byte units from 1, so position 5 begins at byte 8; 0 means no entry.
  const std::uint8_t* entry = speech->jesus_index_bytes + 2 * (static_cast<std::size_t>(position) - 1);
  if (units >= kSetWords) {
    verse_set_merge_bitmap_units(entry, kSetWords);
  } else {
    verse_set_add_units(entry, units);
  }
}

// Only the ends are kept, so ids must come in ascending, unbroken order: 120, 121, 122 gives
// 120..122.
void SpeechTerm::add_word(int id) {
  if (kind != kWords) {
    kind = kWords;
    first = static_cast<std::uint16_t>(id);
  }
  last = static_cast<std::uint16_t>(id);
}

void SpeechTerm::add_number(int number) {
  kind = kNumbers;
  if (number < 1 || number >= store::kStrongsNumbers) return;
  const auto n = static_cast<unsigned>(number);
  numbers[n / 64] |= std::uint64_t{1} << (n % 64);
}

void keep_verses_in_words_of_jesus(const SpeechTerm& term) {
  VerseSet candidates;
  // verse_set_add writes only to current_set, so the walk needs its own copy.
  verse_set_copy(candidates, current_set);
  verse_set_clear(current_set);
  for (int v = verse_set_next_in(candidates, 1); v != 0; v = verse_set_next_in(candidates, v + 1)) {
    if (term_spoken_in(term, v)) verse_set_add(v);
  }
}

}  // namespace search
