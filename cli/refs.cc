// The strict reference reader of -r and the printing of the verses it names.
#include "cli/refs.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "cli/line.h"
#include "cli/options.h"
#include "cli/quoted_text.h"
#include "store/reference.h"
#include "store/speech.h"
#include "store/tables/tables.h"

namespace cli {
namespace {

struct BookName {
  const char* name;   // lower case
  int book;
};

// The full names, the abbreviations the program shows, and the short forms in common use.
constexpr std::array<BookName, 15> kBookNames{{
    {"matthew", 1}, {"matt", 1}, {"mat", 1}, {"mt", 1},
    {"mark", 2},    {"mar", 2},  {"mk", 2},  {"mr", 2},
    {"luke", 3},    {"luk", 3},  {"lk", 3},  {"lu", 3},
    {"john", 4},    {"joh", 4},  {"jn", 4},
}};

constexpr int kLongestBookName = 15;   // longer words are no book of ours
constexpr int kNumberCap = 999;        // more digits read as this, which no chapter reaches
constexpr int kLastByte = 255;         // above every chapter and verse

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
void skip_blanks(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
}

bool same_name(const char* word, const char* name) {
  for (; *word != '\0' && *word == *name; ++word, ++name) {
  }
  return *word == '\0' && *name == '\0';
}

// Reads the book name at p ("John", "jn", "1 John"); p ends after it.
int read_book(const char*& p, int& book) {
  if (is_digit(*p)) {
    // "1 John", "2Kings": a numbered book, none of which is a Gospel.
    while (is_digit(*p)) ++p;
    skip_blanks(p);
    return is_letter(*p) ? kReferenceOutsideGospels : kReferenceUnreadable;
  }
  std::array<char, kLongestBookName + 2> word{};
  int length = 0;
  for (; is_letter(*p); ++p) {
    if (length <= kLongestBookName) word[static_cast<std::size_t>(length++)] = lower(*p);
  }
  if (length == 0) return kReferenceUnreadable;
  for (const BookName& entry : kBookNames) {
    if (same_name(word.data(), entry.name)) {
      book = entry.book;
      return kReferenceRead;
    }
  }
  return kReferenceOutsideGospels;
}

// The decimal number at p (p ends after it), kNumberCap when larger, -1 when none.
int read_number(const char*& p) {
  if (!is_digit(*p)) return -1;
  int value = 0;
  for (; is_digit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > kNumberCap) value = kNumberCap;
  }
  return value;
}

store::VerseRef make_ref(int book, int chapter, int verse) {
  return {static_cast<std::uint8_t>(book), static_cast<std::uint8_t>(chapter),
          static_cast<std::uint8_t>(verse)};
}

// The VerseNumber of book chapter:verse, or 0 when there is no such verse.
int existing_verse(int book, int chapter, int verse) {
  if (chapter < 1 || chapter > kLastByte || verse < 1 || verse > kLastByte) return 0;
  const int found = store::find_reference(make_ref(book, chapter, verse));
  const store::VerseRef& ref = store::reference_table[static_cast<std::size_t>(found)];
  return ref.book == book && ref.chapter == chapter && ref.verse == verse ? found : 0;
}

// The last verse of an existing chapter.
int chapter_end(int book, int chapter) {
  return store::find_reference(make_ref(book, chapter, kLastByte));
}

bool add_span(VerseSpans& spans, int first, int last) {
  if (spans.count >= kMostSpans) return false;
  spans.spans[static_cast<std::size_t>(spans.count++)] = {static_cast<std::int16_t>(first),
                                                         static_cast<std::int16_t>(last)};
  return true;
}

bool at_end(const char*& p) {
  skip_blanks(p);
  return *p == '\0';
}

// A hyphen, an en dash (U+2013) or an em dash (U+2014) in UTF-8: printed Bibles and text
// copied from the web write a range with a dash.
constexpr std::array<const char*, 3> kDashes{"-", "\xE2\x80\x93", "\xE2\x80\x94"};

// The dash of a range at p, with or without blanks around it; p ends after them.
bool take_dash(const char*& p) {
  const char* at = p;
  skip_blanks(at);
  for (const char* dash : kDashes) {
    const std::size_t length = std::strlen(dash);
    if (std::strncmp(at, dash, length) == 0) {
      p = at + length;
      skip_blanks(p);
      return true;
    }
  }
  return false;
}

// Chapter and verse stand apart with ':' or, as European writing has it, '.'.
bool is_verse_separator(char c) { return c == ':' || c == '.'; }

// "f" (the verse after it) or "ff" (the rest of its chapter) after a verse, in either
// case: true when there is one, with last set (0 when there is no verse after it).
bool take_following(const char*& p, int book, int chapter, int verse, int& last) {
  const char* at = p;
  skip_blanks(at);
  if (lower(*at) != 'f') return false;
  const bool rest_of_chapter = lower(at[1]) == 'f';
  at += rest_of_chapter ? 2 : 1;
  if (is_letter(*at)) return false;   // a word, not an f
  p = at;
  last = rest_of_chapter ? chapter_end(book, chapter) : existing_verse(book, chapter, verse + 1);
  return true;
}

// After "book chapter-": the last chapter, and nothing after it.
int read_chapter_range(const char*& p, int book, int chapter, VerseSpans& spans) {
  const int last_chapter = read_number(p);
  if (last_chapter < 0 || !at_end(p)) return kReferenceUnreadable;
  if (existing_verse(book, last_chapter, 1) == 0) return kReferenceNoChapter;
  if (last_chapter < chapter) return kReferenceBackwards;
  add_span(spans, existing_verse(book, chapter, 1), chapter_end(book, last_chapter));
  return kReferenceRead;
}

// After "book chapter:": verses, ranges of verses and verses with f or ff, separated by
// commas, or one range that ends in a later chapter (3:16-4:2).
int read_verse_list(const char*& p, int book, int chapter, VerseSpans& spans) {
  for (;;) {
    const int verse = read_number(p);
    if (verse < 0) return kReferenceUnreadable;
    const int first = existing_verse(book, chapter, verse);
    if (first == 0) return kReferenceNoVerse;
    int last = first;
    if (take_following(p, book, chapter, verse, last)) {
      if (last == 0) return kReferenceNoVerse;   // f after the last verse of a chapter
    } else if (take_dash(p)) {
      const int end = read_number(p);
      if (end < 0) return kReferenceUnreadable;
      if (is_verse_separator(*p)) {
        ++p;
        const int end_verse = read_number(p);
        if (end_verse < 0 || spans.count != 0 || !at_end(p)) return kReferenceUnreadable;
        if (existing_verse(book, end, 1) == 0) return kReferenceNoChapter;
        last = existing_verse(book, end, end_verse);
      } else {
        last = existing_verse(book, chapter, end);
      }
      if (last == 0) return kReferenceNoVerse;
      if (last < first) return kReferenceBackwards;
    }
    if (!add_span(spans, first, last)) return kReferenceTooLong;
    if (at_end(p)) return kReferenceRead;
    if (*p != ',') return kReferenceUnreadable;
    ++p;
    skip_blanks(p);
  }
}

VerseSpans spans;

}  // namespace

int read_reference(const char* text, VerseSpans& spans) {
  spans.count = 0;
  const char* p = text;
  skip_blanks(p);
  int book = 0;
  const int fault = read_book(p, book);
  if (fault != kReferenceRead) return fault;
  if (at_end(p)) {
    add_span(spans, existing_verse(book, 1, 1), store::find_reference(make_ref(book, kLastByte, kLastByte)));
    return kReferenceRead;
  }
  const int chapter = read_number(p);
  if (chapter < 0) return kReferenceUnreadable;
  if (existing_verse(book, chapter, 1) == 0) return kReferenceNoChapter;
  if (at_end(p)) {
    add_span(spans, existing_verse(book, chapter, 1), chapter_end(book, chapter));
    return kReferenceRead;
  }
  if (take_dash(p)) return read_chapter_range(p, book, chapter, spans);
  if (is_verse_separator(*p)) return read_verse_list(++p, book, chapter, spans);
  return kReferenceUnreadable;
}

const char* reference_fault_text(int fault) {
  switch (fault) {
    case kReferenceRead: return "read";
    case kReferenceOutsideGospels: return "not in the four Gospels (Matthew, Mark, Luke, John)";
    case kReferenceNoChapter: return "no such chapter";
    case kReferenceNoVerse: return "no such verse";
    case kReferenceBackwards: return "the range ends before it starts";
    case kReferenceTooLong: return "more than 64 parts";
    default: return "cannot read this reference (e.g. John 3:16, jn 3:16-18, Luke 2:1,4, Mark)";
  }
}

int write_reference(const char* text, const VerseFormat& format, bool count, bool jesus_only) {
  const int fault = read_reference(text, spans);
  if (fault != kReferenceRead) {
    flush_lines();   // the references before it come first on a shared terminal
    std::fprintf(stderr, "torvel: '%s': %s\n", quoted(text, std::strlen(text)).data(),
                 reference_fault_text(fault));
    return 2;
  }
  long verses = 0;
  for (int i = 0; i < spans.count; ++i) {
    const VerseSpan& span = spans.spans[static_cast<std::size_t>(i)];
    if (!jesus_only) {
      verses += span.last - span.first + 1;
      if (count) continue;
    }
    for (int verse = span.first; verse <= span.last; ++verse) {
      if (jesus_only && !store::jesus_speaks_in(verse)) continue;
      if (jesus_only) ++verses;
      if (!count) format.write_verse(verse, format, true);
    }
  }
  if (count) format.write_count(verses);
  return 0;
}

int write_references(int argc, const char* const* argv, const VerseFormat& format, bool count, bool jesus_only) {
  int code = 0;
  const char* reference = nullptr;
  restart_options();
  while (next_option(argc, argv, code, reference)) {
    if (code == kOptionRef && write_reference(reference, format, count, jesus_only) != 0) return 2;
  }
  return 0;
}

}  // namespace cli
