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

// Prints verse (1..3779) as the format asks. A context verse (is_hit false) shows no marks.
void write_verse(int verse, const VerseFormat& format, bool is_hit);
// The line between two context groups that do not touch; JSON Lines have none.
void write_group_separator(const VerseFormat& format);
void write_count(long count);

}  // namespace shell
