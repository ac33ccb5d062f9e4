// The command line of batch mode, read with getopt_long as GNU tools read theirs: short
// options joined to their value (-qlove, -C2) or clustered (-cq love), unambiguous
// abbreviations of long options, --opt value and --opt=value, and -- to end the options.
// Also which mixtures of options make sense.
#pragma once

#include <cstddef>

#include "cli/context.h"
#include "cli/verse_format.h"

namespace cli {

enum ColorWhen { kColorAuto, kColorAlways, kColorNever };
// --text: the text every query of the run searches and prints.
enum TextChoice { kTextKjv, kTextWeb };

// What getopt_long hands back for each option: a short option's own letter, a number
// past every character for an option that is long only.
enum OptionCode : int {
  kOptionQuery = 'q',
  kOptionRef = 'r',
  kOptionCount = 'c',
  kOptionAfter = 'A',
  kOptionBefore = 'B',
  kOptionAround = 'C',
  kOptionHelp = 'h',
  kOptionMethod = 256,
  kOptionFormat,
  kOptionWords,
  kOptionColor,
  kOptionVersion,
  kOptionStats,
  kOptionWidth,
  kOptionStrongs,
  kOptionNoPager,
  kOptionJesus,
  kOptionRedLetter,
  kOptionText,
  kOptionParallel,
};

struct Options {
  Method method = kFull;
  Format format = kText;
  ColorWhen color = kColorAuto;
  bool count = false;
  StatsLevel stats = kNoStats;   // --stats
  int line_width = 0;   // --width, 0 when not given
  bool pager = true;         // --no-pager turns it off
  bool jesus = false;        // --jesus: every query and reference limited to his words
  bool red_letter = false;   // --red-letter
  TextChoice text = kTextKjv;   // --text
  bool parallel = false;     // --parallel: each verse in both texts, the searched one first
  bool reads_input = false;  // -q -
  int before = -1;      // -B, -1 when not given
  int after = -1;       // -A
  int around = -1;      // -C: both, unless -A or -B says otherwise (as grep reads them)
  int queries = 0;      // how many -q
  int references = 0;   // how many -r
  int word_lists = 0;   // how many --words
  int strongs_reports = 0;   // how many --strongs

  bool has_context() const { return before >= 0 || after >= 0 || around >= 0; }
  ContextWidth width() const;
};

enum ParseResult { kParsedRun, kParsedHelp, kParsedVersion, kParsedError };

// Reads the whole command line into options. On kParsedError a one-line message has been
// written to standard error, and the exit status is 2.
int parse_options(int argc, const char* const* argv, Options& options);

// The options of a command line that parse_options took, in the order given, for the
// options whose order matters (-q, -r, --words, --strongs): restart, then each call of next_option
// gives one option's code and value (nullptr when it takes none); false after the last.
void restart_options();
bool next_option(int argc, const char* const* argv, int& code, const char*& value);

// A query line must be one the line editor could have delivered; the reason when it is
// not (a text ending in ':', to be followed by the line), or nullptr.
const char* query_line_fault(const char* line, std::size_t length);
// A --strongs term must have a form its report reads; the reason when it has not (a text
// ending in ':', to be followed by the term), or nullptr.
const char* strongs_term_fault(const char* term);
// True when a byte of the line is outside ASCII.
bool outside_ascii(const char* bytes, std::size_t length);

// Writes "torvel: <what> <argument> (see torvel --help)" to standard error in one write,
// the argument quoted safely (or left out when nullptr); returns 2, the status of a usage
// error.
int usage_error(const char* what, const char* argument);

}  // namespace cli
