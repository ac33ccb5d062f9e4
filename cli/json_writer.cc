// The JSON form: one object a verse, with its text and the [start, end) ranges of its marks.
#include "cli/json_writer.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "cli/output.h"
#include "cli/strongs_text.h"
#include "display/views.h"
#include "store/highlight.h"
#include "store/phrase.h"
#include "store/strongs.h"
#include "store/reference.h"
#include "store/speech.h"
#include "store/tables/tables.h"
#include "store/text.h"

namespace cli {
namespace {

// Room for a verse decoded with '<' '>' marks, in blocks.
constexpr int kDecodeRoom = store::decoded_capacity(store::kAngleMarks);
static_assert(kDecodeRoom <= 6 * store::kVerseTextSize, "a decoded verse fits where its escaped text would");

// Writes into room the caller reserved for a whole line (kJsonLineCapacity): every piece
// is bounded by the verse text size and kMostMarks, so no single byte needs a check.
class JsonWriter {
 public:
  explicit JsonWriter(char* out) : start_(out), out_(out) {}

  void put(char c) { *out_++ = c; }
  template <std::size_t N>
  void put(const char (&literal)[N]) {
    std::memcpy(out_, literal, N - 1);
    out_ += N - 1;
  }
  void put_bytes(const char* bytes, std::size_t count) {
    std::memcpy(out_, bytes, count);
    out_ += count;
  }
  void put_number(unsigned value);
  std::size_t written() const { return static_cast<std::size_t>(out_ - start_); }
  char* position() { return out_; }
  void advance(int count) { out_ += count; }

 private:
  char* start_;
  char* out_;
};

void JsonWriter::put_number(unsigned value) {
  // Chapters, verses and mark positions are below 1000: those go without a loop.
  if (value < 10) {
    *out_++ = static_cast<char>('0' + value);
  } else if (value < 100) {
    *out_++ = static_cast<char>('0' + value / 10);
    *out_++ = static_cast<char>('0' + value % 10);
  } else if (value < 1000) {
    *out_++ = static_cast<char>('0' + value / 100);
    *out_++ = static_cast<char>('0' + value / 10 % 10);
    *out_++ = static_cast<char>('0' + value % 10);
  } else {
    std::array<char, 10> digits{};
    std::size_t count = 0;
    for (; value != 0 && count < digits.size(); value /= 10) digits[count++] = static_cast<char>('0' + value % 10);
    while (count > 0) *out_++ = digits[--count];
  }
}

// What each byte of a verse text is to the JSON string.
enum ByteKind : std::uint8_t { kPlainByte, kMarkOpen, kMarkClose, kBackslashed, kUnicodeEscaped };

constexpr std::array<std::uint8_t, 256> byte_kinds() {
  std::array<std::uint8_t, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    kinds[static_cast<std::size_t>(c)] = c < 0x20 || c >= 0x7F ? kUnicodeEscaped : kPlainByte;
  }
  kinds['<'] = kMarkOpen;
  kinds['>'] = kMarkClose;
  kinds['"'] = kBackslashed;
  kinds['\\'] = kBackslashed;
  return kinds;
}
constexpr std::array<std::uint8_t, 256> kByteKind = byte_kinds();
constexpr const char* kHexDigits = "0123456789abcdef";

struct MarkRanges {
  std::array<std::uint16_t, 2 * kMostMarks> bounds{};
  int count = 0;   // bounds used: start, end, start, end, ...

  void add(int at) {
    if (count < 2 * kMostMarks) bounds[static_cast<std::size_t>(count++)] = static_cast<std::uint16_t>(at);
  }
};

MarkRanges ranges;

// Whether a mark is open at position stop of text, following the marks from its start.
bool mark_open_at(const char* text, int stop) {
  bool open = false;
  for (int i = 0; i < stop; ++i) {
    if (text[i] == '<') open = true;
    if (text[i] == '>') open = false;
  }
  return open;
}

// Writes text[begin, end) without its marks as a JSON string and collects the marks as
// character ranges of what was written. A window that begins inside a mark starts its
// range at 0; one that ends inside a mark ends it at the window's end. The text is ASCII
// from the Dictionary's letters; a byte that JSON cannot take as it is, which only damaged
// tables could give, is escaped, so the line stays valid whatever they hold.
void put_text_and_collect_marks(JsonWriter& out, const char* text, int begin, int end,
                                bool is_hit) {
  ranges.count = 0;
  bool open = mark_open_at(text, begin);
  if (open && is_hit) ranges.add(0);
  int shown = 0;   // characters written so far
  out.put('"');
  for (int i = begin; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (kByteKind[c]) {
      case kPlainByte:
        out.put(static_cast<char>(c));
        ++shown;
        break;
      case kMarkOpen:
      case kMarkClose:
        if ((kByteKind[c] == kMarkOpen) != open) {
          open = !open;
          if (is_hit) ranges.add(shown);
        }
        break;
      case kBackslashed:
        out.put('\\');
        out.put(static_cast<char>(c));
        ++shown;
        break;
      default:
        out.put("\\u00");
        out.put(kHexDigits[c >> 4]);
        out.put(kHexDigits[c & 0xF]);
        ++shown;
        break;
    }
  }
  out.put('"');
  if (ranges.count % 2 == 1) ranges.add(shown);
}

void put_mark_ranges(JsonWriter& out) {
  out.put('[');
  bool first = true;
  for (int i = 0; i + 1 < ranges.count; i += 2) {
    const unsigned start = ranges.bounds[static_cast<std::size_t>(i)];
    const unsigned end = ranges.bounds[static_cast<std::size_t>(i + 1)];
    if (start == end) continue;
    if (!first) out.put(',');
    first = false;
    out.put('[');
    out.put_number(start);
    out.put(',');
    out.put_number(end);
    out.put(']');
  }
  out.put(']');
}

void put_head(JsonWriter& json, int verse, const VerseFormat& format) {
  const bool known = verse >= 0 && verse <= store::kVerseCount;
  const store::VerseRef& ref = store::reference_table[static_cast<std::size_t>(known ? verse : 0)];
  const int book = ref.book <= 4 ? ref.book : 0;
  json.put('{');
  if (format.input_line > 0) {
    json.put("\"line\":");
    json.put_number(static_cast<unsigned>(format.input_line));
    json.put(',');
  }
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  json.put("\"reference\":\"");
  json.put_bytes(reference.data(), std::strlen(reference.data()));
  json.put("\",\"book\":\"");
  json.put_bytes(store::book_abbreviations[book], 3);
  json.put("\",\"chapter\":");
  json.put_number(ref.chapter);
  json.put(",\"verse\":");
  json.put_number(ref.verse);
}

TaggedVerse tagged;

// ,"strongs":[[start,end,number],...]: the tagged runs as ranges of the text.
void put_strongs(JsonWriter& json, int verse) {
  find_tagged_ranges(verse, tagged);
  json.put(",\"strongs\":[");
  for (int r = 0; r < tagged.count; ++r) {
    const store::TextRange& range = tagged.ranges[static_cast<std::size_t>(r)];
    if (r > 0) json.put(',');
    json.put('[');
    json.put_number(static_cast<unsigned>(range.start));
    json.put(',');
    json.put_number(static_cast<unsigned>(range.end));
    json.put(',');
    json.put_number(static_cast<unsigned>(range.number));
    json.put(']');
  }
  json.put(']');
}

std::array<store::TextSpan, store::kVerseSpans> speech_spans;

// ,"jesus":[[start,end],...],"supplied":[...]: the words of Jesus and the supplied words
// as ranges of text (length bytes as the object shows them, the first of them
// words_before words into the verse). shift maps a position of text to the object's:
// nullptr where they are the same.
template <typename Shift>
void put_speech_kind(JsonWriter& json, const char* name_and_colon, int verse, const char* text, int length,
                     std::uint8_t kind, int skipped, Shift shift) {
  const int count = store::speech_text_spans(verse, text, length, kind, speech_spans.data(),
                                             static_cast<int>(speech_spans.size()), skipped);
  json.put_bytes(name_and_colon, std::strlen(name_and_colon));
  json.put('[');
  for (int i = 0; i < count; ++i) {
    const store::TextSpan& span = speech_spans[static_cast<std::size_t>(i)];
    if (i > 0) json.put(',');
    json.put('[');
    json.put_number(static_cast<unsigned>(shift(span.start)));
    json.put(',');
    json.put_number(static_cast<unsigned>(shift(span.end)));
    json.put(']');
  }
  json.put(']');
}

template <typename Shift>
void put_speech(JsonWriter& json, int verse, const char* text, int length, int skipped, Shift shift) {
  put_speech_kind(json, ",\"jesus\":", verse, text, length, store::kWordOfJesus, skipped, shift);
  put_speech_kind(json, ",\"supplied\":", verse, text, length, store::kSuppliedWord, skipped, shift);
}

int same_position(int at) { return at; }

std::array<char, store::decoded_capacity(store::kNoMarks)> parallel_text;

// ,"parallel":"...": the verse in the other text of --parallel, without marks, escaped.
void put_parallel(JsonWriter& json, int verse, const store::Text& other) {
  const int length = store::decode_plain(other, verse, parallel_text.data(), static_cast<int>(parallel_text.size()));
  json.put(",\"parallel\":\"");
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(parallel_text[static_cast<std::size_t>(i)]);
    switch (kByteKind[c]) {
      case kBackslashed:
        json.put('\\');
        json.put(static_cast<char>(c));
        break;
      case kUnicodeEscaped:
        json.put("\\u00");
        json.put(kHexDigits[c >> 4]);
        json.put(kHexDigits[c & 0xF]);
        break;
      default: json.put(static_cast<char>(c)); break;   // '<' and '>' are text here
    }
  }
  json.put('"');
}

void put_tail(JsonWriter& json, int verse, const VerseFormat& format, bool is_hit) {
  if (format.method == kStrongs) put_strongs(json, verse);
  if (format.parallel != nullptr) put_parallel(json, verse, *format.parallel);
  if (format.with_context) {
    if (is_hit) {
      json.put(",\"context\":false");
    } else {
      json.put(",\"context\":true");
    }
  }
  json.put("}\n");
}

// Whether every letter of the current text's Dictionary goes into a JSON string as it is
// (the KJV's do; the WEB's quotation marks do not). Then a decoded verse holds nothing else
// to escape (the decoder adds blanks and its marks only), and its marks stand in pairs, '<'
// before a word and '>' after it. Looked at once per text.
bool dictionary_is_plain() {
  static const store::Text* known = nullptr;
  static bool plain = false;
  if (known != &store::text()) {
    known = &store::text();
    plain = true;
    for (int i = 0; i < known->letter_bytes; ++i) {
      if (kByteKind[static_cast<unsigned char>(known->word_letters[i])] != kPlainByte) plain = false;
    }
  }
  return plain;
}

// Moves text[begin, end) to text without its marks and collects the marks as ranges of
// what is left; returns its length. The marks alternate, so each search is for the one
// that comes next.
int take_out_marks(char* text, int begin, int end, bool is_hit) {
  ranges.count = 0;
  bool open = mark_open_at(text, begin);
  if (open && is_hit) ranges.add(0);
  int kept = 0;
  for (int read = begin; read < end;) {
    const void* found = std::memchr(text + read, open ? '>' : '<', static_cast<std::size_t>(end - read));
    const int mark = found != nullptr ? static_cast<int>(static_cast<const char*>(found) - text) : end;
    if (kept != read) std::memmove(text + kept, text + read, static_cast<std::size_t>(mark - read));
    kept += mark - read;
    if (mark < end) {
      open = !open;
      if (is_hit) ranges.add(kept);
    }
    read = mark + 1;
  }
  if (ranges.count % 2 == 1) ranges.add(kept);
  return kept;
}

std::size_t line_capacity(const VerseFormat& format) {
  return format.parallel != nullptr ? kJsonParallelLineCapacity : kJsonLineCapacity;
}

}  // namespace

std::size_t write_json_line(char* out, int verse, const char* text, int length, int begin,
                            int end, const VerseFormat& format, bool is_hit) {
  JsonWriter json(out);
  put_head(json, verse, format);
  if (format.method != kRefs) {
    const int stop = end < length ? end : length;
    const int last = stop < store::kVerseTextSize - 1 ? stop : store::kVerseTextSize - 1;
    json.put(",\"text\":");
    put_text_and_collect_marks(json, text, begin < 0 ? 0 : begin, last, is_hit);
    json.put(",\"marks\":");
    put_mark_ranges(json);
    if (format.speech_ranges) {
      // The object's text is the window without its marks.
      const int from = begin < 0 ? 0 : begin;
      put_speech(json, verse, text + from, last - from, store::text_words_before(text, from), [&](int at) {
        int shown = at;
        for (int i = from; i < from + at; ++i) shown -= (text[i] == '<' || text[i] == '>') ? 1 : 0;
        return shown;
      });
    }
  }
  put_tail(json, verse, format, is_hit);
  return json.written();
}

void write_json_verse(int verse, const VerseFormat& format, bool is_hit) {
  if (format.method == kRefs || !dictionary_is_plain()) {
    int begin = 0;
    int end = 0;
    const int length = decode_for_method(verse, format.method, begin, end);
    char* out = output_room(line_capacity(format));
    output_used(write_json_line(out, verse, store::verse_text.data(), length, begin, end, format, is_hit));
    return;
  }
  // The verse is decoded with its marks straight into the line, then the marks are taken
  // out in place: no byte of it needs an escape, so the text is written once and moved
  // only where a mark stood.
  JsonWriter json(output_room(line_capacity(format)));
  put_head(json, verse, format);
  json.put(",\"text\":\"");
  char* text = json.position();
  const bool may_mark = is_hit && (store::highlight_count > 0 || store::stored_phrase_count() > 0 ||
                                   store::strongs_marks_stored());
  int skipped = 0;   // words of the verse before the text shown
  int shown = 0;
  if ((format.method == kFull || format.method == kStrongs) && !may_mark) {
    // Nothing to mark (a context verse, a reference, a range without a word): the text
    // goes in as the decoder writes it.
    ranges.count = 0;
    shown = store::decode_verse_into(verse, store::kNoMarks, text, kDecodeRoom);
  } else {
    const int length = store::decode_verse_into(verse, store::kAngleMarks, text, kDecodeRoom);
    int begin = 0;
    int end = length;
    if (format.method == kBrief) display::brief_window(text, length, begin, end);
    if (format.speech_ranges) skipped = store::text_words_before(text, begin);
    shown = take_out_marks(text, begin, end, is_hit);
  }
  json.advance(shown);
  json.put("\",\"marks\":");
  put_mark_ranges(json);
  if (format.speech_ranges) put_speech(json, verse, text, shown, skipped, same_position);
  put_tail(json, verse, format, is_hit);
  output_used(json.written());
}

}  // namespace cli
