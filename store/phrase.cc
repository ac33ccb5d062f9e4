#include "store/phrase.h"

#include "store/speech.h"
#include "store/tables/tables.h"
#include "store/text.h"

namespace store {

namespace {

std::array<Phrase, kStoredPhrases> stored_phrases{};
// Marked only where every word of an occurrence is a word of Jesus.
std::array<bool, kStoredPhrases> limited_phrases{};
int stored_count = 0;

// A bit for every WordId that can begin a kept phrase, so that marking a verse looks for
// occurrences only where one can start, however many phrases are kept.
constexpr int kStartIds = format::kMostWordEntries;   // any text's WordIds
constexpr int kStartBitWords = (kStartIds + 63) / 64;
std::array<std::uint64_t, kStartBitWords> start_bits{};

bool may_start_phrase(std::uint16_t id) {
  return id < kStartIds && ((start_bits[id / 64] >> (id % 64)) & 1U) != 0;
}

void note_first_word(const PhraseWord& word) {
  for (unsigned id = word.first; id <= word.last && id < static_cast<unsigned>(kStartIds); ++id) {
    start_bits[id / 64] |= std::uint64_t{1} << (id % 64);
  }
}

bool same_phrase(const Phrase& a, const Phrase& b) {
  if (a.count != b.count) return false;
  for (int w = 0; w < a.count; ++w) {
    const PhraseWord& x = a.words[static_cast<std::size_t>(w)];
    const PhraseWord& y = b.words[static_cast<std::size_t>(w)];
    if (x.first != y.first || x.last != y.last) return false;
  }
  return true;
}

// The slot of phrase among the kept ones, -1 when it is not kept.
int kept_slot(const Phrase& phrase) {
  for (int p = 0; p < stored_count; ++p) {
    if (same_phrase(stored_phrases[static_cast<std::size_t>(p)], phrase)) return p;
  }
  return -1;
}
bool already_kept(const Phrase& phrase) { return kept_slot(phrase) >= 0; }

bool is_punctuation(std::uint16_t id) { return id != 0 && id < first_word_id(); }

bool word_holds(const PhraseWord& word, std::uint16_t id) { return id >= word.first && id <= word.last; }

// The index just past the occurrence of phrase that begins at token start, or -1 when
// none begins there.
int occurrence_end(const Phrase& phrase, const std::uint16_t* ids, int count, int start) {
  int at = start;
  for (int w = 0; w < phrase.count; ++w) {
    // Punctuation is skipped only before the second and later words, so an occurrence takes in
    // none after its last word. With a two-word phrase at tokens 4 and 6 and a comma at 5, the
    // result is 7.
    if (w > 0) {
      while (at < count && is_punctuation(ids[at])) ++at;
    }
    if (at >= count || !word_holds(phrase.words[static_cast<std::size_t>(w)], ids[at])) return -1;
    ++at;
  }
  return at;
}

bool usable(const Phrase& phrase) { return phrase.count > 0 && phrase.count <= kPhraseWords; }

// An occurrence of a limited phrase counts only where all of it is his words.
int counted_end(int p, const std::uint16_t* ids, int count, int start, const std::uint8_t* kinds) {
  const int end = occurrence_end(stored_phrases[static_cast<std::size_t>(p)], ids, count, start);
  if (end < 0 || !limited_phrases[static_cast<std::size_t>(p)]) return end;
  if (kinds == nullptr) return -1;
  for (int i = start; i < end; ++i) {
    if (!is_punctuation(ids[i]) && (kinds[i] & kWordOfJesus) == 0) return -1;
  }
  return end;
}

void mark_occurrence_at(int p, const std::uint16_t* ids, int count, int start, const std::uint8_t* kinds,
                        std::uint8_t* marked) {
  const int end = counted_end(p, ids, count, start, kinds);
  for (int i = start; i < end; ++i) {
    if (!is_punctuation(ids[i])) marked[i] = 1;
  }
}

void join_occurrences(int p, const std::uint16_t* ids, int count, const std::uint8_t* kinds,
                      std::uint8_t* joined) {
  for (int start = 0; start < count; ++start) {
    const int end = counted_end(p, ids, count, start, kinds);
    for (int i = start + 1; i < end; ++i) joined[i] = 1;
  }
}

}  // namespace

bool tokens_hold_phrase(const Phrase& phrase, const std::uint16_t* ids, int count) {
  if (!usable(phrase)) return false;
  for (int start = 0; start < count; ++start) {
    if (occurrence_end(phrase, ids, count, start) >= 0) return true;
  }
  return false;
}

void clear_phrases() {
  stored_count = 0;
  start_bits.fill(0);
}

bool phrase_room_for(const Phrase& phrase) {
  return !usable(phrase) || stored_count < kStoredPhrases || already_kept(phrase);
}

bool store_phrase(const Phrase& phrase, bool limited) {
  if (!usable(phrase)) return true;
  const int kept = kept_slot(phrase);
  if (kept >= 0) {
    // Marked everywhere once any line marks it everywhere.
    if (!limited) limited_phrases[static_cast<std::size_t>(kept)] = false;
    return true;
  }
  if (stored_count >= kStoredPhrases) return false;
  if (limited) note_limited_phrase();
  limited_phrases[static_cast<std::size_t>(stored_count)] = limited;
  stored_phrases[static_cast<std::size_t>(stored_count++)] = phrase;
  note_first_word(phrase.words[0]);
  return true;
}

int stored_phrase_count() { return stored_count; }

void mark_phrase_tokens(const std::uint16_t* ids, int count, std::uint8_t* marked, const std::uint8_t* kinds) {
  if (stored_count == 0) return;
  for (int start = 0; start < count; ++start) {
    if (!may_start_phrase(ids[start])) continue;
    for (int p = 0; p < stored_count; ++p) mark_occurrence_at(p, ids, count, start, kinds, marked);
  }
}

void join_phrase_tokens(const std::uint16_t* ids, int count, std::uint8_t* joined, const std::uint8_t* kinds) {
  for (int p = 0; p < stored_count; ++p) join_occurrences(p, ids, count, kinds, joined);
}

int phrase_occurrence_end(const Phrase& phrase, const std::uint16_t* ids, int count, int start) {
  if (!usable(phrase)) return -1;
  return occurrence_end(phrase, ids, count, start);
}

}  // namespace store
