// The message for a query line whose text after the word the query language ignores.
#include "cli/ignored_text.h"

#include <cstddef>
#include <cstring>

#include "cli/refs.h"
#include "search/query.h"

namespace cli {
namespace {

// A piece of the line, from begin to end.
struct Span {
  const char* begin;
  const char* end;
  bool empty() const { return begin == end; }
  std::size_t size() const { return static_cast<std::size_t>(end - begin); }
};

Span trimmed(const char* begin, const char* end) {
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  return {begin, end};
}

constexpr char kPlusText[] = "+ ";
constexpr char kQuoteText[] = "\"";
constexpr char kJesusText[] = "J: ";
constexpr char kStarText[] = "*";
constexpr Span kPlus{kPlusText, kPlusText + 2};
constexpr Span kBlank{kPlusText + 1, kPlusText + 2};
constexpr Span kQuote{kQuoteText, kQuoteText + 1};
constexpr Span kJesus{kJesusText, kJesusText + 3};
constexpr Span kStar{kStarText, kStarText + 1};

// A line of advice, made of pieces of the line and of the constants above; blanks where
// two pieces meet are the pieces' own.
struct Pieces {
  static constexpr int kMost = 64;   // a phrase of the most words a line holds, with its lead and quotes
  Span piece[kMost]{};
  int count = 0;
  void add(Span span) {
    if (!span.empty() && count < kMost) piece[count++] = span;
  }
};

// The message, composed in its fixed buffer; what would not fit is dropped.
class Composer {
 public:
  Composer(IgnoredTextMessage& message, bool for_shell) : message_(message), for_shell_(for_shell) {
    message_[0] = '\0';
  }
  void add(char c) {
    if (used_ + 1 < message_.size()) {
      message_[used_++] = c;
      message_[used_] = '\0';
    }
  }
  void add(const char* text) {
    for (; *text != '\0'; ++text) add(*text);
  }
  void add(Span span) {
    for (const char* c = span.begin; c < span.end; ++c) add(*c);
  }
  // Pieces as one line to write: for a -q, one argument of a shell command line, bare when
  // no character of it means anything to the shell, else in single quotes ('\'' for a
  // quote inside); for a line of standard input, the line as it is, in single quotes.
  void add_line(const Pieces& line) { add_line(line, for_shell_); }
  void add_line(const Pieces& line, bool for_shell) {
    bool bare = for_shell;
    for (int i = 0; i < line.count; ++i) {
      for (const char* c = line.piece[i].begin; c < line.piece[i].end; ++c) bare = bare && is_bare(*c);
    }
    if (!bare) add('\'');
    for (int i = 0; i < line.count; ++i) {
      for (const char* c = line.piece[i].begin; c < line.piece[i].end; ++c) {
        if (*c == '\'' && for_shell) {
          add("'\\''");
        } else {
          add(*c);
        }
      }
    }
    if (!bare) add('\'');
  }
  // Several lines to write in turn: "-q A -q B" for the command line, "'A' and 'B'" for
  // standard input.
  void add_lines(const Pieces* lines, int count) {
    for (int i = 0; i < count; ++i) {
      if (for_shell_) {
        add(i > 0 ? " -q " : "-q ");
      } else if (i > 0) {
        add(i + 1 < count ? ", " : " and ");
      }
      add_line(lines[i]);
    }
  }

 private:
  static bool is_bare(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("._,:-", c) != nullptr;
  }
  IgnoredTextMessage& message_;
  bool for_shell_;
  std::size_t used_ = 0;
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The punctuation a verse sets beside its words; a word typed with it finds nothing, but
// the user meant the word.
bool is_punctuation(char c) { return std::strchr(",;:.?!()", c) != nullptr; }

// What a blank-separated part of the line stands for as a query's word: the part without
// the punctuation around it, when that is a word (letters and apostrophes) or a Strong's
// number (G and digits), with a '*' after it for a prefix; else an empty span.
struct Term {
  Span text;
  bool number;
};

Term term_of(Span part) {
  while (!part.empty() && is_punctuation(*part.begin)) ++part.begin;
  while (!part.empty() && is_punctuation(part.end[-1])) --part.end;
  Span core{part.begin, part.end};
  if (!core.empty() && core.end[-1] == '*') --core.end;
  if (core.empty()) return {};
  bool word = true;
  bool digits = core.size() > 1 && (*core.begin == 'G' || *core.begin == 'g');
  for (const char* c = core.begin; c < core.end; ++c) {
    word = word && is_letter(*c);
    digits = digits && (c == core.begin || is_digit(*c));
  }
  if (!word && !digits) return {};
  return {part, digits};
}

// The blank-separated parts of text.
struct Parts {
  static constexpr int kMost = 32;   // a line of 54 characters has at most 27
  Span part[kMost]{};
  int count = 0;
};

Parts parts_of(Span text) {
  Parts parts;
  for (const char* c = text.begin; c < text.end && parts.count < Parts::kMost;) {
    while (c < text.end && *c == ' ') ++c;
    const char* part_end = c;
    while (part_end < text.end && *part_end != ' ') ++part_end;
    if (part_end > c) parts.part[parts.count++] = {c, part_end};
    c = part_end;
  }
  return parts;
}

// True when some part of text begins otherwise than with '>': a '>' a blank has put out of
// its place is left as the screen's query line leaves it (love >notes shows the hits of
// love), but a word, a number, a lone '*' or anything else is text the user meant to count.
bool holds_more_than_misplaced_output(Span text) {
  const Parts parts = parts_of(text);
  for (int i = 0; i < parts.count; ++i) {
    if (*parts.part[i].begin != '>') return true;
  }
  return false;
}

// What the line likely meant, as one word a line: what stands before the word (a J:, a
// range, an operator), the word itself, and the terms of the words that followed it.
struct Meant {
  Pieces lead;
  bool limited = false;   // a J: in the lead: each narrowing line keeps it
  Span head{};            // the word, or the phrase as typed
  bool quoted = false;
  Term rest[Parts::kMost]{};
  int rest_count = 0;
};

// Fills meant.rest with the terms of parts from first on; false when one is no term.
bool take_terms(const Parts& parts, int first, Meant& meant) {
  meant.rest_count = 0;
  for (int i = first; i < parts.count; ++i) {
    const Term term = term_of(parts.part[i]);
    if (term.text.empty()) return false;
    meant.rest[meant.rest_count++] = term;
  }
  return true;
}

// The advice for a line that holds more than one word: a phrase of them all, where no
// number is among them, and the narrowing chain of one word a line.
void add_word_advice(Composer& out, const Meant& meant) {
  bool numbers = false;
  for (int i = 0; i < meant.rest_count; ++i) numbers = numbers || meant.rest[i].number;
  if (meant.quoted) {
    out.add("one phrase per line; ");
  } else if (numbers || term_of(meant.head).number) {
    out.add("one word per line (a phrase holds no Strong's number); ");
  } else {
    Pieces phrase = meant.lead;
    if (phrase.count > 0) phrase.add(kBlank);
    phrase.add(kQuote);
    phrase.add(meant.head);
    for (int i = 0; i < meant.rest_count; ++i) {
      phrase.add(kBlank);
      phrase.add(meant.rest[i].text);
    }
    phrase.add(kQuote);
    out.add("one word per line; for a phrase write ");
    out.add_line(phrase);
    out.add(", ");
  }
  // After "- love" and "/ love" each word goes the same way, in the same range; after
  // "love" and "+ love" each narrows the result before it, where a range changes nothing.
  const char op = meant.lead.count > 0 ? meant.lead.piece[meant.lead.count - 1].end[-1] : '\0';
  const bool each_same = op == '-' || op == '/';
  Pieces lines[1 + Parts::kMost];
  lines[0] = meant.lead;
  if (lines[0].count > 0) lines[0].add(kBlank);
  lines[0].add(meant.head);
  for (int i = 0; i < meant.rest_count; ++i) {
    Pieces& line = lines[1 + i];
    if (each_same) {
      line = meant.lead;
      line.add(kBlank);
    } else {
      if (meant.limited) line.add(kJesus);
      line.add(kPlus);
    }
    line.add(meant.rest[i].text);
  }
  const int count = 1 + meant.rest_count;
  out.add(op == '-' ? "to leave out each word write " : op == '/' ? "to add each word's verses write " : "to narrow write ");
  out.add(count == 2 ? "two" : count == 3 ? "three" : "several");
  out.add(" lines: ");
  out.add_lines(lines, count);
}

// "+ J: world": the J: after the operator was read as the word, which finds nothing; the
// line meant it before the range and the operator.
void add_misplaced_limit(Composer& out, Span lead, const Parts& parts) {
  out.add("J: stands before the range and the operator");
  Meant meant;
  meant.lead.add(kJesus);
  meant.lead.add(lead);
  meant.limited = true;
  if (parts.count > 1 && take_terms(parts, 1, meant)) {
    meant.head = term_of(parts.part[0]).text;
    if (!meant.head.empty()) {
      out.add("; ");
      add_word_advice(out, meant);
      return;
    }
  }
  Pieces line = meant.lead;
  if (parts.count > 0) {
    line.add(kBlank);
    line.add({parts.part[0].begin, parts.part[parts.count - 1].end});
  }
  out.add(": write ");
  out.add_line(line);
}

bool is_jesus_limit(Span word) {
  return word.size() == 2 && (word.begin[0] == 'J' || word.begin[0] == 'j') && word.begin[1] == ':';
}

}  // namespace

bool ignored_text_message(const char* line, bool from_input, IgnoredTextMessage& message) {
  const search::QueryScan& scan = search::last_query_scan;
  const char* line_end = line + std::strlen(line);
  const Span rest = trimmed(line + scan.end, line_end);
  const Span word = trimmed(line + scan.word_begin, line + scan.word_end);
  const bool misplaced_limit = !scan.quoted && is_jesus_limit(word);
  if (!misplaced_limit && !holds_more_than_misplaced_output(rest)) return false;
  const Span whole = trimmed(line, line_end);
  const Span lead = trimmed(line, line + scan.word_begin);
  Composer out(message, !from_input);
  out.add('\'');
  out.add(whole);
  out.add("': ");
  if (misplaced_limit) {
    add_misplaced_limit(out, lead, parts_of(rest));
    return true;
  }
  VerseSpans spans;
  if (read_reference(whole.begin, spans) == kReferenceRead) {
    out.add("one word per line; to read a verse use -r ");
    Pieces reference;
    reference.add(whole);
    out.add_line(reference, true);   // an argument of the command line in either case
    return true;
  }
  const Span head = trimmed(line + scan.word_begin, line + scan.end);
  const Parts parts = parts_of(rest);
  // "love *": the '*' after a blank is not seen; the line meant the prefix.
  if (!scan.quoted && parts.count == 1 && rest.size() == 1 && *rest.begin == '*' && !head.empty() &&
      head.end[-1] != '*') {
    Pieces prefix;
    prefix.add(lead);
    if (!lead.empty()) prefix.add(kBlank);
    prefix.add(head);
    prefix.add(kStar);
    out.add("a '*' after a blank is ignored; for a prefix write ");
    out.add_line(prefix);
    return true;
  }
  Meant meant;
  meant.lead.add(lead);
  meant.limited = scan.limited;
  meant.quoted = scan.quoted;
  meant.head = scan.quoted ? head : term_of(head).text;
  if (!meant.head.empty() && take_terms(parts, 0, meant)) {
    add_word_advice(out, meant);
    return true;
  }
  out.add('\'');
  out.add(rest);
  out.add("' after the ");
  out.add(scan.quoted ? "phrase" : "word");
  out.add(" is ignored");
  return true;
}

}  // namespace cli
