#include "store/decoder.h"

#include <cstdint>
#include <cstring>

#include "store/dictionary.h"
#include "store/highlight.h"
#include "store/phrase.h"
#include "store/tables/tables.h"

namespace store {

std::array<char, kVerseTextSize> verse_text{};

namespace {

// gospels.dat as read at start-up.
struct TextBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};
TextBytes text_bytes;

constexpr int kOpenParenthesis = 2;
constexpr unsigned kUpperCaseBase = 59872;   // codes above 60000 name token_table entries
constexpr unsigned kCapitalisedBase = 46000;
constexpr unsigned kPlainBase = 32767;

// Every token takes at least one byte of the text, so a verse that fits holds no more.
constexpr int kMaxTokens = kVerseTextSize;

enum Style : std::uint8_t { kAsStored, kCapitalised, kUpperCase };

// One verse's tokens and their marks, gathered before any text is written, so that a mark
// may depend on the tokens around it.
struct VerseTokens {
  std::array<std::uint16_t, kMaxTokens> ids;
  std::array<std::uint8_t, kMaxTokens> styles;
  std::array<std::uint8_t, kMaxTokens> marked;
  int count = 0;
};

// The WordId that a code names and its style; 0 when it names no word. Codes above 60000
// and below 128 name token_table entries (upper case and as stored), codes above 46000
// capitalised words, the rest words as stored. The kinds of code follow each other in no
// order a branch predictor could learn, so the choice is made with masks.
int word_of(unsigned code, std::uint8_t& style) {
  const unsigned upper = code > 60000 ? 1U : 0U;
  const unsigned capitalised = (code > 46000 ? 1U : 0U) & (upper ^ 1U);
  const unsigned entry_code = upper | (code < 128 ? 1U : 0U);
  const unsigned entry = code - upper * kUpperCaseBase;
  const unsigned in_table = entry < static_cast<unsigned>(kTokenEntries) ? 1U : 0U;
  const unsigned from_table = token_table[in_table != 0 ? entry : 0] & (0U - in_table);
  const unsigned direct = code - kPlainBase - capitalised * (kCapitalisedBase - kPlainBase);
  const unsigned id = (from_table & (0U - entry_code)) | (direct & (entry_code - 1U));
  style = static_cast<std::uint8_t>(upper * kUpperCase + capitalised * kCapitalised);
  return (id >= 1 && id <= static_cast<unsigned>(kLastWordId)) ? static_cast<int>(id) : 0;
}

// Hands take(id, style) each token of the verse, at most capacity of them, up to the
// verse's end, the end of the file or a code naming no word; returns how many.
// A code is one byte up to 0x7F, else two bytes high first.
template <typename Take>
int read_tokens(int verse, int capacity, Take take) {
  if (verse < 1 || verse > kVerseCount) return 0;
  const std::uint32_t start = position24(verse_start[static_cast<std::size_t>(verse)]);
  if (start == 0) return 0;
  const unsigned char* bytes = text_bytes.data;
  const std::size_t size = text_bytes.size;
  std::size_t at = start - 1;
  int count = 0;
  while (at < size && count < capacity) {
    const unsigned first = bytes[at];
    const unsigned two_bytes = first >> 7;
    const std::size_t next = at + 1 < size ? at + 1 : at;
    if (two_bytes != 0 && next == at) break;   // the file ends inside the code
    const unsigned code = (first << (8 * two_bytes)) | (bytes[next] & (0U - two_bytes));
    at += 1 + two_bytes;
    if (code == 0) break;
    std::uint8_t style = kAsStored;
    const int id = word_of(code, style);
    if (id == 0) break;
    take(count++, id, style);
  }
  return count;
}

void collect_tokens(int verse, VerseTokens& tokens) {
  tokens.count = read_tokens(verse, kMaxTokens, [&tokens](int at, int id, std::uint8_t style) {
    const auto slot = static_cast<std::size_t>(at);
    tokens.ids[slot] = static_cast<std::uint16_t>(id);
    tokens.styles[slot] = style;
    tokens.marked[slot] = is_highlighted(id) ? 1 : 0;
  });
}

char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Words are at most 31 letters and marks are short, so most tokens are copied in fixed
// blocks that the compiler turns into a few vector moves, without a branch on the length;
// the bytes written past a token are overwritten by the next or lie beyond the end.
constexpr int kWordBlock = 32;
constexpr int kMarkBlock = 24;

struct MarkBlocks {
  std::array<char, kMarkBlock> start{};
  std::array<char, kMarkBlock> end{};
  int start_length = 0;
  int end_length = 0;
};

bool fits_blocks(const MarkText& marks) {
  return marks.start_length >= 0 && marks.start_length <= kMarkBlock && marks.end_length >= 0 &&
         marks.end_length <= kMarkBlock;
}

MarkBlocks blocks_of(const MarkText& marks) {
  MarkBlocks blocks;
  std::memcpy(blocks.start.data(), marks.start, static_cast<std::size_t>(marks.start_length));
  std::memcpy(blocks.end.data(), marks.end, static_cast<std::size_t>(marks.end_length));
  blocks.start_length = marks.start_length;
  blocks.end_length = marks.end_length;
  return blocks;
}

// Room for a token written in blocks: a space, both mark blocks and a word block.
constexpr int kBlockRoom = 1 + 2 * kMarkBlock + kWordBlock;

// Writes one word of length letters at text in its style; returns the end.
char* write_word(char* text, int id, int length, std::uint8_t style, bool in_blocks) {
  const char* letters = word_text(id);
  if (in_blocks && word_offset[static_cast<std::size_t>(id)] + kWordBlock <= kLetterBytes) {
    std::memcpy(text, letters, kWordBlock);
  } else {
    std::memcpy(text, letters, static_cast<std::size_t>(length));
  }
  // Case comes from the letters, not from the bytes just stored: reading those back
  // would wait on the wide stores.
  if (style == kUpperCase) {
    for (int c = 0; c < length; ++c) text[c] = to_upper(letters[c]);
  } else {
    text[0] = style == kCapitalised ? to_upper(letters[0]) : letters[0];
  }
  return text + length;
}

// Writes the tokens as text: a space before each word and before "(", none after "(".
// budget counts the text as decode_verse holds it, one byte a mark, so every kind of
// marks cuts a verse at the same token.
int write_tokens(const VerseTokens& tokens, const MarkText& marks, char* out, int capacity) {
  const bool blocks_fit = fits_blocks(marks);
  const MarkBlocks blocks = blocks_fit ? blocks_of(marks) : MarkBlocks{};
  const int mark_bytes = marks.start_length + marks.end_length;
  int budget = 0;
  char* text = out;
  bool after_parenthesis = false;
  for (int i = 0; i < tokens.count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const int id = tokens.ids[at];
    const int length = word_length(id);
    const bool space = (budget > 0) & ((id >= kFirstWordId) | (id == kOpenParenthesis)) & !after_parenthesis;
    const bool marked = tokens.marked[at] != 0;
    const int needed = (space ? 1 : 0) + (marked ? 2 : 0) + length;
    if (budget + needed + 1 > kVerseTextSize) break;
    const int written = static_cast<int>(text - out);
    if (written + (space ? 1 : 0) + (marked ? mark_bytes : 0) + length > capacity) break;
    budget += needed;
    after_parenthesis = id == kOpenParenthesis;
    const bool in_blocks = blocks_fit && capacity - written >= kBlockRoom;
    *text = ' ';
    text += space ? 1 : 0;
    if (in_blocks) {
      std::memcpy(text, blocks.start.data(), kMarkBlock);
      text += marked ? blocks.start_length : 0;
    } else if (marked) {
      std::memcpy(text, marks.start, static_cast<std::size_t>(marks.start_length));
      text += marks.start_length;
    }
    text = write_word(text, id, length, tokens.styles[at], in_blocks);
    if (in_blocks) {
      std::memcpy(text, blocks.end.data(), kMarkBlock);
      text += marked ? blocks.end_length : 0;
    } else if (marked) {
      std::memcpy(text, marks.end, static_cast<std::size_t>(marks.end_length));
      text += marks.end_length;
    }
  }
  return static_cast<int>(text - out);
}

}  // namespace

void set_text_bytes(const std::uint8_t* bytes, std::size_t size) {
  text_bytes = bytes == nullptr ? TextBytes{} : TextBytes{bytes, size};
}

int decode_verse_into(int verse, const MarkText& marks, char* out, int capacity) {
  VerseTokens tokens;
  collect_tokens(verse, tokens);
  mark_phrase_tokens(tokens.ids.data(), tokens.count, tokens.marked.data());
  return write_tokens(tokens, marks, out, capacity);
}

int decode_verse(int verse) {
  // Built in a buffer of its own, which nothing else can alias, and handed over at the end;
  // the room past kVerseTextSize lets every token go in blocks, and the verse still ends
  // where its text would pass kVerseTextSize - 1 bytes.
  std::array<char, kVerseTextSize + kBlockRoom> text;
  const int length = decode_verse_into(verse, kAngleMarks, text.data(), static_cast<int>(text.size()) - 1);
  text[static_cast<std::size_t>(length)] = '\0';
  std::memcpy(verse_text.data(), text.data(), static_cast<std::size_t>(length) + 1);
  return length;
}

int verse_word_ids(int verse, std::uint16_t* ids, int capacity) {
  return read_tokens(verse, capacity, [ids](int at, int id, std::uint8_t) { ids[at] = static_cast<std::uint16_t>(id); });
}

}  // namespace store
