// A query term limited to the words of Jesus: of the verses a term selected, those where
// it stands inside his words.
#pragma once

#include <array>
#include <cstdint>

#include "store/phrase.h"
#include "store/tables/strongs_tables.h"

namespace search {

// What one query line asked for, as the filter needs it.
struct SpeechTerm {
  enum Kind : std::uint8_t {
    kAnyWord,   // no word: the verses where he speaks
    kWords,     // the WordIds first..last (a word, or a prefix's entries side by side),
                // whose verses come from the index of his words: nothing left to check
    kNumbers,   // the Strong's numbers whose bits are set
    kPhrase,    // an occurrence of phrase, every word of it his
  };
  Kind kind = kAnyWord;
  std::uint16_t first = 0;
  std::uint16_t last = 0;
  const store::Phrase* phrase = nullptr;
  std::array<std::uint64_t, (store::kStrongsNumbers + 63) / 64> numbers{};

  void add_word(int id);
  void add_number(int number);
};

// Keeps in current_set only its verses where term stands inside the words of Jesus.
void keep_verses_in_words_of_jesus(const SpeechTerm& term);

// Adds to current_set every verse where word_id stands inside the words of Jesus, from the
// index of his words; nothing in a text without them.
void add_jesus_word_verses(int word_id);

}  // namespace search
