// The Strong's numbers as constant tables, generated at build time by tools/build_data
// from data/kjv-strongs.txt and data/strongs-greek.txt (strongs_tables.cc and
// strongs_sizes.h in the build tree). Only a query that asks for a number reads them, so
// the pages they lie on are never touched by any other.
#pragma once

#include <array>
#include <cstdint>

#include "store/tables/strongs_sizes.h"   // generated: kStrongsWords, kStrongsNumbers, ...
#include "store/tables/tables.h"

namespace store {

// word_strongs: the number in the low bits, 0 for a word no number tags; kRunGoesOn when
// the word continues the run of the word before it, which the same number tags with it.
inline constexpr std::uint16_t kStrongsNumberBits = format::kStrongsNumberBits;
inline constexpr std::uint16_t kRunGoesOn = format::kRunGoesOn;

// A verse's words are the positions verse_first_word[v] .. verse_first_word[v + 1] - 1,
// counted over the words (not the punctuation) of the verses in order.
extern const std::array<std::uint32_t, kVerseCount + 2> verse_first_word;
extern const std::array<std::uint16_t, kStrongsWords> word_strongs;

// The index from number to verses, its entries in the forms of gospels.ndx: units of
// strongs_index_bytes from strongs_index_start (counted from 1), a list of verse numbers
// below 237 units, a bitmap of all verses at 237; 0 units where no verse has the number.
extern const std::array<Position24, kStrongsNumbers> strongs_index_start;
extern const std::array<std::uint8_t, kStrongsNumbers> strongs_index_units;
extern const std::array<std::uint16_t, kStrongsNumbers> strongs_verse_total;   // verses
extern const std::array<std::uint8_t, kStrongsIndexBytes> strongs_index_bytes;

// The lexicon, by ascending number: each field is a terminated text in lexicon_text.
enum LexiconField {
  kGreek = 0,            // UTF-8
  kTransliteration = 1,  // ASCII
  kPronunciation = 2,
  kGloss = 3,            // ASCII: the definition's first phrase
  kDerivation = 4,
  kDefinition = 5,
  kRenderings = 6,       // the KJV's renderings in the whole Bible, as the lexicon gives them
};
struct LexiconEntry {
  std::uint16_t number;
  std::array<std::uint32_t, 7> field;   // offsets into lexicon_text
};
extern const std::array<LexiconEntry, kLexiconEntries> lexicon_entries;
extern const char lexicon_text[kLexiconTextBytes + 1];

}  // namespace store
