// A set of verses: one bit per VerseNumber, most significant bit first.
#pragma once

#include <array>
#include <cstdint>

#include "store/format.h"

namespace search {

inline constexpr int kSetWords = store::format::kBitmapUnits;   // the index's bitmap is a set

struct VerseSet {
  std::array<std::uint16_t, kSetWords> words;
};

// The result, changed only within search/ (the query and the index readers it calls);
// batch and the screen program read it and ask search/query.h to make or reset it.
extern VerseSet current_set;   // the result of the last query
extern VerseSet saved_set;     // the previous result during a narrowing query

void verse_set_clear(VerseSet& set);
void verse_set_copy(VerseSet& destination, const VerseSet& source);
void verse_set_intersect(VerseSet& destination, const VerseSet& source);
void verse_set_subtract(VerseSet& destination, const VerseSet& source);   // destination AND NOT source
void verse_set_unite(VerseSet& destination, const VerseSet& source);      // destination OR source
int verse_set_next_in(const VerseSet& set, int verse);   // smallest member of set >= verse, or 0
// The rest work on current_set. Ranges are clamped to 1..3779, so no word outside
// 0..236 is ever touched whatever the caller passes.
void verse_set_add(int verse);
// Adds count verses given as big-endian 16-bit units, as the index stores a word's list;
// units naming no verse are skipped. Fastest when the units ascend, as the index's do.
void verse_set_add_units(const std::uint8_t* units, int count);
void verse_set_merge_bitmap(int index, std::uint16_t bits);
// Merges count words of a bitmap of all verses, given as big-endian 16-bit units.
void verse_set_merge_bitmap_units(const std::uint8_t* units, int count);
void verse_set_fill_range(int first, int last);
void verse_set_clip(int first, int last);
int verse_set_next(int verse);   // smallest member >= verse, or 0
int verse_set_count();           // number of members
// Counting uses the CPU's popcount instruction where it has one, portable code elsewhere.
// For tests: true forces the portable code, false goes back to the choice made at start;
// returns whether the portable code was in force.
bool verse_set_use_portable_count(bool portable);
bool verse_set_counts_by_instruction();

}  // namespace search
