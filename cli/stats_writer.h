// The counts a concordance's users quote (--stats): the verses of a result and the
// occurrences of its marks, by book, by chapter or by word form, and in total.
#pragma once

#include "cli/verse_format.h"

namespace cli {

// Counts verse towards the table; prints nothing.
void count_stats_verse(int verse, const VerseFormat& format, bool is_hit);
// Prints the table of the verses counted since the last one, then starts a new one.
// Text: a header, one row a tab-separated line, a "total" row; JSON: one object a row.
void write_stats_table(const VerseFormat& format);

}  // namespace cli
