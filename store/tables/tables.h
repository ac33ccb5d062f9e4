// The constant tables that travel with gospels.dat and gospels.ndx. Their values are
// generated at build time by tools/build_data from data/kjv-gospels.txt into the build
// tree (generated/store/tables/tables.cc and table_sizes.h); they are never committed.
#pragma once

#include <array>
#include <cstdint>

#include "store/format.h"
#include "store/tables/table_sizes.h"  // generated: kWordEntries, kLetterBytes, and the
                                       // size and checksum of each data file

namespace store {

inline constexpr int kVerseCount = format::kVerseCount;   // VerseNumbers run 1..kVerseCount
inline constexpr int kLastWordId = kWordEntries - 1;
inline constexpr int kFirstWordId = format::kFirstWordId;   // 1..8 are the punctuation marks
inline constexpr int kTokenEntries = format::kTokenEntries;

struct VerseRef {
  std::uint8_t book;     // 1 MAT, 2 MAR, 3 LUK, 4 JOH; 0 only in entry 0
  std::uint8_t chapter;
  std::uint8_t verse;
};

using Position24 = std::array<std::uint8_t, 3>;  // unsigned 24-bit big-endian, counted from 1

// What the decoder writes for one word in one style (as stored or capitalised), in one
// 16-byte load. Slots are numbered from 1, the most used first; slot 0 names nothing, and
// the last slot is padding, so that 16 bytes may be read from any slot's text after its
// first byte.
struct WordSlot {
  char text[15];        // a blank first for words and "(", then the letters; not terminated
  std::uint8_t flags;   // the text's length, plus kSlotBlank when it starts with the blank
};
inline constexpr std::uint8_t kSlotLength = format::kSlotText;
inline constexpr std::uint8_t kSlotBlank = format::kSlotBlank;
inline constexpr int kWordSlots = 2 * kWordEntries + 1;
inline constexpr int kCodeSlots = format::kCodeSlots;   // by the two bytes at a code's start, the first high

extern const std::array<VerseRef, kVerseCount + 1> reference_table;
extern const std::array<std::uint16_t, kWordEntries> word_info;     // bits 0-4 length, 5-15 verse_count
extern const std::array<std::uint16_t, kWordEntries> word_offset;   // into word_letters
extern const std::array<char, kLetterBytes> word_letters;
extern const std::array<Position24, kWordEntries> index_start;      // 16-bit unit in gospels.ndx
extern const std::array<Position24, kVerseCount + 1> verse_start;   // byte in gospels.dat
extern const std::array<std::uint16_t, kTokenEntries> token_table;
extern const std::array<WordSlot, kWordSlots> word_slots;
extern const std::array<std::uint16_t, kWordSlots> slot_words;   // the WordId of each slot
// The slot of the code that starts with these two bytes (a one-byte code takes whatever
// byte follows it); 0 where the decoder must take the careful way.
extern const std::array<std::uint16_t, kCodeSlots> code_slots;

inline constexpr std::uint32_t position24(const Position24& p) {
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

}  // namespace store
