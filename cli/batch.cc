// Batch mode: the query language of the screen program without a terminal. Query lines
// come from -q options or standard input; the hits go to standard output in verse order.
// No TORVEL.CFG is read, so every run searches the whole text and a script gets the same
// answer on every machine.
#include "cli/batch.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "cli/context.h"
#include "cli/ignored_text.h"
#include "cli/input.h"
#include "cli/line.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/pager.h"
#include "cli/quoted_text.h"
#include "cli/refs.h"
#include "cli/strongs_report.h"
#include "cli/words.h"
#include "cli/writer.h"
#include "search/index_file.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "store/data_files.h"
#include "store/decoder.h"
#include "store/phrase.h"
#include "store/tables/tables.h"
#include "store/text.h"

namespace cli {
namespace {

constexpr const char* kVersion = "torvel 1.0.0";
constexpr int kLongestLine = search::kQueryLineSize - 2;   // what the line editor takes

constexpr const char* kUsage =
    "Usage: torvel [ram|bios] [QUERY]         the screen program, in a terminal of\n"
    "                                         at least 40 x 12; a QUERY runs at start\n"
    "                                         as if typed (torvel love)\n"
    "       torvel [OPTION]... -q LINE [-q LINE]...\n"
    "       torvel [OPTION]... -r REF [-r REF]...\n"
    "       torvel [--format=json] [--count] --words PREFIX\n"
    "       torvel [--format=json] --strongs TERM\n"
    "Search the four Gospels (KJV) with the query language of the screen program\n"
    "and print the verses found, in verse order. The whole text is searched\n"
    "(TORVEL.CFG is not read).\n"
    "\n"
    "  -q, --query LINE     evaluate one query line: [range] [+|-|/] word[*] or a\n"
    "                       \"phrase\"; e.g. love   lov*   '[MAT 5-MAT 7] love'\n"
    "                       '\"love one another\"'   '+ world'   '- world'   '/ hate'\n"
    "                       G25 (or g25, G0025): the words that render the Greek\n"
    "                       word of Strong's number 25; a number stands wherever\n"
    "                       a word may: '- G5368'   '[JOH 21] G25'\n"
    "                       J: before the range or the operator limits the line\n"
    "                       to the words of Jesus: 'J: love'   'J: [JOH 14] love'\n"
    "                       Several -q run in order, so '+' narrows the line\n"
    "                       before, '-' leaves its word's verses out and '/' adds\n"
    "                       them; only the result of the last -q LINE is printed.\n"
    "  -q -                 read query lines from standard input, one per line, and\n"
    "                       print the result of each, followed by an empty line\n"
    "                       (with --count: one number a line); empty lines skipped\n"
    "  -r, --ref REF        print the verses of a reference, in the order written:\n"
    "                       'John 3:16'  jn3:16-18  'John 3:16-4:2'  'John 3'  Mark\n"
    "                       'Matthew 5-7'  'Luke 2:1,4,8-14'  'John 3.16'  'Jn 3:16f'\n"
    "                       (16-17)  'Jn 3:16ff' (to the chapter's end); a range\n"
    "                       may have an en or em dash; several -r print in\n"
    "                       turn. A reference that names no verse of the Gospels\n"
    "                       is refused with status 2. Not together with -q.\n"
    "                       --r and --re are --ref, cut short as before.\n"
    "  -A N, -B N, -C N     with -q: also print N verses after, before, or around\n"
    "                       each verse found, as grep does (no marks; '--' between\n"
    "                       groups apart), over chapter and book ends\n"
    "      --method=METHOD  full: REFERENCE<TAB>text (default); brief: the text\n"
    "                       window around the first search word; refs: references;\n"
    "                       kwic: a line per occurrence of the marks (below);\n"
    "                       strongs: the text with each tagged word or run in\n"
    "                       brackets and its Strong's number: [For]<G1063> ...\n"
    "                       (JSON: strongs, the runs as [start, end, number])\n"
    "      --stats[=ROWS]   instead of the verses, a table of the verses and the\n"
    "                       occurrences of the marks: ROWS book (the default),\n"
    "                       chapter, or word (each word form, most frequent first)\n"
    "      --width N        kwic lines N columns wide (40 to 1000), in columns\n"
    "  -c, --count          print only the number of verses found\n"
    "      --jesus          limit every query line to the words of Jesus, as if it\n"
    "                       began with J: (a verse is found where its word, phrase\n"
    "                       or number stands in his words, and only those are\n"
    "                       marked and counted); with -r, the verses where he\n"
    "                       speaks\n"
    "      --red-letter     with colour, the words of Jesus in red and the words\n"
    "                       the translators supplied in italics, in the text of\n"
    "                       every method that prints it (full, brief, kwic,\n"
    "                       strongs); with --format=json (or --jesus) the objects\n"
    "                       gain \"jesus\" and \"supplied\": their [start, end)\n"
    "                       ranges of the text\n"
    "      --text=TEXT      kjv (the default) or web, the World English Bible: the\n"
    "                       text every query searches and prints; both mark the\n"
    "                       words of Jesus (J:, --jesus, --red-letter); Strong's\n"
    "                       numbers are the KJV's alone: G numbers find the verses\n"
    "                       where the KJV has them, unmarked\n"
    "      --parallel       each verse in both texts, the searched one first:\n"
    "                       REFERENCE<TAB>text<TAB>other text (JSON: \"parallel\");\n"
    "                       marks fall on the searched text\n"
    "      --format=FORMAT  text (default) or json: one JSON object a line with\n"
    "                       reference, book, chapter, verse, text and marks (the\n"
    "                       marked words as [start, end) ranges of the text; with\n"
    "                       -q - also line, with -A/-B/-C also context)\n"
    "      --words PREFIX   list the words beginning with PREFIX ('' for all; lov*\n"
    "                       as lov) and the number of verses holding each:\n"
    "                       love<TAB>42; G and digits: the Strong's numbers they\n"
    "                       begin, G25<TAB>47\n"
    "      --strongs TERM   for a Strong's number (G25, or each of G25*): its lexicon\n"
    "                       entry, how the KJV renders it in the Gospels with\n"
    "                       counts, its verses;\n"
    "                       for a word or prefix (love, lov*): the numbers behind\n"
    "                       it, G25<TAB>agapao<TAB>to love<TAB>33, and the\n"
    "                       occurrences with none\n"
    "      --color[=WHEN], --colour[=WHEN]\n"
    "                       mark search words as grep does; WHEN is auto (the\n"
    "                       default: only on a terminal, and not when NO_COLOR is\n"
    "                       set), always or never\n"
    "      --no-pager       never send the output to a pager\n"
    "  -h, --help           print this help and exit\n"
    "      --version        print the version and exit\n"
    "  --                   end of the options\n"
    "Short options take their value joined or apart (-qlove, -C2, -cq love); a\n"
    "long option may be cut short while it stays unambiguous (--meth=refs), and\n"
    "takes its value after '=' or as the next argument; but a value that may be\n"
    "left out, [=ROWS] of --stats and [=WHEN] of --color, only after '='\n"
    "(--stats=word, --color=always: --stats word is refused). Several --words,\n"
    "or several --strongs, are answered each in turn, in the order given.\n"
    "\n"
    "Concordance: --method=kwic prints REFERENCE<TAB>left<TAB>keyword<TAB>right,\n"
    "a line per occurrence (a phrase is one keyword), the context cut at words\n"
    "within the verse to an 80-column line; on a terminal, or with --width, the\n"
    "keywords stand in one column instead. With --format=json: reference, text,\n"
    "match ([start, end) of text), left, right. --stats prints\n"
    "book<TAB>verses<TAB>occurrences rows and a total row (JSON: one object a row).\n"
    "\n"
    "On a terminal, output longer than the terminal goes to a pager:\n"
    "$TORVEL_PAGER, else $PAGER, else less, with LESS=FRX when LESS is not set;\n"
    "an empty pager or cat means none.\n"
    "\n"
    "Environment: NO_COLOR (set and not empty: --color=auto marks nothing);\n"
    "GREP_COLORS (its last ms= or mt=) or else GREP_COLOR: the color of the\n"
    "marks, as grep takes them (default 01;31); TORVEL_COLORS (jw= and sw=, in\n"
    "GREP_COLORS' form): the red letters' colours (default jw=31:sw=3); a\n"
    "mark in his words is then bold red on red: GREP_COLORS=mt=01;32 shows it\n"
    "in green, TORVEL_COLORS=jw=35 puts his words in magenta;\n"
    "TORVEL_PAGER, PAGER, LESS, LV:\n"
    "the pager; TORVEL_DATA_DIR: the folder of the data files.\n"
    "\n"
    "A query line holds at most 54 ASCII characters and one word or phrase: a\n"
    "line with more (love world, John 3:16) is refused, with what to write. A '>'\n"
    "file name, which writes the hits to a text file in the screen program, is\n"
    "refused: redirect standard output instead. Exit status: 0 when a verse was\n"
    "printed or counted, 1 when none, 2 on a usage error, a refused line or\n"
    "reference, missing or damaged data files, or a failed read or a failed write.\n";

// The escape sequence that starts a marked word, "\33[01;31m" unless the user's grep
// colours say otherwise.
std::array<char, 24> mark_start{};

bool is_sgr_text(const char* text, std::size_t length) {
  if (length == 0 || length > 16) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if ((text[i] < '0' || text[i] > '9') && text[i] != ';') return false;
  }
  return true;
}

// The value of the last ms= or mt= capability (the colour of a matched word) in a
// GREP_COLORS text, as grep reads it: a later one overrides an earlier one.
bool grep_colors_match(const char* colors, const char*& value, std::size_t& length) {
  bool found = false;
  for (const char* p = colors; *p != '\0';) {
    const char* end = std::strchr(p, ':');
    if (end == nullptr) end = p + std::strlen(p);
    if (end - p > 3 && p[0] == 'm' && (p[1] == 's' || p[1] == 't') && p[2] == '=') {
      value = p + 3;
      length = static_cast<std::size_t>(end - value);
      found = true;
    }
    p = *end == ':' ? end + 1 : end;
  }
  return found;
}

// The sequences of the red letters: the words of Jesus in red (SGR 31), the supplied
// words in italics (SGR 3), unless TORVEL_COLORS says otherwise with jw= and sw=, in
// GREP_COLORS' form ("jw=01;31:sw=2").
std::array<char, 24> jesus_start{};
std::array<char, 24> supplied_start{};

void choose_speech_colour(const char* capability, const char* fallback, std::array<char, 24>& start) {
  const char* sgr = fallback;
  std::size_t length = std::strlen(fallback);
  const char* colors = std::getenv("TORVEL_COLORS");
  for (const char* p = colors != nullptr ? colors : ""; *p != '\0';) {
    const char* end = std::strchr(p, ':');
    if (end == nullptr) end = p + std::strlen(p);
    const auto value_length = static_cast<std::size_t>(end - p);
    if (value_length > 3 && p[0] == capability[0] && p[1] == capability[1] && p[2] == '=' &&
        is_sgr_text(p + 3, value_length - 3)) {
      sgr = p + 3;
      length = value_length - 3;
    }
    p = *end == ':' ? end + 1 : end;
  }
  std::snprintf(start.data(), start.size(), "\33[%.*sm", static_cast<int>(length), sgr);
}

void choose_mark_colour() {
  const char* sgr = "01;31";
  std::size_t length = 5;
  const char* value = std::getenv("GREP_COLOR");
  std::size_t value_length = value != nullptr ? std::strlen(value) : 0;
  if (value != nullptr && is_sgr_text(value, value_length)) {
    sgr = value;
    length = value_length;
  }
  const char* colors = std::getenv("GREP_COLORS");
  if (colors != nullptr && grep_colors_match(colors, value, value_length) &&
      is_sgr_text(value, value_length)) {
    sgr = value;
    length = value_length;
  }
  std::snprintf(mark_start.data(), mark_start.size(), "\33[%.*sm", static_cast<int>(length),
                sgr);
}

bool colour_wanted(ColorWhen when) {
  if (when != kColorAuto) return when == kColorAlways;
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && no_color[0] != '\0') return false;
  return isatty(STDOUT_FILENO) == 1;
}

// Prints the result of the query just evaluated; returns the number of verses.
int print_result(int outcome, const Options& options, const VerseFormat& format) {
  int found = outcome == search::kQueryNoResult ? 0 : search::verse_set_count();
  if (options.count) {
    format.write_count(found);
    return found;
  }
  if (found > 0) write_hits(format, options.width());
  if (format.write_result_end != nullptr) format.write_result_end(format);
  return found;
}

// Evaluates one line over the whole text (number: its line of standard input, 0 for a
// -q). The line editor turns an empty field into a carriage return, which finds nothing;
// an empty -q '' does the same.
int evaluate_line(const char* line, int number, int& outcome) {
  std::array<char, search::kQueryLineSize> output_name{};
  outcome = search::evaluate_query(line[0] == '\0' ? "\r" : line, 1, store::kVerseCount,
                                   output_name);
  std::array<char, 48> where{};
  if (number > 0) std::snprintf(where.data(), where.size(), "line %d of standard input: ", number);
  if (outcome == search::kQueryTooManyPhrases) {
    output_flush();
    std::fprintf(stderr,
                 "torvel: %smore than %d different phrases to mark in one chain (a line "
                 "without +, - or / starts a new chain): %s\n",
                 where.data(), store::kStoredPhrases, line);
    return 2;
  }
  if (outcome == search::kQueryNoWordsOfJesus) {
    output_flush();
    std::fprintf(stderr,
                 "torvel: %sthe %s has no words of Jesus marked: J: cannot be used with it: %s\n",
                 where.data(), store::text().name, line);
    return 2;
  }
  if (outcome == search::kQueryOutput) {
    output_flush();
    std::fprintf(stderr,
                 "torvel: '>' output to a file is not available in batch mode; redirect "
                 "standard output instead: %s\n",
                 line);
    return 2;
  }
  // The screen shows the result of what it read; here nothing would show that the rest
  // of the line went unread.
  IgnoredTextMessage ignored{};
  if (ignored_text_message(line, number > 0, ignored)) {
    output_flush();
    std::fprintf(stderr, "torvel: %s%s\n", where.data(), ignored.data());
    return 2;
  }
  return 0;
}

// Runs every line of standard input, printing each result; returns 0 or 2.
int run_input_lines(const Options& options, VerseFormat format, bool& any_found) {
  std::array<char, search::kQueryLineSize> line{};
  // A script that sends a line and waits for its answer gets it: what is held goes out
  // whenever the next read would wait, and only then, so bulk input keeps large writes.
  set_before_waiting([] { output_flush(); });
  for (int number = 1;; ++number) {
    int length = 0;
    const int got = read_input_line(line.data(), kLongestLine, length);
    if (got == kInputEnd) return 0;
    // A message comes after the answers of the lines before it.
    if (got != kInputLine) output_flush();
    if (got == kInputReadError) {
      std::fprintf(stderr, "torvel: cannot read standard input: %s\n",
                   std::strerror(input_read_error()));
      return 2;
    }
    if (got == kInputTooLong) {
      // The line holds its first 54 bytes; a character outside ASCII among them, not
      // their number, is what the query line cannot take.
      std::fprintf(stderr,
                   outside_ascii(line.data(), static_cast<std::size_t>(length))
                       ? "torvel: line %d of standard input: character outside ASCII in query line\n"
                       : "torvel: line %d of standard input is longer than 54 characters\n",
                   number);
      return 2;
    }
    if (length == 0) continue;
    const char* fault = query_line_fault(line.data(), static_cast<std::size_t>(length));
    if (fault != nullptr) {
      output_flush();
      std::fprintf(stderr, "torvel: line %d of standard input: %s %s\n", number, fault,
                   quoted(line.data(), static_cast<std::size_t>(length)).data());
      return 2;
    }
    int outcome = 0;
    if (evaluate_line(line.data(), number, outcome) != 0) return 2;
    format.input_line = number;
    if (print_result(outcome, options, format) > 0) any_found = true;
    if (!options.count && format.write_answer_end != nullptr) format.write_answer_end();
  }
}

void warn_damaged_copy(const char* path) {
  std::fprintf(stderr, "torvel: warning: skipping damaged data file %s\n", path);
}

// Reads both data files of the current text; false, after saying which file is at fault,
// when one has no good copy. Once read, the files are not needed open.
bool open_data() {
  // Each file is closed before the next is opened, so that a run under a tight limit of
  // open files (ulimit -n) needs only one descriptor beyond the standard three.
  const store::DataLoad text = store::load_text_data(warn_damaged_copy);
  if (text.descriptor >= 0) ::close(text.descriptor);
  const store::DataLoad index = search::load_index_data(warn_damaged_copy);
  if (index.descriptor >= 0) ::close(index.descriptor);
  if (text.state == store::kDataGood && index.state == store::kDataGood) return true;
  // The missing files first, then the damaged ones.
  for (const int state : {store::kDataMissing, store::kDataDamaged}) {
    for (const store::DataLoad& load : {text, index}) {
      std::array<char, store::kDataReportSize> report{};
      if (load.state == state && store::describe_data_fault(load, report.data(), report.size())) {
        std::fprintf(stderr, "torvel: %s\n", report.data());
      }
    }
  }
  return false;
}

store::Text& searched_text(const Options& options) {
  return options.text == kTextWeb ? store::web_text : store::kjv_text;
}

store::Text& other_text(const Options& options) {
  return options.text == kTextWeb ? store::kjv_text : store::web_text;
}

// Reads the files of the text the run searches, and of the other one for --parallel; the
// searched text is left the current one. A KJV run without --parallel opens the KJV's
// files alone, as it always has.
bool open_texts(const Options& options) {
  if (options.parallel) {
    store::use_text(other_text(options));
    if (!open_data()) return false;
  }
  store::use_text(searched_text(options));
  return open_data();
}

// The width of the terminal on standard output, within what --width takes; 80 when it is
// no terminal or does not say.
int terminal_width() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultLineWidth;
  if (size.ws_col < kNarrowestLine) return kNarrowestLine;
  return size.ws_col > kWidestLine ? kWidestLine : size.ws_col;
}

// How each verse prints: the method, the format, and grep's colour for marks when wanted.
VerseFormat verse_format(const Options& options) {
  VerseFormat format;
  format.method = options.method;
  format.format = options.format;
  format.with_context = options.has_context();
  format.stats = options.stats;
  format.aligned = options.line_width != 0 || isatty(STDOUT_FILENO) == 1;
  format.line_width = options.line_width != 0 ? options.line_width : terminal_width();
  // The Strong's form puts its numbers where the marks' colour would go: it has no marks,
  // but its words show their red letters. The verses of -r have no marks either.
  const bool takes_colour = !options.count && options.stats == kNoStats && options.method != kRefs &&
                            form_takes_colour(format.format) && colour_wanted(options.color);
  const bool coloured_text = takes_colour && options.method != kStrongs;
  const bool colour = coloured_text && options.references == 0;
  if (colour) {
    choose_mark_colour();
    format.mark_start = mark_start.data();
  }
  if (takes_colour && options.red_letter) {
    choose_speech_colour("jw", "31", jesus_start);
    choose_speech_colour("sw", "3", supplied_start);
    format.jesus_start = jesus_start.data();
    format.supplied_start = supplied_start.data();
  }
  format.speech_ranges = options.red_letter || options.jesus;   // the JSON writer's alone
  if (options.parallel) format.parallel = &other_text(options);
  choose_writer(format);
  return format;
}

int run_queries(int argc, const char* const* argv, const Options& options) {
  const VerseFormat format = verse_format(options);
  search::reset_result();
  // A script gets every word of a prefix marked; the screen keeps the first 99.
  search::mark_every_word(true);
  bool any_found = false;
  int queries = 0;
  int code = 0;
  const char* line = nullptr;
  restart_options();
  while (next_option(argc, argv, code, line)) {
    if (code != kOptionQuery) continue;
    ++queries;
    if (std::strcmp(line, "-") == 0) {
      if (run_input_lines(options, format, any_found) != 0) return 2;
      continue;
    }
    int outcome = 0;
    if (evaluate_line(line, 0, outcome) != 0) return 2;
    if (queries == options.queries && print_result(outcome, options, format) > 0) any_found = true;
  }
  return any_found ? 0 : 1;
}

// Sends the rest of the output and waits for the pager, if one runs; a write that failed
// anywhere in the run makes status 2, unless it failed because the pager was quit before
// it had read everything, which is how a pager is left.
int finish_output(int status) {
  const bool written = output_flush();
  const int pager = pager_finish();
  if (pager == kPagerFailed) return 2;
  if (written || (pager == kPagerEnded && output_error() == EPIPE)) return status;
  std::fputs("torvel: cannot write to standard output\n", stderr);
  return 2;
}

}  // namespace

bool is_batch_command_line(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' && argv[i][1] != '\0') return true;
  }
  return false;
}

int run_batch(int argc, const char* const* argv) {
  Options options;
  switch (parse_options(argc, argv, options)) {
    case kParsedHelp:
      output_text(kUsage);
      return finish_output(0);
    case kParsedVersion:
      output_text(kVersion);
      output_char('\n');
      return finish_output(0);
    case kParsedError: return finish_output(2);
    default: break;
  }
  if (!open_texts(options)) return 2;
  search::limit_queries_to_jesus(options.jesus);
  // A pager and a terminal that types the query lines would read the same keys.
  pager_prepare(options.pager && !(options.reads_input && isatty(STDIN_FILENO) == 1));
  int status = 0;
  if (options.word_lists > 0) {
    status = write_word_lists(argc, argv, word_list_form(options.format), options.count);
  } else if (options.strongs_reports > 0) {
    status = write_strongs_reports(argc, argv, strongs_report_form(options.format));
  } else if (options.references > 0) {
    search::reset_result();
    status = write_references(argc, argv, verse_format(options), options.count, options.jesus);
  } else {
    status = run_queries(argc, argv, options);
  }
  return finish_output(status);
}

}  // namespace cli
