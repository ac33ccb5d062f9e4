// Turns a verse's token stream in gospels.dat into text.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

namespace store {

inline constexpr int kVerseTextSize = 700;
extern std::array<char, kVerseTextSize> verse_text;  // the verse decoded last, terminated

// The open gospels.dat stream (binary read); nullptr when none. Not owned: the file is
// mapped read-only, so the stream may be closed afterwards.
void set_text_file(std::FILE* file);

// Fills verse_text with verse (1..kVerseCount), marks around highlighted words;
// returns its length. Stops at end of file, a failed read or a code naming no word.
int decode_verse(int verse);

// The WordIds of verse's tokens in order, punctuation included, at most capacity of them;
// returns how many. Stops where decode_verse stops reading.
int verse_word_ids(int verse, std::uint16_t* ids, int capacity);

}  // namespace store
