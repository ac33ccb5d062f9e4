// The speech layer as a constant table, generated at build time by tools/build_speech from
// data/kjv-speech.txt (speech_tables.cc and speech_sizes.h in the build tree): for every
// word position of the text, whether it is a word of Jesus and whether the translators
// supplied it. Only a query limited to his words, red letters and the forms that print the
// layer read it, so its pages are never touched by any other run.
#pragma once

#include <array>
#include <cstdint>

#include "store/tables/speech_sizes.h"   // generated: kSpeechWords

namespace store {

inline constexpr std::uint8_t kWordOfJesus = 1;
inline constexpr std::uint8_t kSuppliedWord = 2;

// By word position, as verse_first_word counts them (store/tables/strongs_tables.h).
extern const std::array<std::uint8_t, kSpeechWords> word_speech;

}  // namespace store
