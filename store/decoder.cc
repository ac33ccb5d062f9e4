#include "store/decoder.h"

#include <cstdint>
#include <cstring>

#include "store/dictionary.h"
#include "store/highlight.h"
#include "store/mapped_file.h"
#include "store/tables/tables.h"

namespace store {

std::array<char, kVerseTextSize> verse_text{};

namespace {

MappedBytes text_bytes;

constexpr int kOpenParenthesis = 2;
constexpr unsigned kUpperCaseBase = 59872;   // codes above 60000 name token_table entries
constexpr unsigned kCapitalisedBase = 46000;
constexpr unsigned kPlainBase = 32767;

enum class Style { as_stored, capitalised, upper_case };

struct Token {
  int word_id;   // 0 when the code names no word
  Style style;
};

// Walks the bytes of the mapped file from one offset; the end of the file ends the walk.
class StreamReader {
 public:
  explicit StreamReader(std::size_t offset) : position_(offset) {}

  bool next(unsigned& byte) {
    if (position_ >= text_bytes.size) return false;
    byte = text_bytes.data[position_++];
    return true;
  }

 private:
  std::size_t position_;
};

// The next code of the stream; false at end of file or a failed read.
bool read_code(StreamReader& reader, unsigned& code) {
  unsigned first = 0;
  if (!reader.next(first)) return false;
  if (first <= 0x7F) {
    code = first;
    return true;
  }
  unsigned second = 0;
  if (!reader.next(second)) return false;
  code = first * 256 + second;
  return true;
}

int valid_word(int id) { return (id >= 1 && id <= kLastWordId) ? id : 0; }

int token_word(unsigned entry) {
  return entry < static_cast<unsigned>(kTokenEntries) ? valid_word(token_table[entry]) : 0;
}

Token token_of(unsigned code) {
  if (code > 60000) return {token_word(code - kUpperCaseBase), Style::upper_case};
  if (code > 46000) return {valid_word(static_cast<int>(code - kCapitalisedBase)), Style::capitalised};
  if (code < 128) return {token_word(code), Style::as_stored};
  return {valid_word(static_cast<int>(code - kPlainBase)), Style::as_stored};
}

char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The words to mark, taken once per verse.
struct Marks {
  const std::uint16_t* ids;
  int count;

  bool contain(int id) const {
    for (int i = 0; i < count; ++i) {
      if (ids[i] == id) return true;
    }
    return false;
  }
};

Marks current_marks() {
  const int count = highlight_count < 0 ? 0 : highlight_count > kHighlightSlots ? kHighlightSlots : highlight_count;
  return {highlight_list.data(), count};
}

// Builds the text in a buffer of its own, which nothing else can alias, and hands it to
// verse_text at the end.
class VerseWriter {
 public:
  explicit VerseWriter(Marks marks) : marks_(marks) {}

  // Appends one token; false when it would not fit with the terminator.
  bool append(const Token& token) {
    const int id = token.word_id;
    const int length = word_length(id);
    const bool space = length_ > 0 && (id >= kFirstWordId || id == kOpenParenthesis) && !after_parenthesis_;
    const bool marked = marks_.contain(id);
    const int needed = (space ? 1 : 0) + (marked ? 2 : 0) + length;
    if (length_ + needed + 1 > kVerseTextSize) return false;
    after_parenthesis_ = id == kOpenParenthesis;
    char* out = text_.data() + length_;
    if (space) *out++ = ' ';
    if (marked) *out++ = '<';
    std::memcpy(out, word_text(id), static_cast<std::size_t>(length));
    if (token.style == Style::upper_case) {
      for (int i = 0; i < length; ++i) out[i] = to_upper(out[i]);
    } else if (token.style == Style::capitalised && length > 0) {
      out[0] = to_upper(out[0]);
    }
    out += length;
    if (marked) *out++ = '>';
    length_ += needed;
    return true;
  }

  int finish() {
    text_[static_cast<std::size_t>(length_)] = '\0';
    std::memcpy(verse_text.data(), text_.data(), static_cast<std::size_t>(length_) + 1);
    return length_;
  }

 private:
  Marks marks_;
  std::array<char, kVerseTextSize> text_;
  int length_ = 0;
  bool after_parenthesis_ = false;
};

}  // namespace

void set_text_file(std::FILE* file) { map_file(file, text_bytes); }

int decode_verse(int verse) {
  VerseWriter writer(current_marks());
  if (verse < 1 || verse > kVerseCount) return writer.finish();
  const std::uint32_t start = position24(verse_start[static_cast<std::size_t>(verse)]);
  if (start == 0) return writer.finish();
  StreamReader reader(start - 1);
  unsigned code = 0;
  while (read_code(reader, code) && code != 0) {
    const Token token = token_of(code);
    if (token.word_id == 0 || !writer.append(token)) break;
  }
  return writer.finish();
}

int verse_word_ids(int verse, std::uint16_t* ids, int capacity) {
  if (verse < 1 || verse > kVerseCount) return 0;
  const std::uint32_t start = position24(verse_start[static_cast<std::size_t>(verse)]);
  if (start == 0) return 0;
  StreamReader reader(start - 1);
  unsigned code = 0;
  int count = 0;
  while (count < capacity && read_code(reader, code) && code != 0) {
    const int id = token_of(code).word_id;
    if (id == 0) break;
    ids[count++] = static_cast<std::uint16_t>(id);
  }
  return count;
}

}  // namespace store
