// The form in which a run prints its verses: the method, the format, the marks, and the
// writer chosen for them once per run, so that every verse goes down one path.
#pragma once

namespace store {
struct Text;
}

namespace cli {

enum Method { kFull, kBrief, kRefs, kKwic, kStrongs };   // kStrongs: the full text with its numbers
// --stats: none, or the rows of its table.
enum StatsLevel { kNoStats, kStatsByBook, kStatsByChapter, kStatsByWord };
enum Format { kText, kJson };

struct VerseFormat;
struct StatsRow;


// Prints verse (1..last verse) in the run's form. A context verse (is_hit false) shows no
// marks.
using VerseWriter = void (*)(int verse, const VerseFormat& format, bool is_hit);
// The line between two context groups that do not touch; nullptr when the form has none.
using GroupSeparatorWriter = void (*)();
// What a form prints once the verses of a result are through (the table of --stats);
// nullptr when it prints nothing more.
using ResultEndWriter = void (*)(const VerseFormat& format);
// What follows the answer to one line of standard input; nullptr when nothing does.
using AnswerEndWriter = void (*)();
// The line of --count.
using CountWriter = void (*)(long count);
// The table of --stats: its header (by the rows it has) and one row (cli/stats_writer.h).
using StatsHeaderWriter = void (*)(StatsLevel level);
using StatsRowWriter = void (*)(const StatsRow& row, int input_line);

// Keyword-in-context lines: the width they are cut to, as --width takes it.
inline constexpr int kNarrowestLine = 40;
inline constexpr int kWidestLine = 1000;
inline constexpr int kDefaultLineWidth = 80;

struct VerseFormat {
  Method method = kFull;
  Format format = kText;
  const char* mark_start = nullptr;   // colour sequence for marked words; nullptr: no colour
  // --red-letter with colour: the sequences of the words of Jesus and of the supplied
  // words; nullptr: no red letters (the text goes out as without --red-letter).
  const char* jesus_start = nullptr;
  const char* supplied_start = nullptr;
  bool speech_ranges = false;   // JSON objects give "jesus" and "supplied" ranges (--red-letter, --jesus)
  int input_line = 0;                 // line of standard input answered (JSON "line"); 0: none
  bool with_context = false;   // -A, -B or -C given: groups apart are separated (text), and
                               // each JSON object says whether its verse is context
  StatsLevel stats = kNoStats;
  // --parallel: the other text, printed after each verse's own (tab, its text; JSON
  // "parallel"), without marks; nullptr: the searched text alone.
  const store::Text* parallel = nullptr;
  int line_width = kDefaultLineWidth;   // keyword-in-context lines
  bool aligned = false;                 // keyword-in-context lines padded into columns, not tabs
  // The writers of the run's form, set once per run (cli/writer.h).
  VerseWriter write_verse = nullptr;
  GroupSeparatorWriter write_separator = nullptr;
  ResultEndWriter write_result_end = nullptr;
  AnswerEndWriter write_answer_end = nullptr;
  CountWriter write_count = nullptr;
  StatsHeaderWriter write_stats_header = nullptr;
  StatsRowWriter write_stats_row = nullptr;
};

// Decodes verse into store::verse_text, with its marks, when the method shows its text;
// returns its length, and begin..end is the part a line shows (the Brief window, else all).
// With the references method nothing is decoded: 0, and begin and end are 0.
int decode_for_method(int verse, Method method, int& begin, int& end);

}  // namespace cli
