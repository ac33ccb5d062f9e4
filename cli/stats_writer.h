// The counts a concordance's users quote (--stats): the verses of a result and the
// occurrences of its marks, by book, by chapter or by word form, and in total.
#pragma once

#include "cli/verse_format.h"

namespace cli {

// Counts verse towards the table; prints nothing.
void count_stats_verse(int verse, const VerseFormat& format, bool is_hit);
// Prints the table of the verses counted since the last one with the form's header and row
// writers, then starts a new one.
void write_stats_table(const VerseFormat& format);

enum StatsRowKind { kBookRow, kChapterRow, kWordRow, kTotalRow };
// One row of the table, as the form writers take it.
struct StatsRow {
  StatsRowKind kind = kTotalRow;
  int book = 0;                  // book and chapter rows: 1..4
  int chapter = 0;               // chapter rows
  const char* word = nullptr;    // word rows: the form, word_length bytes
  int word_length = 0;
  int verses = 0;
  int occurrences = 0;
};

// Text: a header, one row a tab-separated line, a "total" row.
void write_stats_header_text(StatsLevel level);
void write_stats_row_text(const StatsRow& row, int input_line);
// JSON: no header, one object a row (with the line of standard input it answers).
void write_stats_header_json(StatsLevel level);
void write_stats_row_json(const StatsRow& row, int input_line);

}  // namespace cli
