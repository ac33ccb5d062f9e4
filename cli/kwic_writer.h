// Keyword-in-context lines, as a printed concordance sets them: one line per occurrence of
// the marks, the keyword between the context before and after it within its verse.
#pragma once

#include "cli/matches.h"
#include "cli/verse_format.h"

namespace cli {

// The aligned form: the reference in a column this wide ("LUK 22:44" and a blank), then
// the left context padded on the left to left_column(width), then the keyword.
inline constexpr int kReferenceColumn = 10;
constexpr int left_column(int line_width) { return (line_width - kReferenceColumn) / 2 - 2; }

// Byte ranges of a verse text around one occurrence.
struct KwicContext {
  int left_begin;
  int left_end;     // the keyword's start: the left context keeps the blank before it
  int right_begin;  // the keyword's end
  int right_end;
};

// The context shown around match in a line of line_width: the left one starts at a word
// that lets it fit its column, the right one ends after the last word that fits the rest
// of the line. A keyword too long for the line keeps no right context, and is never cut.
KwicContext kwic_context(const char* text, int length, TextRange match, int line_width);
// Without the blanks beside the keyword, for the tab form and JSON, where a tab or a field
// stands in for them.
void trim_keyword_blanks(const char* text, KwicContext& context);

// Each occurrence of verse on its own line: aligned columns or
// REFERENCE<TAB>left<TAB>keyword<TAB>right, as format.aligned says.
void write_kwic_text_verse(int verse, const VerseFormat& format, bool is_hit);
// Each occurrence of verse as one JSON object: reference, book, chapter, verse, text (the
// verse), match ([start, end) of text), left and right (the context shown).
void write_kwic_json_verse(int verse, const VerseFormat& format, bool is_hit);

}  // namespace cli
