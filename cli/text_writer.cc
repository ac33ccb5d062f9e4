// The text form: reference, tab and text (or the reference alone), with grep's colours.
#include "cli/text_writer.h"

#include <array>
#include <cstring>

#include "cli/line.h"
#include "cli/output.h"
#include "store/decoder.h"
#include "store/reference.h"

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

// A full-text line is made in the output buffer itself: the reference, a tab, the verse
// decoded straight after them, the line end. The text is most of what batch mode prints.
void write_full_text_line(int verse, const store::MarkText& marks) {
  const int text_room = store::decoded_capacity(marks);
  char* out = output_room(static_cast<std::size_t>(store::kReferenceBuffer + text_room + 1));
  auto length = static_cast<std::size_t>(store::format_reference(verse, out));
  out[length++] = '\t';
  length += static_cast<std::size_t>(store::decode_verse_into(verse, marks, out + length, text_room));
  out[length++] = '\n';
  output_used(length);
}

}  // namespace

void write_full_text_verse(int verse, const VerseFormat& format, bool is_hit) {
  write_full_text_line(verse, marks_of(is_hit ? format.mark_start : nullptr));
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
