// Turns a verse's token stream in gospels.dat into text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "store/format.h"

namespace store {

inline constexpr int kVerseTextSize = format::kVerseTextBytes;
// The verse decoded last, terminated, at most kVerseTextSize bytes with its terminator; the
// bytes after those let the decoder write it in whole blocks.
inline constexpr int kVerseTextBlockRoom = 40;
extern std::array<char, kVerseTextSize + kVerseTextBlockRoom> verse_text;

// The bytes of the current text's token streams (gospels.dat), read whole at start-up;
// size 0 (or nullptr) when none. Not owned: they must stay in place while verses are decoded.
void set_text_bytes(const std::uint8_t* bytes, std::size_t size);

// Fills verse_text with verse (1..kVerseCount), marks around highlighted words;
// returns its length. Stops at end of file, a failed read or a code naming no word.
int decode_verse(int verse);

// The WordIds of verse's tokens in order, punctuation included, at most capacity of them;
// returns how many. Stops where decode_verse stops reading.
int verse_word_ids(int verse, std::uint16_t* ids, int capacity);

// What goes before and after a marked word.
struct MarkText {
  const char* start;
  int start_length;
  const char* end;
  int end_length;
};
inline constexpr MarkText kAngleMarks{"<", 1, ">", 1};
inline constexpr MarkText kNoMarks{"", 0, "", 0};

// The text of decode_verse written to out, each marked word between marks.start and
// marks.end; returns the bytes written, without a terminator. The verse ends where
// decode_verse's would (one byte a mark counts against kVerseTextSize whatever marks
// holds), and earlier only where out's capacity ends.
int decode_verse_into(int verse, const MarkText& marks, char* out, int capacity);

struct Text;
// The text of verse in the given text, which need not be the current one, without any
// marks: what the other text of a parallel view shows. Written to out as
// decode_verse_into writes it with kNoMarks; returns its length.
int decode_plain(const Text& text, int verse, char* out, int capacity);

// Where a marked word stands in a verse's text: bytes [start, end).
struct MarkedWord {
  std::uint16_t start;
  std::uint16_t end;
};
// A verse has fewer tokens than bytes; one slot more lets each word's place be stored
// before it is known whether the word is marked.
inline constexpr int kMostMarkedWords = kVerseTextSize + 1;

// The text of decode_verse_into without marks, and where each word that decode_verse
// marks stands in it, in verse order: words (kMostMarkedWords of them) receive the
// places, count how many. For the forms that print occurrences, not marked text.
int decode_verse_marked_words(int verse, char* out, int capacity, MarkedWord* words, int& count);

// A capacity that holds any verse whole with these marks, with room to spare that lets
// the decoder write without checking the room token by token.
constexpr int decoded_capacity(const MarkText& marks) {
  return kVerseTextSize * (1 + marks.start_length + marks.end_length) + 64;
}

}  // namespace store
