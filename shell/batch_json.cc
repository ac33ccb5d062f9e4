#include "shell/batch_json.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "store/reference.h"
#include "store/tables/tables.h"

namespace shell {
namespace {

// Every mark holds at least one letter and a blank parts two words, so a verse of 700
// bytes holds fewer marks than this.
constexpr int kMostMarks = 400;

struct MarkRanges {
  std::array<std::uint16_t, 2 * kMostMarks> bounds{};
  int count = 0;   // bounds used: start, end, start, end, ...
};

MarkRanges ranges;

constexpr const char* kHexDigits = "0123456789abcdef";

// Adds one byte of text as JSON string content. The verse text is ASCII; a control byte
// or a byte past ASCII, which a damaged gospels.dat could name, is escaped so the line
// stays valid JSON whatever the data holds.
void add_string_byte(BatchLine& line, unsigned char c) {
  if (c == '"' || c == '\\') {
    line.add('\\');
    line.add(static_cast<char>(c));
  } else if (c >= 0x20 && c < 0x7F) {
    line.add(static_cast<char>(c));
  } else {
    line.add_text("\\u00");
    line.add(kHexDigits[c >> 4]);
    line.add(kHexDigits[c & 0xF]);
  }
}

void add_bound(int at) {
  if (ranges.count < 2 * kMostMarks) {
    ranges.bounds[static_cast<std::size_t>(ranges.count++)] = static_cast<std::uint16_t>(at);
  }
}

// Bytes that go into a JSON string as they are and are no mark.
constexpr std::array<bool, 256> plain_bytes() {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\' && c != '<' && c != '>';
  return plain;
}
constexpr std::array<bool, 256> kPlain = plain_bytes();

// The end of the run of plain bytes from text[from], at most to limit. strcspn finds the
// marks and the two characters JSON escapes quickly; the rest of the bytes that need an
// escape cannot come out of the Dictionary's letters, but a second look keeps the line
// valid whatever the tables hold.
int plain_run_end(const char* text, int from, int limit) {
  int run = from + static_cast<int>(std::strcspn(text + from, "<>\"\\"));
  if (run > limit) run = limit;
  bool all_plain = true;
  for (int k = from; k < run; ++k) all_plain &= kPlain[static_cast<unsigned char>(text[k])];
  if (all_plain) return run;
  int plain = from;
  while (plain < run && kPlain[static_cast<unsigned char>(text[plain])]) ++plain;
  return plain;
}

// Adds text[begin, end) without its marks as a JSON string and collects the marks as
// character ranges of what was added. The marks are followed from the start of the verse,
// so a window that begins inside a mark starts its range at 0. Runs of plain bytes go
// over in one copy: this loop is most of the cost of a JSON line.
void add_text_and_collect_marks(BatchLine& line, const char* text, int length, int begin,
                                int end, bool is_hit) {
  ranges.count = 0;
  bool open = false;
  int shown = 0;   // characters of the window added so far
  const int stop = end < length ? end : length;
  line.add('"');
  for (int i = 0; i < stop;) {
    if (i == begin && open && is_hit) add_bound(0);
    const int run = plain_run_end(text, i, i < begin ? begin : stop);
    if (run > i) {
      if (i >= begin) {
        line.add(text + i, static_cast<std::size_t>(run - i));
        shown += run - i;
      }
      i = run;
      continue;
    }
    const char c = text[i++];
    if (c == '<' || c == '>') {
      const bool opening = c == '<';
      if (opening == open) continue;
      open = opening;
      if (i - 1 >= begin && is_hit) add_bound(shown);
    } else if (i - 1 >= begin) {
      add_string_byte(line, static_cast<unsigned char>(c));
      ++shown;
    }
  }
  line.add('"');
  if (ranges.count % 2 == 1) add_bound(shown);
}

void add_mark_ranges(BatchLine& line) {
  line.add('[');
  bool first = true;
  for (int i = 0; i + 1 < ranges.count; i += 2) {
    if (ranges.bounds[static_cast<std::size_t>(i)] == ranges.bounds[static_cast<std::size_t>(i + 1)]) continue;
    if (!first) line.add(',');
    first = false;
    line.add('[');
    line.add_number(ranges.bounds[static_cast<std::size_t>(i)]);
    line.add(',');
    line.add_number(ranges.bounds[static_cast<std::size_t>(i + 1)]);
    line.add(']');
  }
  line.add(']');
}

}  // namespace

void add_json_verse(BatchLine& line, int verse, const char* text, int length, int begin,
                    int end, const VerseFormat& format, bool is_hit) {
  const store::VerseRef& ref =
      store::reference_table[static_cast<std::size_t>(verse >= 0 && verse <= store::kVerseCount ? verse : 0)];
  const int book = ref.book <= 4 ? ref.book : 0;
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  line.add('{');
  if (format.input_line > 0) {
    line.add_literal("\"line\":");
    line.add_number(format.input_line);
    line.add(',');
  }
  line.add_literal("\"reference\":\"");
  line.add_text(reference.data());
  line.add_literal("\",\"book\":\"");
  line.add(store::book_abbreviations[book], 3);
  line.add_literal("\",\"chapter\":");
  line.add_number(ref.chapter);
  line.add_literal(",\"verse\":");
  line.add_number(ref.verse);
  if (format.method != kRefs) {
    line.add_literal(",\"text\":");
    add_text_and_collect_marks(line, text, length, begin, end, is_hit);
    line.add_literal(",\"marks\":");
    add_mark_ranges(line);
  }
  if (format.with_context) {
    if (is_hit) {
      line.add_literal(",\"context\":false");
    } else {
      line.add_literal(",\"context\":true");
    }
  }
  line.add('}');
}

}  // namespace shell
