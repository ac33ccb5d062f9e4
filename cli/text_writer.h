// How batch mode prints one verse: the method (full text, brief text, reference) in plain
// text, in grep's colours, or as one JSON object a line.
#pragma once

namespace shell {

enum Method { kFull, kBrief, kRefs };
enum Format { kText, kJson };

struct VerseFormat {
  Method method = kFull;
  Format format = kText;
  const char* mark_start = nullptr;   // colour sequence for marked words; nullptr: no colour
  int input_line = 0;                 // line of standard input answered (JSON "line"); 0: none
  bool with_context = false;   // -A, -B or -C given: groups apart are separated (text), and
                               // each JSON object says whether its verse is context
};

// Decodes verse into store::verse_text, with its marks, when the method shows its text;
// returns its length, and begin..end is the part a line shows (the Brief window, else all).
// With the references method nothing is decoded: 0, and begin and end are 0.
int decode_for_method(int verse, Method method, int& begin, int& end);
// Prints verse (1..3779) as the format asks. A context verse (is_hit false) shows no marks.
void write_verse(int verse, const VerseFormat& format, bool is_hit);
// The line between two context groups that do not touch; JSON Lines have none.
void write_group_separator(const VerseFormat& format);
void write_count(long count);

}  // namespace shell
