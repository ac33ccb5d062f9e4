// The batch command line through getopt_long: one table of long options, the values each
// option takes, the messages GNU tools give for a command line they cannot read, and the
// mixtures of options that make no sense.
#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "cli/quoted_text.h"
#include "search/query.h"
#include "store/tables/tables.h"

namespace cli {
namespace {

constexpr int kLongestLine = search::kQueryLineSize - 2;   // what the line editor takes

// '-': every argument comes back in its place, an operand as code 1, so nothing is moved
// and an operand is reported where it stands; ':': a missing value comes back as ':'.
constexpr const char* kShortOptions = "-:cq:r:A:B:C:h";

// Every long option; a new option is one row more. An abbreviation is taken when it
// begins one option only, or several that mean the same (--col for --color and --colour).
constexpr auto kLongOptions = std::to_array<option>({
    {"query", required_argument, nullptr, kOptionQuery},
    {"ref", required_argument, nullptr, kOptionRef},
    {"count", no_argument, nullptr, kOptionCount},
    {"method", required_argument, nullptr, kOptionMethod},
    {"stats", optional_argument, nullptr, kOptionStats},
    {"width", required_argument, nullptr, kOptionWidth},
    {"format", required_argument, nullptr, kOptionFormat},
    {"words", required_argument, nullptr, kOptionWords},
    {"strongs", required_argument, nullptr, kOptionStrongs},
    {"color", optional_argument, nullptr, kOptionColor},
    {"colour", optional_argument, nullptr, kOptionColor},
    {"help", no_argument, nullptr, kOptionHelp},
    {"version", no_argument, nullptr, kOptionVersion},
    {"no-pager", no_argument, nullptr, kOptionNoPager},
    {"jesus", no_argument, nullptr, kOptionJesus},
    {"red-letter", no_argument, nullptr, kOptionRedLetter},
    {"text", required_argument, nullptr, kOptionText},
    {"parallel", no_argument, nullptr, kOptionParallel},
    // --r and --re were --ref cut short before --red-letter came; an exact name wins over
    // the abbreviations, so they stay so.
    {"r", required_argument, nullptr, kOptionRef},
    {"re", required_argument, nullptr, kOptionRef},
    {nullptr, 0, nullptr, 0},
});

template <typename Value>
struct Choice {
  const char* name;
  Value value;
};

constexpr Choice<Method> kMethods[] = {{"full", kFull}, {"brief", kBrief}, {"refs", kRefs}, {"kwic", kKwic},
                                       {"strongs", kStrongs}};
constexpr Choice<StatsLevel> kStatsLevels[] = {
    {"book", kStatsByBook}, {"chapter", kStatsByChapter}, {"word", kStatsByWord}};
constexpr Choice<Format> kFormats[] = {{"text", kText}, {"json", kJson}};
constexpr Choice<TextChoice> kTexts[] = {{"kjv", kTextKjv}, {"web", kTextWeb}};
constexpr Choice<ColorWhen> kColorChoices[] = {
    {"auto", kColorAuto}, {"always", kColorAlways}, {"never", kColorNever}};

template <typename Value, std::size_t count>
bool choose(const Choice<Value> (&choices)[count], const char* text, Value& value) {
  for (const Choice<Value>& choice : choices) {
    if (std::strcmp(choice.name, text) == 0) {
      value = choice.value;
      return true;
    }
  }
  return false;
}

// Writes "torvel: <before><argument><after> (see torvel --help)" in one write.
int usage_message(const char* before, const char* argument, const char* after) {
  std::fprintf(stderr, "torvel: %s%s%s (see torvel --help)\n", before,
               argument != nullptr ? quoted(argument, std::strlen(argument)).data() : "", after);
  return 2;
}

// A count of verses: digits only; more than the whole text counts as the whole text.
bool read_width(const char* text, int& width) {
  if (*text == '\0') return false;
  width = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
    width = width * 10 + (*text - '0');
    if (width > store::kVerseCount) width = store::kVerseCount;
  }
  return true;
}

// A --width value: digits only, kNarrowestLine..kWidestLine; 0 otherwise.
int line_width(const char* value) {
  int width = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || width > kWidestLine) return 0;
    width = width * 10 + (*c - '0');
  }
  return width >= kNarrowestLine && width <= kWidestLine ? width : 0;
}

// The long option of code that takes its value as has_arg says, or nullptr.
const option* long_option_of(int code, int has_arg) {
  for (const option& entry : kLongOptions) {
    if (entry.name != nullptr && entry.val == code && entry.has_arg == has_arg) return &entry;
  }
  return nullptr;
}

// The long options whose names begin with the name written in text ("--co=x": "co").
int candidates_for(const char* text, std::array<const char*, kLongOptions.size()>& names) {
  const char* name = text + 2;
  const std::size_t length = std::strcspn(name, "=");
  int found = 0;
  for (const option& entry : kLongOptions) {
    if (entry.name != nullptr && std::strncmp(entry.name, name, length) == 0) {
      names[static_cast<std::size_t>(found++)] = entry.name;
    }
  }
  return found;
}

// The message for what getopt_long could not read, in the words of glibc's own messages,
// on one line. written is the argument it stopped on.
int getopt_fault(int code, int option_code, const char* written) {
  std::array<char, 96> text{};
  const bool long_form = std::strncmp(written, "--", 2) == 0;
  if (code == ':') {
    const option* entry = long_form ? long_option_of(option_code, required_argument) : nullptr;
    if (entry != nullptr) {
      std::snprintf(text.data(), text.size(), "option '--%s' requires an argument", entry->name);
    } else {
      std::snprintf(text.data(), text.size(), "option '-%c' requires an argument", option_code);
    }
    return usage_message(text.data(), nullptr, "");
  }
  if (option_code == 0) {   // a long option that is no option, or the start of several
    std::array<const char*, kLongOptions.size()> names{};
    const int found = candidates_for(written, names);
    if (found < 2) return usage_message("unrecognized option '", written, "'");
    int used = std::snprintf(text.data(), text.size(), "' is ambiguous; possibilities:");
    for (int i = 0; i < found && used > 0 && used < static_cast<int>(text.size()); ++i) {
      used += std::snprintf(text.data() + used, text.size() - static_cast<std::size_t>(used),
                            " '--%s'", names[static_cast<std::size_t>(i)]);
    }
    return usage_message("option '", written, text.data());
  }
  const option* entry = long_form ? long_option_of(option_code, no_argument) : nullptr;
  if (entry != nullptr) {
    std::snprintf(text.data(), text.size(), "option '--%s' doesn't allow an argument", entry->name);
    return usage_message(text.data(), nullptr, "");
  }
  const char letter[2] = {static_cast<char>(option_code), '\0'};
  return usage_message("invalid option -- '", letter, "'");
}

}  // namespace

ContextWidth Options::width() const {
  const int either = around >= 0 ? around : 0;
  return {before >= 0 ? before : either, after >= 0 ? after : either};
}

int usage_error(const char* what, const char* argument) {
  if (argument == nullptr) return usage_message(what, nullptr, "");
  std::fprintf(stderr, "torvel: %s %s (see torvel --help)\n", what,
               quoted(argument, std::strlen(argument)).data());
  return 2;
}

bool outside_ascii(const char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 128) return true;
  }
  return false;
}

// Only ASCII characters, no control character (a tab or a stray carriage return would
// silently find nothing, a NUL would cut the line short), and at most 54 of them. The
// characters are judged first: once they are all ASCII, the line's bytes are its
// characters and the limit counts them.
const char* query_line_fault(const char* line, std::size_t length) {
  if (outside_ascii(line, length)) return "character outside ASCII in query line:";
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 32 || c == 127) return "control character in query line:";
  }
  if (length > static_cast<std::size_t>(kLongestLine)) return "query line longer than 54 characters:";
  return nullptr;
}

// G and digits (G25, g25, G0025), with a '*' after them for every number they begin (G25*),
// or letters and apostrophes (love, zebedee's), with a '*' for a prefix (lov*); the empty
// term finds nothing, as before. A term of another form (G25**, G*5, G25x, love world)
// could only ever find nothing, which would read as an answer.
const char* strongs_term_fault(const char* term) {
  std::size_t length = std::strlen(term);
  if (length > 0 && term[length - 1] == '*') --length;
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto is_word_byte = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; };
  const bool number = length > 1 && (term[0] == 'G' || term[0] == 'g') && std::all_of(term + 1, term + length, is_digit);
  if (number || std::all_of(term, term + length, is_word_byte)) return nullptr;
  return "not a Strong's number, a word or a prefix (G25, G25*, love or lov*):";
}

void restart_options() {
  optind = 0;   // glibc: start again from the first argument, state and all
  opterr = 0;   // the messages are the program's own, on one line
}

bool next_option(int argc, const char* const* argv, int& code, const char*& value) {
  // With '-' first in the short options getopt_long never reorders argv, so the const
  // pointers it is handed are only read.
  code = getopt_long(argc, const_cast<char* const*>(argv), kShortOptions, kLongOptions.data(),
                     nullptr);
  value = optarg;
  return code != -1;
}

namespace {

// What getopt_long hands back for an operand, since the short options begin with '-'.
constexpr int kOperand = 1;

bool takes_optional_value(int code) {
  for (const option& entry : kLongOptions) {
    if (entry.name != nullptr && entry.val == code) return entry.has_arg == optional_argument;
  }
  return false;
}

// "--stats word": getopt_long, as GNU tools do, takes an optional value only after '=', so
// the word is an operand; the message says how to write what was meant.
int optional_value_apart(const char* written, const char* value) {
  const std::size_t name_length = std::strcspn(written, "=");
  std::array<char, 64> name{};
  std::memcpy(name.data(), written, std::min(name_length, name.size() - 1));
  const QuotedText shown_name = quoted(name.data(), std::strlen(name.data()));
  const QuotedText shown_value = quoted(value, std::strlen(value));
  std::fprintf(stderr, "torvel: %s takes its value only after '=': %s=%s (see torvel --help)\n",
               shown_name.data(), shown_name.data(), shown_value.data());
  return kParsedError;
}

int refused(const char* what, const char* value) {
  usage_error(what, value);
  return kParsedError;
}

// Takes one option that getopt_long read: kParsedRun to go on, or what ends the parse.
int take_option(int code, const char* value, Options& options) {
  switch (code) {
    case kOptionQuery:
      if (std::strcmp(value, "-") == 0) {
        options.reads_input = true;
      } else {
        const char* fault = query_line_fault(value, std::strlen(value));
        if (fault != nullptr) return refused(fault, value);
      }
      ++options.queries;
      return kParsedRun;
    case kOptionRef: ++options.references; return kParsedRun;
    case kOptionWords: ++options.word_lists; return kParsedRun;
    case kOptionStrongs:
      if (const char* fault = strongs_term_fault(value)) return refused(fault, value);
      ++options.strongs_reports;
      return kParsedRun;
    case kOptionCount: options.count = true; return kParsedRun;
    case kOptionNoPager: options.pager = false; return kParsedRun;
    case kOptionJesus: options.jesus = true; return kParsedRun;
    case kOptionRedLetter: options.red_letter = true; return kParsedRun;
    case kOptionParallel: options.parallel = true; return kParsedRun;
    case kOptionText:
      if (choose(kTexts, value, options.text)) return kParsedRun;
      return refused("unknown text (kjv or web):", value);
    case kOptionAfter:
    case kOptionBefore:
    case kOptionAround: {
      int width = 0;
      if (!read_width(value, width)) return refused("not a number of verses:", value);
      (code == kOptionAfter ? options.after : code == kOptionBefore ? options.before : options.around) = width;
      return kParsedRun;
    }
    case kOptionMethod:
      if (choose(kMethods, value, options.method)) return kParsedRun;
      return refused("unknown method (full, brief, refs or kwic):", value);
    case kOptionStats:
      if (value == nullptr) {
        options.stats = kStatsByBook;
        return kParsedRun;
      }
      if (choose(kStatsLevels, value, options.stats)) return kParsedRun;
      return refused("unknown --stats rows (book, chapter or word):", value);
    case kOptionWidth:
      options.line_width = line_width(value);
      if (options.line_width != 0) return kParsedRun;
      return refused("line width is not a number from 40 to 1000:", value);
    case kOptionFormat:
      if (choose(kFormats, value, options.format)) return kParsedRun;
      return refused("unknown format (text or json):", value);
    case kOptionColor:
      if (value == nullptr) {
        options.color = kColorAuto;
        return kParsedRun;
      }
      if (choose(kColorChoices, value, options.color)) return kParsedRun;
      return refused("unknown colour choice (auto, always or never):", value);
    case kOptionHelp: return kParsedHelp;
    case kOptionVersion: return kParsedVersion;
    default: return refused("unexpected argument:", value);   // an operand
  }
}

// The concordance forms count and show the marks of -q: other inputs have none, context
// verses have none, and --count would say something else.
const char* concordance_fault(const Options& options, bool has_query) {
  const bool kwic = options.method == kKwic && options.stats == kNoStats;
  if ((kwic || options.stats != kNoStats) && !has_query) {
    return "--method=kwic and --stats work on the hits of -q";
  }
  if (kwic && options.has_context()) return "-A, -B and -C cannot be used with --method=kwic";
  if (options.stats != kNoStats && options.has_context()) return "-A, -B and -C cannot be used with --stats";
  if (options.stats != kNoStats && options.count) return "--stats and --count cannot be used together";
  if (options.line_width != 0 && !kwic) return "--width sets the width of --method=kwic lines";
  return nullptr;
}

// The KJV alone has Strong's numbers; --parallel prints whole verses.
const char* text_fault(const Options& options) {
  if (options.text == kTextWeb) {
    if (options.strongs_reports > 0 || options.method == kStrongs) {
      return "--strongs and --method=strongs show the KJV's numbers: they cannot be used with --text=web";
    }
  }
  if (options.parallel && (options.count || options.stats != kNoStats || options.word_lists > 0 ||
                           options.strongs_reports > 0 || options.method == kRefs || options.method == kKwic ||
                           options.method == kStrongs)) {
    return "--parallel prints verses in full or brief: it cannot be used with --count, --stats, --words, "
           "--strongs or --method=refs, kwic or strongs";
  }
  return nullptr;
}

// After every option is read: a mixture that makes no sense, or nullptr.
const char* mixture_fault(const Options& options) {
  const bool has_query = options.queries > 0;
  if (const char* fault = text_fault(options)) return fault;
  if (options.references > 0 && has_query) return "-r and -q cannot be used together";
  if (options.word_lists > 0 && (has_query || options.references > 0)) {
    return "--words cannot be used together with -q or -r";
  }
  if (options.strongs_reports > 0 && (has_query || options.references > 0 || options.word_lists > 0)) {
    return "--strongs cannot be used together with -q, -r or --words";
  }
  if (options.strongs_reports > 0 && options.count) return "--count cannot be used together with --strongs";
  if (options.jesus && (options.word_lists > 0 || options.strongs_reports > 0)) {
    return "--jesus limits the verses of -q and -r, not --words or --strongs";
  }
  if (options.has_context() && !has_query) return "-A, -B and -C show context around the hits of -q";
  if (!has_query && options.references == 0 && options.word_lists == 0 && options.strongs_reports == 0) {
    return "no query line given; use -q LINE, -q -, -r REF or --words PREFIX";
  }
  return concordance_fault(options, has_query);
}

}  // namespace

int parse_options(int argc, const char* const* argv, Options& options) {
  restart_options();
  int code = 0;
  const char* value = nullptr;
  const char* bare_optional = nullptr;   // an option of an optional value given none, as written
  while (next_option(argc, argv, code, value)) {
    if (code == ':' || code == '?') {
      getopt_fault(code, optopt, argv[optind - 1]);
      return kParsedError;
    }
    if (code == kOperand && bare_optional != nullptr) return optional_value_apart(bare_optional, value);
    bare_optional = takes_optional_value(code) && value == nullptr ? argv[optind - 1] : nullptr;
    const int taken = take_option(code, value, options);
    if (taken != kParsedRun) return taken;
  }
  if (optind < argc) {   // after --
    usage_error("unexpected argument:", argv[optind]);
    return kParsedError;
  }
  const char* fault = mixture_fault(options);
  if (fault != nullptr) {
    usage_error(fault, nullptr);
    return kParsedError;
  }
  return kParsedRun;
}

}  // namespace cli
