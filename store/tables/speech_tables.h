// The speech layer as constant tables, generated at build time by tools/build_data from
// data/kjv-speech.txt (speech_tables.cc and speech_sizes.h in the build tree): for every
// word position of the text, whether it is a word of Jesus and whether the translators
// supplied it, and an index from WordId to the verses where the word stands in his words.
// Only a query limited to his words, red letters and the forms that print the layer read
// them, so their pages are never touched by any other run.
#pragma once

#include <array>
#include <cstdint>

#include "store/tables/speech_sizes.h"   // generated: kSpeechWords, kJesusIndexBytes
#include "store/tables/tables.h"

namespace store {

inline constexpr std::uint8_t kWordOfJesus = 1;
inline constexpr std::uint8_t kSuppliedWord = 2;

// By word position, as verse_first_word counts them (store/tables/strongs_tables.h).
extern const std::array<std::uint8_t, kSpeechWords> word_speech;

// The index from WordId to the verses where the word stands inside the words of Jesus, its
// entries in the forms of gospels.ndx: units of jesus_index_bytes from jesus_index_start
// (counted from 1), a list of verse numbers below 237 units, a bitmap of all verses at
// 237; 0 units where he never says the word.
extern const std::array<Position24, kWordEntries> jesus_index_start;
extern const std::array<std::uint8_t, kWordEntries> jesus_index_units;
extern const std::array<std::uint8_t, kJesusIndexBytes> jesus_index_bytes;

}  // namespace store
