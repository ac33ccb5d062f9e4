// Keyword-in-context lines in their text forms (aligned, tabs) and as JSON objects.
#include "cli/kwic_writer.h"

#include <array>
#include <cstring>

#include "cli/json_text.h"
#include "cli/line.h"
#include "cli/output.h"
#include "cli/speech_looks.h"
#include "store/reference.h"
#include "store/tables/tables.h"

namespace cli {
namespace {

constexpr const char* kMarkEnd = "\33[m";
constexpr int kMarkEndLength = 3;

// The longest line but its colour sequence: the reference column, the widest left column
// of blanks, the verse, the colour's end, tabs, line end.
constexpr std::size_t kLineRoom = kReferenceColumn + left_column(kWidestLine) + store::kVerseTextSize + 16;
constexpr std::size_t kLongestMarkStart = 256;
// The largest request LineRoom makes is kLineRoom plus a colour start of at most kLongestMarkStart
// bytes. This check stops the build when the output buffer becomes too small for it.
static_assert(kLineRoom + kLongestMarkStart <= kOutputBufferSize);

BatchLine line;
BatchLine verse_head;   // a JSON object's keys and verse, made once for all its occurrences
// Filled by find_matches and read by both writers below. Its text and ranges hold for one verse
// and are overwritten by the next call.
VerseMatches matches;

// The colour sequence before a keyword, or none.
struct KeywordMark {
  const char* start;
  int length;
};

// A text line is made in the output buffer itself, in room that holds the longest.
class LineRoom {
 public:
  LineRoom(const char* text, KeywordMark mark)
      : text_(text), mark_(mark), start_(output_room(kLineRoom + static_cast<std::size_t>(mark.length))), out_(start_) {}
  ~LineRoom() { output_used(static_cast<std::size_t>(out_ - start_)); }
  LineRoom(const LineRoom&) = delete;
  LineRoom& operator=(const LineRoom&) = delete;

  void put(char c) { *out_++ = c; }
  void put(const char* bytes, int count) {
    if (count <= 0) return;
    std::memcpy(out_, bytes, static_cast<std::size_t>(count));
    out_ += count;
  }
  void put_blanks(int count) {
    if (count <= 0) return;
    std::memset(out_, ' ', static_cast<std::size_t>(count));
    out_ += count;
  }
  // Bytes begin..end of the verse text; the keyword in its colour.
  void put_text(int begin, int end, bool keyword) {
    const bool marked = keyword && mark_.start != nullptr;
    if (marked) put(mark_.start, mark_.length);
    put(text_ + begin, end - begin);
    if (marked) put(kMarkEnd, kMarkEndLength);
  }

 private:
  const char* text_;
  KeywordMark mark_;
  char* start_;
  char* out_;
};

SpeechLooks looks;

// A line with red letters: the verse's pieces in the looks of where they stand, so it is
// made in a line of its own, whose room holds every sequence they may need.
class RedLetterLine {
 public:
  RedLetterLine(const char* text, const VerseFormat& format) : text_(text), format_(format) { line.clear(); }
  ~RedLetterLine() { emit_line(line); }
  RedLetterLine(const RedLetterLine&) = delete;
  RedLetterLine& operator=(const RedLetterLine&) = delete;

  void put(char c) { line.add(c); }
  void put(const char* bytes, int count) {
    if (count > 0) line.add(bytes, static_cast<std::size_t>(count));
  }
  void put_blanks(int count) {
    for (int i = 0; i < count; ++i) line.add(' ');
  }
  void put_text(int begin, int end, bool keyword) {
    add_with_speech_looks(line, text_, begin, end, looks, format_, keyword);
  }

 private:
  const char* text_;
  const VerseFormat& format_;
};

// N counts the literal's closing NUL, which must not reach the output: "}\n" has N = 3 and adds 2
// bytes.
template <std::size_t N>
void add_literal(BatchLine& to, const char (&literal)[N]) {
  to.add(literal, N - 1);
}

template <typename Line>
void write_text_line(Line& out, const char* reference, int reference_length, TextRange match,
                     const VerseFormat& format) {
  const char* text = matches.text.data();
  KwicContext context = kwic_context(text, matches.length, match, format.line_width);
  out.put(reference, reference_length);
  if (format.aligned) {
    out.put_blanks(kReferenceColumn - reference_length);
    out.put_blanks(left_column(format.line_width) - (context.left_end - context.left_begin));
    out.put_text(context.left_begin, context.left_end, false);
    out.put_text(match.start, match.end, true);
  } else {
    trim_keyword_blanks(text, context);
    out.put('\t');
    out.put_text(context.left_begin, context.left_end, false);
    out.put('\t');
    out.put_text(match.start, match.end, true);
    out.put('\t');
  }
  out.put_text(context.right_begin, context.right_end, false);
  out.put('\n');
}

}  // namespace

// Needs 0 <= match.start <= match.end <= length. For width 80 and a match of [50, 55), the left
// context first begins at 50 - 33 = 17, and the right one has 80 - 10 - 33 - 5 = 32 bytes, ending
// at 87. Both ends then move inward to word boundaries, so a context can shrink to nothing but
// never exceeds its room.
KwicContext kwic_context(const char* text, int length, TextRange match, int line_width) {
  const int left_room = left_column(line_width);
  KwicContext context{match.start - left_room, match.start, match.end, 0};
  if (context.left_begin < 0) context.left_begin = 0;
  // A context that would begin inside a word begins at the next one.
  while (context.left_begin > 0 && context.left_begin < context.left_end && text[context.left_begin - 1] != ' ') {
    ++context.left_begin;
  }
  // The whole left column is subtracted even when the left context is shorter, since the aligned
  // form fills it with blanks.
  const int right_room = line_width - kReferenceColumn - left_room - (match.end - match.start);
  context.right_end = match.end + (right_room > 0 ? right_room : 0);
  // Equality belongs here too: the other branch reads text[right_end], which must lie inside the
  // text, and the text has no terminator.
  if (context.right_end >= length) {
    context.right_end = length;
  } else {
    // One that would end inside a word ends at the word before.
    while (context.right_end > context.right_begin && text[context.right_end] != ' ') --context.right_end;
  }
  while (context.right_end > context.right_begin && text[context.right_end - 1] == ' ') --context.right_end;
  return context;
}

// Only the context bounds move. The match range stays as it was, and a context made only of blanks
// ends up empty.
void trim_keyword_blanks(const char* text, KwicContext& context) {
  while (context.left_end > context.left_begin && text[context.left_end - 1] == ' ') --context.left_end;
  while (context.right_begin < context.right_end && text[context.right_begin] == ' ') ++context.right_begin;
}

void write_kwic_text_verse(int verse, const VerseFormat& format, bool) {
  find_matches(verse, matches);
  if (matches.count == 0) return;
  std::array<char, store::kReferenceBuffer> reference{};
  const int reference_length = store::format_reference(verse, reference.data());
  KeywordMark mark{nullptr, 0};
  const std::size_t mark_length = format.mark_start != nullptr ? std::strlen(format.mark_start) : 0;
  // No colour sequence is that long; a longer one would not fit the line's room.
  if (mark_length > 0 && mark_length <= kLongestMarkStart) mark = {format.mark_start, static_cast<int>(mark_length)};
  const bool red_letters = format.jesus_start != nullptr;
  if (red_letters) find_speech_looks(verse, matches.text.data(), matches.length, looks);
  for (int i = 0; i < matches.count; ++i) {
    const TextRange match = matches.ranges[static_cast<std::size_t>(i)];
    if (red_letters) {
      RedLetterLine out(matches.text.data(), format);
      write_text_line(out, reference.data(), reference_length, match, format);
    } else {
      LineRoom out(matches.text.data(), mark);
      write_text_line(out, reference.data(), reference_length, match, format);
    }
  }
}

void write_kwic_json_verse(int verse, const VerseFormat& format, bool) {
  find_matches(verse, matches);
  if (matches.count == 0) return;
  const char* text = matches.text.data();
  const auto length = static_cast<std::size_t>(matches.length);
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  const store::VerseRef& ref = store::reference_table[static_cast<std::size_t>(verse)];
  // What every object of the verse begins with, made once.
  BatchLine& head = verse_head;
  head.clear();
  head.add('{');
  if (format.input_line > 0) {
    add_literal(head, "\"line\":");
    head.add_number(format.input_line);
    head.add(',');
  }
  add_literal(head, "\"reference\":\"");
  head.add_text(reference.data());
  add_literal(head, "\",\"book\":\"");
  head.add_text(store::book_abbreviations[ref.book <= 4 ? ref.book : 0]);
  add_literal(head, "\",\"chapter\":");
  head.add_number(ref.chapter);
  add_literal(head, ",\"verse\":");
  head.add_number(ref.verse);
  add_literal(head, ",\"text\":");
  add_json_string(head, text, length);
  // --red-letter or --jesus: where his words and the supplied words stand in the text.
  if (format.speech_ranges) {
    find_speech_looks(verse, text, matches.length, looks);
    add_speech_ranges_json(head, looks);
  }
  for (int i = 0; i < matches.count; ++i) {
    const TextRange match = matches.ranges[static_cast<std::size_t>(i)];
    KwicContext context = kwic_context(text, matches.length, match, format.line_width);
    trim_keyword_blanks(text, context);
    line.clear();
    line.add(head.data(), head.size());
    add_literal(line, ",\"match\":[");
    line.add_number(match.start);
    line.add(',');
    line.add_number(match.end);
    add_literal(line, "],\"left\":");
    add_json_string(line, text + context.left_begin, static_cast<std::size_t>(context.left_end - context.left_begin));
    add_literal(line, ",\"right\":");
    add_json_string(line, text + context.right_begin, static_cast<std::size_t>(context.right_end - context.right_begin));
    add_literal(line, "}\n");
    emit_line(line);
  }
}

}  // namespace cli
