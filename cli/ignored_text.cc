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
};

Span trimmed(const char* begin, const char* end) {
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  return {begin, end};
}

// The message, composed in its fixed buffer; what would not fit is dropped.
class Composer {
 public:
  explicit Composer(IgnoredTextMessage& message) : message_(message) { message_[0] = '\0'; }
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
  // Pieces as one argument of a shell command line: bare when no character of them means
  // anything to the shell, else in single quotes ('\'' for a quote inside).
  void add_argument(const Span* pieces, int count) {
    bool bare = true;
    for (int i = 0; i < count; ++i) {
      for (const char* c = pieces[i].begin; c < pieces[i].end; ++c) bare = bare && is_bare(*c);
    }
    if (!bare) add('\'');
    for (int i = 0; i < count; ++i) {
      for (const char* c = pieces[i].begin; c < pieces[i].end; ++c) {
        if (*c == '\'') {
          add("'\\''");
        } else {
          add(*c);
        }
      }
    }
    if (!bare) add('\'');
  }

 private:
  static bool is_bare(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("._,:-", c) != nullptr;
  }
  IgnoredTextMessage& message_;
  std::size_t used_ = 0;
};

constexpr char kPlusText[] = "+ ";
constexpr char kQuoteText[] = "\"";
constexpr Span kPlus{kPlusText, kPlusText + 2};
constexpr Span kBlank{kPlusText + 1, kPlusText + 2};
constexpr Span kQuote{kQuoteText, kQuoteText + 1};

// True when every blank-separated part of text is a word as a query takes it: letters and
// apostrophes, with a * after them for a prefix.
bool holds_only_words(Span text) {
  bool in_word = false;
  for (const char* c = text.begin; c < text.end; ++c) {
    const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '\'';
    if (*c == ' ') {
      in_word = false;
    } else if (letter) {
      if (in_word && c[-1] == '*') return false;
      in_word = true;
    } else if (*c != '*' || !in_word || c[-1] == '*') {
      return false;
    }
  }
  return true;
}

// " -q HEAD -q '+ word'..." for each word of the rest: the narrowing chain of one word a
// line that the line likely meant.
void add_narrowing(Composer& out, Span head, Span rest) {
  int lines = 1;
  for (const char* c = rest.begin; c < rest.end; ++c) lines += (*c != ' ' && (c == rest.begin || c[-1] == ' ')) ? 1 : 0;
  out.add(lines == 2 ? "two" : lines == 3 ? "three" : "several");
  out.add(" lines: -q ");
  out.add_argument(&head, 1);
  for (const char* c = rest.begin; c < rest.end;) {
    while (c < rest.end && *c == ' ') ++c;
    const char* word_end = c;
    while (word_end < rest.end && *word_end != ' ') ++word_end;
    if (word_end > c) {
      const Span pieces[] = {kPlus, {c, word_end}};
      out.add(" -q ");
      out.add_argument(pieces, 2);
    }
    c = word_end;
  }
}

// True when some blank-separated part of text begins otherwise than with '>' or '*': a
// '>' or '*' a blank has put out of its place is left as the screen's query line leaves it
// (love >notes shows the hits of love), but a word, a number or anything else is text the
// user meant to count.
bool holds_more_than_misplaced_marks(Span text) {
  for (const char* c = text.begin; c < text.end; ++c) {
    const bool starts_part = *c != ' ' && (c == text.begin || c[-1] == ' ');
    if (starts_part && *c != '>' && *c != '*') return true;
  }
  return false;
}

}  // namespace

bool ignored_text_message(const char* line, IgnoredTextMessage& message) {
  const search::QueryScan& scan = search::last_query_scan;
  const char* line_end = line + std::strlen(line);
  const Span rest = trimmed(line + scan.end, line_end);
  if (!holds_more_than_misplaced_marks(rest)) return false;
  const Span whole = trimmed(line, line_end);
  const Span head = trimmed(line, line + scan.end);
  Composer out(message);
  out.add('\'');
  out.add(whole);
  out.add("': ");
  VerseSpans spans;
  if (read_reference(whole.begin, spans) == kReferenceRead) {
    out.add("one word per line; to read a verse use -r ");
    out.add_argument(&whole, 1);
    return true;
  }
  if (!holds_only_words(rest)) {
    out.add('\'');
    out.add(rest);
    out.add("' after the ");
    out.add(scan.quoted ? "phrase" : "word");
    out.add(" is ignored");
    return true;
  }
  if (scan.quoted) {
    out.add("one phrase per line; to narrow write ");
    add_narrowing(out, head, rest);
    return true;
  }
  // The phrase keeps what stands before the word, a range or an operator.
  const Span before_word = trimmed(line, line + scan.word_begin);
  const Span word = trimmed(line + scan.word_begin, line + scan.end);
  out.add("one word per line; for a phrase write ");
  const Span phrase[] = {before_word, before_word.empty() ? Span{} : kBlank, kQuote, word, kBlank, rest, kQuote};
  out.add_argument(phrase, 7);
  out.add(", to narrow write ");
  add_narrowing(out, head, rest);
  return true;
}

}  // namespace cli
