// Phrases: words that must stand one after another in a verse. The query line stores the
// phrases of its chain here; the decoder asks which tokens of a verse they cover, and the
// search asks whether a verse holds one. Both go through the same matcher.
#pragma once

#include <array>
#include <cstdint>

namespace store {

// A 54-character line holds at most 27 words of a letter and a blank each.
inline constexpr int kPhraseWords = 27;
// Phrases a chain of queries keeps for marking; a chain with more searches them all but
// marks the first ones only, as the highlight list marks its first 99 words.
inline constexpr int kStoredPhrases = 16;
// A verse cannot hold more tokens than its text has bytes.
inline constexpr int kVerseTokens = 700;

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
void store_phrase(const Phrase& phrase);   // beyond kStoredPhrases it is not kept
int stored_phrase_count();

// ids: the WordIds of one verse's tokens in order (punctuation tokens included, ids 1..8);
// sets marked[i] = 1 for every word token of an occurrence of a phrase of the current query
// chain (the punctuation between its words stays unmarked); leaves other entries alone.
// Does nothing when no phrase is stored.
void mark_phrase_tokens(const std::uint16_t* ids, int count, std::uint8_t* marked);

}  // namespace store
