// Verse numbers and the reference texts users read and type (MAT 5:3).
#pragma once

#include "store/tables/tables.h"

namespace store {

inline constexpr int kReferenceBuffer = 10;  // longest reference "JOH 21:25" and its terminator

extern const char book_abbreviations[5][4];  // "   ", "MAT", "MAR", "LUK", "JOH"

// Writes the reference of verse (0..kVerseCount) into buffer (at least kReferenceBuffer
// bytes), terminated; returns its length.
int format_reference(int verse, char* buffer);

// Reads a typed reference; is_end 0 for the start of a range, 1 for its end. Positions up
// to 12 are read, so text must point at a zero-filled buffer of at least 13 bytes.
// Returns a VerseNumber, or 0 when the text does not begin with a book abbreviation.
int parse_reference(const char* text, int is_end);

// The VerseNumber of key, or of the last verse before where key would stand.
int find_reference(VerseRef key);

}  // namespace store
