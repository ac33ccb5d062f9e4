#include "store/phrase.h"

#include "store/tables/tables.h"

namespace store {

namespace {

std::array<Phrase, kStoredPhrases> stored_phrases{};
int stored_count = 0;

bool is_punctuation(std::uint16_t id) { return id != 0 && id < kFirstWordId; }

bool word_holds(const PhraseWord& word, std::uint16_t id) { return id >= word.first && id <= word.last; }

// The index just past the occurrence of phrase that begins at token start, or -1 when
// none begins there.
int occurrence_end(const Phrase& phrase, const std::uint16_t* ids, int count, int start) {
  int at = start;
  for (int w = 0; w < phrase.count; ++w) {
    if (w > 0) {
      while (at < count && is_punctuation(ids[at])) ++at;
    }
    if (at >= count || !word_holds(phrase.words[static_cast<std::size_t>(w)], ids[at])) return -1;
    ++at;
  }
  return at;
}

bool usable(const Phrase& phrase) { return phrase.count > 0 && phrase.count <= kPhraseWords; }

void mark_occurrences(const Phrase& phrase, const std::uint16_t* ids, int count, std::uint8_t* marked) {
  for (int start = 0; start < count; ++start) {
    const int end = occurrence_end(phrase, ids, count, start);
    for (int i = start; i < end; ++i) {
      if (!is_punctuation(ids[i])) marked[i] = 1;
    }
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

void clear_phrases() { stored_count = 0; }

void store_phrase(const Phrase& phrase) {
  if (stored_count >= kStoredPhrases || !usable(phrase)) return;
  stored_phrases[static_cast<std::size_t>(stored_count++)] = phrase;
}

int stored_phrase_count() { return stored_count; }

void mark_phrase_tokens(const std::uint16_t* ids, int count, std::uint8_t* marked) {
  for (int p = 0; p < stored_count; ++p) {
    mark_occurrences(stored_phrases[static_cast<std::size_t>(p)], ids, count, marked);
  }
}

}  // namespace store
