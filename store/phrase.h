// Phrases: words that must stand one after another in a verse. The query line stores the
// phrases of its chain here; the decoder asks which tokens of a verse they cover, and the
// search asks whether a verse holds one. Both go through the same matcher.
#pragma once

#include <array>
#include <cstdint>

#include "store/format.h"

namespace store {

// A 54-character line holds at most 27 words of a letter and a blank each.
inline constexpr int kPhraseWords = 27;
// Different phrases a chain of queries keeps for marking, every one of them; the query
// line refuses the phrase that would go past them (a phrase repeated is kept once).
inline constexpr int kStoredPhrases = 1024;
// A verse cannot hold more tokens than its text has bytes.
inline constexpr int kVerseTokens = format::kVerseTokens;

// One word of a phrase: the WordIds first..last. A word is one id; a prefix is every
// entry that begins with it, which stand side by side in the sorted Dictionary.
struct PhraseWord {
  std::uint16_t first;
  std::uint16_t last;
};

struct Phrase {
  std::array<PhraseWord, kPhraseWords> words;
  int count;
};

// True when the tokens hold the phrase. Punctuation tokens between its words are passed
// over; a phrase never begins or ends on one.
bool tokens_hold_phrase(const Phrase& phrase, const std::uint16_t* ids, int count);

// The phrases of the current query chain, for marking.
void clear_phrases();
// Whether store_phrase would keep phrase: it is kept already, or there is room for it.
bool phrase_room_for(const Phrase& phrase);
// Keeps phrase for marking; false, keeping nothing, when kStoredPhrases others are kept.
// A phrase without words, or with more than kPhraseWords, marks nothing and is not kept.
// limited: marked only where all of an occurrence is words of Jesus (until the chain
// stores the same phrase unlimited).
bool store_phrase(const Phrase& phrase, bool limited = false);
int stored_phrase_count();

// ids: the WordIds of one verse's tokens in order (punctuation tokens included, ids 1..8);
// sets marked[i] = 1 for every word token of an occurrence of a phrase of the current query
// chain (the punctuation between its words stays unmarked); leaves other entries alone.
// Does nothing when no phrase is stored. kinds: the tokens' speech kinds (store/speech.h),
// which a limited phrase needs; without them it marks nothing.
void mark_phrase_tokens(const std::uint16_t* ids, int count, std::uint8_t* marked,
                        const std::uint8_t* kinds = nullptr);
// The same walk for occurrences: sets joined[i] = 1 for every token of a phrase occurrence
// but its first, the punctuation between its words included, so that the tokens of one
// occurrence read as one run; leaves other entries alone.
void join_phrase_tokens(const std::uint16_t* ids, int count, std::uint8_t* joined,
                        const std::uint8_t* kinds = nullptr);
// The index just past the occurrence of phrase that begins at token start, -1 when none
// begins there.
int phrase_occurrence_end(const Phrase& phrase, const std::uint16_t* ids, int count, int start);

}  // namespace store
