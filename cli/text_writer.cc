// The text form: reference, tab and text (or the reference alone), with grep's colours.
#include "cli/text_writer.h"

#include <array>
#include <cstring>

#include "cli/line.h"
#include "cli/output.h"
#include "store/decoder.h"
#include "store/reference.h"
#include "store/speech.h"
#include "store/text.h"

namespace cli {
namespace {

constexpr const char* kMarkEnd = "\33[m";

BatchLine line;

// Adds text[begin, end) without its marks; with a colour sequence, the marks become it
// and grep's end of colour.
void add_marked_text(const char* text, int begin, int end, const char* mark_start) {
  for (int i = begin; i < end;) {
    int run = i;
    while (run < end && text[run] != '<' && text[run] != '>') ++run;
    line.add(text + i, static_cast<std::size_t>(run - i));
    if (run < end && mark_start != nullptr) line.add_text(text[run] == '<' ? mark_start : kMarkEnd);
    i = run + 1;
  }
}

// The marks of a verse in the output: grep's colour, or none.
store::MarkText marks_of(const char* mark_start) {
  if (mark_start == nullptr) return store::kNoMarks;
  return {mark_start, static_cast<int>(std::strlen(mark_start)), kMarkEnd, static_cast<int>(std::strlen(kMarkEnd))};
}

constexpr int kPlainRoom = store::decoded_capacity(store::kNoMarks);

// A full-text line is made in the output buffer itself: the reference, a tab, the verse
// decoded straight after them, the line end. The text is most of what batch mode prints.
// With --parallel the other text follows after a tab.
void write_full_text_line(int verse, const store::MarkText& marks, const store::Text* parallel) {
  const int text_room = store::decoded_capacity(marks);
  const int parallel_room = parallel != nullptr ? 1 + kPlainRoom : 0;
  char* out = output_room(static_cast<std::size_t>(store::kReferenceBuffer + text_room + 1 + parallel_room));
  auto length = static_cast<std::size_t>(store::format_reference(verse, out));
  out[length++] = '\t';
  length += static_cast<std::size_t>(store::decode_verse_into(verse, marks, out + length, text_room));
  if (parallel != nullptr) {
    out[length++] = '\t';
    length += static_cast<std::size_t>(store::decode_plain(*parallel, verse, out + length, kPlainRoom));
  }
  out[length++] = '\n';
  output_used(length);
}

std::array<char, kPlainRoom> parallel_text;

// With --parallel: a tab and the verse in the other text.
void add_parallel_text(int verse, const VerseFormat& format) {
  if (format.parallel == nullptr) return;
  const int length = store::decode_plain(*format.parallel, verse, parallel_text.data(), kPlainRoom);
  line.add('\t');
  line.add(parallel_text.data(), static_cast<std::size_t>(length));
}

std::array<store::TextSpan, store::kVerseSpans> jesus_spans;
std::array<store::TextSpan, store::kVerseSpans> supplied_spans;

// Whether position at lies in one of spans[from..count), moving from past the spans that
// end before it: the positions asked for only grow.
bool in_spans(const store::TextSpan* spans, int count, int& from, int at) {
  while (from < count && spans[from].end <= at) ++from;
  return from < count && spans[from].start <= at;
}

// How a byte of the text looks: a word of Jesus, a supplied word, a marked word, each
// bit one sequence; a change of look ends the one before with grep's end of colour and
// starts each sequence of the new one, so every look reads the same wherever it begins.
enum Look : unsigned { kPlain = 0, kJesusLook = 1, kSuppliedLook = 2, kMarkedLook = 4 };

void start_look(unsigned look, const VerseFormat& format) {
  if ((look & kJesusLook) != 0) line.add_text(format.jesus_start);
  if ((look & kSuppliedLook) != 0) line.add_text(format.supplied_start);
  if ((look & kMarkedLook) != 0) line.add_text(format.mark_start);
}

void add_red_letter_text(int verse, const char* text, int length, int begin, int end, const VerseFormat& format,
                         bool is_hit) {
  const int jesus = store::speech_text_spans(verse, text, length, store::kWordOfJesus, jesus_spans.data(),
                                             static_cast<int>(jesus_spans.size()));
  const int supplied = store::speech_text_spans(verse, text, length, store::kSuppliedWord, supplied_spans.data(),
                                                static_cast<int>(supplied_spans.size()));
  const bool marks = is_hit && format.mark_start != nullptr;
  int next_jesus = 0;
  int next_supplied = 0;
  bool marked = false;
  unsigned shown = kPlain;
  for (int i = begin; i < end; ++i) {
    const char c = text[i];
    if (c == '<' || c == '>') {
      marked = c == '<';
      continue;
    }
    unsigned look = kPlain;
    if (in_spans(jesus_spans.data(), jesus, next_jesus, i)) look |= kJesusLook;
    if (in_spans(supplied_spans.data(), supplied, next_supplied, i)) look |= kSuppliedLook;
    if (marked && marks) look |= kMarkedLook;
    if (look != shown) {
      if (shown != kPlain) line.add_text(kMarkEnd);
      start_look(look, format);
      shown = look;
    }
    line.add(c);
  }
  if (shown != kPlain) line.add_text(kMarkEnd);
}

}  // namespace

void write_red_letter_verse(int verse, const VerseFormat& format, bool is_hit) {
  int begin = 0;
  int end = 0;
  const int length = decode_for_method(verse, format.method, begin, end);
  line.clear();
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  line.add_text(reference.data());
  line.add('\t');
  add_red_letter_text(verse, store::verse_text.data(), length, begin, end, format, is_hit);
  add_parallel_text(verse, format);
  line.add('\n');
  emit_line(line);
}

void write_full_text_verse(int verse, const VerseFormat& format, bool is_hit) {
  write_full_text_line(verse, marks_of(is_hit ? format.mark_start : nullptr), format.parallel);
}

void write_text_verse(int verse, const VerseFormat& format, bool is_hit) {
  int begin = 0;
  int end = 0;
  decode_for_method(verse, format.method, begin, end);
  line.clear();
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  line.add_text(reference.data());
  if (format.method != kRefs) {
    line.add('\t');
    add_marked_text(store::verse_text.data(), begin, end, is_hit ? format.mark_start : nullptr);
    add_parallel_text(verse, format);
  }
  line.add('\n');
  emit_line(line);
}

void write_text_separator() {
  line.clear();
  line.add_text("--\n");
  emit_line(line);
}

}  // namespace cli
