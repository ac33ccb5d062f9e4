// A verse as one JSON object: reference, book, chapter, verse, its text without marks and
// the marked words as [start, end) character ranges of that text.
#pragma once

#include <cstddef>

#include "cli/verse_format.h"
#include "store/decoder.h"
#include "store/speech.h"
#include "store/strongs.h"

namespace cli {

// Every mark holds at least one character and two marks are parted by at least one, so a
// verse text (marks included) holds fewer marks than this.
inline constexpr int kMostMarks = store::kVerseTextSize / 3 + 1;

// The most bytes one JSON line can take: the keys and numbers, every byte of the text
// escaped as \u00XX, every mark range "[start,end]," and every tagged run
// "[start,end,number]," of --method=strongs, every range "[start,end]," of the words of
// Jesus and of the supplied words, and the line end.
inline constexpr std::size_t kJsonLineCapacity =
    160 + 6 * store::kVerseTextSize + 12 * static_cast<std::size_t>(kMostMarks) +
    20 * static_cast<std::size_t>(store::kVerseRuns) + 2 * 12 * static_cast<std::size_t>(store::kVerseSpans);

// A line with the other text of --parallel, escaped, besides.
inline constexpr std::size_t kJsonParallelLineCapacity = kJsonLineCapacity + 16 + 6 * store::kVerseTextSize;

// Writes the object for verse and its line end to out, which has room for
// kJsonLineCapacity bytes (kJsonParallelLineCapacity with --parallel); returns the bytes written. text is the decoded verse with its
// '<' '>' marks (length bytes); [begin, end) is the part to show (the whole verse, or the
// Brief text window). With is_hit false no marks are given.
std::size_t write_json_line(char* out, int verse, const char* text, int length, int begin,
                            int end, const VerseFormat& format, bool is_hit);

// Prints verse as one JSON line through the output buffer.
void write_json_verse(int verse, const VerseFormat& format, bool is_hit);

}  // namespace cli
