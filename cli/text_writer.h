// The text form of a verse: its reference, a tab and its text (Full or Brief) or the
// reference alone, with grep's colours around the marks when asked.
#pragma once

#include "cli/verse_format.h"

namespace cli {

// The Full text method: the line is made in the output buffer itself.
void write_full_text_verse(int verse, const VerseFormat& format, bool is_hit);
// The Brief text and References methods.
void write_text_verse(int verse, const VerseFormat& format, bool is_hit);
// The Full and Brief text methods with red letters: the words of Jesus and the supplied
// words in format's jesus_start and supplied_start, the marks over them.
void write_red_letter_verse(int verse, const VerseFormat& format, bool is_hit);
// "--" between two context groups that do not touch, as grep prints it.
void write_text_separator();

}  // namespace cli
