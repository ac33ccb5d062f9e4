#include "store/decoder.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "store/dictionary.h"
#include "store/highlight.h"
#include "store/phrase.h"
#include "store/speech.h"
#include "store/strongs.h"
#include "store/tables/tables.h"
#include "store/text.h"

namespace store {

std::array<char, kVerseTextSize + kVerseTextBlockRoom> verse_text{};

namespace {

constexpr unsigned kUpperCodes = format::kUpperCodes;   // codes above name token_table entries
constexpr unsigned kUpperCaseBase = format::kUpperBase;
constexpr unsigned kCapitalisedBase = format::kCapitalBase;
constexpr unsigned kPlainBase = format::kPlainBase;

// Every token takes at least one byte of the text, so a verse that fits holds no more.
constexpr int kMaxTokens = kVerseTextSize;

enum Style : std::uint8_t { kAsStored, kCapitalised, kUpperCase };

// One verse's tokens and their marks, gathered before any text is written, so that a mark
// may depend on the tokens around it.
struct VerseTokens {
  std::array<std::uint16_t, kMaxTokens> ids;
  std::array<std::uint8_t, kMaxTokens> styles;
  std::array<std::uint8_t, kMaxTokens> marked;
  std::array<std::uint8_t, kMaxTokens> kinds;   // read only when marks are limited to his words
  int count = 0;
};

unsigned table_word(const Text& t, unsigned entry) {
  return entry < static_cast<unsigned>(kTokenEntries) ? t.token_table[entry] : 0;
}

// The WordId that a code names and its style; 0 when it names no word. Codes above 60000
// and below 128 name token_table entries (upper case and as stored), codes above 46000
// capitalised words, the rest words as stored.
int word_of(const Text& t, unsigned code, std::uint8_t& style) {
  unsigned id = 0;
  if (code > kUpperCodes) {
    id = table_word(t, code - kUpperCaseBase);
    style = kUpperCase;
  } else if (code > kCapitalisedBase) {
    id = code - kCapitalisedBase;
    style = kCapitalised;
  } else {
    id = code < format::kOneByteCodes ? table_word(t, code) : code - kPlainBase;
    style = kAsStored;
  }
  return (id >= 1 && id < static_cast<unsigned>(t.word_entries)) ? static_cast<int>(id) : 0;
}

// Hands take(index, id, style) each token of the verse, at most capacity of them, up to
// the verse's end, the end of the file, a code naming no word or a take that returns
// false; returns how many were taken. A code is one byte up to 0x7F, else two bytes high
// first.
template <typename Take>
int read_tokens(const Text& t, int verse, int capacity, Take take) {
  if (verse < 1 || verse > kVerseCount) return 0;
  const std::uint32_t start = position24(t.verse_start[static_cast<std::size_t>(verse)]);
  if (start == 0) return 0;
  const unsigned char* bytes = t.text_file.bytes;
  const std::size_t size = t.text_file.held;
  std::size_t at = start - 1;
  int count = 0;
  while (at < size && count < capacity) {
    unsigned code = bytes[at++];
    if (code > 0x7F) {
      if (at >= size) break;   // the file ends inside the code
      code = code * 256 + bytes[at++];
    }
    if (code == 0) break;
    std::uint8_t style = kAsStored;
    const int id = word_of(t, code, style);
    if (id == 0 || !take(count, id, style)) break;
    ++count;
  }
  return count;
}

void collect_tokens(int verse, VerseTokens& tokens) {
  tokens.count = read_tokens(text(), verse, kMaxTokens, [&tokens](int at, int id, std::uint8_t style) {
    const auto slot = static_cast<std::size_t>(at);
    tokens.ids[slot] = static_cast<std::uint16_t>(id);
    tokens.styles[slot] = style;
    tokens.marked[slot] = is_highlighted(id) ? 1 : 0;
    return true;
  });
}

char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Words are at most 31 letters, so a word is copied as a fixed block that the compiler
// turns into two vector moves, with no branch on its length; the bytes past the word are
// overwritten by the next token or lie beyond the text.
constexpr int kWordBlock = 32;

// The flags of a text's WordEntry (store/text.h), which the data build fills in.
constexpr std::uint8_t kSpaceBefore = format::kEntrySpaceBefore;
constexpr std::uint8_t kNoSpaceAfter = format::kEntryNoSpaceAfter;
constexpr std::uint8_t kBlockReadable = format::kEntryBlockReadable;
static_assert(kWordBlock == format::kWordBlock);

void write_upper_case(char* text, const char* letters, int length) {
  for (int c = 0; c < length; ++c) text[c] = to_upper(letters[c]);
}

// Inlined into each kind of marks' loop: as a call per token it costs a fifth of the time.
[[gnu::always_inline]] inline char* write_word(const Text& t, char* text, const WordEntry& word, std::uint8_t style,
                                               bool as_block) {
  const char* letters = &t.word_letters[word.offset];
  if (as_block && (word.flags & kBlockReadable) != 0) {
    std::memcpy(text, letters, kWordBlock);
  } else {
    std::memcpy(text, letters, word.length);
  }
  // Case comes from the letters, not from the bytes just stored: reading those back would
  // wait on the wide stores.
  if (style == kUpperCase) {
    write_upper_case(text, letters, word.length);
  } else {
    text[0] = style == kCapitalised ? to_upper(letters[0]) : letters[0];
  }
  return text + word.length;
}

// The three kinds of marks, each written its cheapest way: none, the one-byte < and >
// stored whether or not the word is marked and kept only when it is, or any text.
struct NoMarks {
  static constexpr int kWidest = 0;
  char* start(char* text, bool) const { return text; }
  char* end(char* text, bool) const { return text; }
};

struct AngleMarks {
  static constexpr int kWidest = 1;
  char* start(char* text, bool marked) const {
    *text = '<';
    return text + (marked ? 1 : 0);
  }
  char* end(char* text, bool marked) const {
    *text = '>';
    return text + (marked ? 1 : 0);
  }
};

struct TextMarks {
  static constexpr int kWidest = 0;   // written exactly; the room check counts them
  const MarkText& marks;
  char* start(char* text, bool marked) const {
    if (!marked) return text;
    std::memcpy(text, marks.start, static_cast<std::size_t>(marks.start_length));
    return text + marks.start_length;
  }
  char* end(char* text, bool marked) const {
    if (!marked) return text;
    std::memcpy(text, marks.end, static_cast<std::size_t>(marks.end_length));
    return text + marks.end_length;
  }
};

// Marks that are recorded, not written: each word's place is stored as it is written, and
// kept by counting it when the word is marked.
struct RecordedMarks {
  static constexpr int kWidest = 0;
  const char* base;
  MarkedWord* words;
  int* count;
  char* start(char* text, bool) const {
    words[*count].start = static_cast<std::uint16_t>(text - base);
    return text;
  }
  char* end(char* text, bool marked) const {
    words[*count].end = static_cast<std::uint16_t>(text - base);
    *count += marked ? 1 : 0;
    return text;
  }
};

// The state of a verse's text while its tokens are written. Kept in locals of the loop
// that writes, not in an object: a store through the char pointer could alias an object's
// members and would make the compiler reload them after every byte.
struct WrittenText {
  char* text;
  int budget;
  bool after_parenthesis;
};

// Appends one token: a space before each word and before "(", none after "(". budget
// counts the text as decode_verse holds it, one byte a mark, so every kind of marks cuts a
// verse at the same token; mark_bytes is what a mark pair takes in out. False when the
// token does not fit, which ends the verse. Without kRoomChecked the caller has made sure
// that out holds any verse whole, with room for blocks past its end.
template <typename Marks, bool kRoomChecked>
[[gnu::always_inline]] inline bool add_token(const Text& t, WrittenText& state, const Marks& marks, int mark_bytes,
                                             const char* end, int id, std::uint8_t style, bool marked) {
  constexpr int kBlockRoom = 1 + 2 * Marks::kWidest + kWordBlock;
  const WordEntry word = t.entries[static_cast<std::size_t>(id)];
  const bool space = state.budget > 0 && (word.flags & kSpaceBefore) != 0 && !state.after_parenthesis;
  const int needed = (space ? 1 : 0) + (marked ? 2 : 0) + word.length;
  if (state.budget + needed + 1 > kVerseTextSize) return false;
  bool as_block = true;
  if constexpr (kRoomChecked) {
    const long room = end - state.text;
    if ((space ? 1 : 0) + (marked ? mark_bytes : 0) + word.length > room) return false;
    as_block = room >= kBlockRoom + (marked ? mark_bytes : 0);
  }
  state.budget += needed;
  state.after_parenthesis = (word.flags & kNoSpaceAfter) != 0;
  char* text = state.text;
  *text = ' ';
  text += space ? 1 : 0;
  text = marks.start(text, marked);
  text = write_word(t, text, word, style, as_block);
  state.text = marks.end(text, marked);
  return true;
}

// The high bit of each of the 64 bytes at bytes, byte i in bit i.
std::uint64_t high_bits(const unsigned char* bytes) {
#if defined(__SSE2__)
  std::uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(block))) << (16 * part);
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) mask |= static_cast<std::uint64_t>(bytes[i] >> 7) << i;
  return mask;
#endif
}

// Where codes start among the 64 bytes at bytes: bit i is set when byte i is a code's first
// byte. A code is one byte below 0x80, else two, and the second may have any value, so a
// byte's part depends on every byte before it; worked out 64 at a time, the tokens of a
// verse are found without each waiting for the one before. carry is 1 on entry when byte
// 0 ends a code begun before it, and on return when the next 64 bytes start that way.
std::uint64_t code_starts(const unsigned char* bytes, std::uint64_t& carry) {
  constexpr std::uint64_t kEven = 0x5555555555555555ULL;
  // A run of high bytes begins at a code's start; from there every other byte of the run
  // is a first byte, so a run's first bytes are its even or its odd bits, as it begins.
  const std::uint64_t high = high_bits(bytes) & ~carry;
  const std::uint64_t run_starts = high & ~(high << 1);
  const std::uint64_t odd_runs = high & ~(high + (run_starts & ~kEven));
  const std::uint64_t firsts = ((high & ~odd_runs) & kEven) | (odd_runs & ~kEven);
  const std::uint64_t seconds = (firsts << 1) | carry;
  carry = firsts >> 63;
  return ~seconds;
}

constexpr int kSlotBlock = 16;
static_assert(sizeof(WordSlot) == kSlotBlock, "a slot is one 16-byte load");
constexpr int kFastFailed = -1;

// The common verse the quick way: a token is one code_slots load, one word_slots load and
// one 16-byte copy of its text, blank included, with no branch on what the token is; the
// quick loop asks of a token only whether it has a slot. The few tokens that need more (a
// verse's first word and the word after "(", which take no blank, "(" itself, upper-case
// and long words) go the careful way one by one, as does the end of the verse. Gives
// kFastFailed, having written anything to out, for a verse that must be decoded the
// careful way as a whole: one that might reach kVerseTextSize or that lies in the file's
// last 64 bytes. Without marks the words are not even looked up in the highlights: a
// verse whose text plus two bytes for each byte of its codes stays under the limit cannot
// have been cut by its marks.
// Whether each token is marked as the words of the chain mark it: by its WordId, and where
// the chain limits words to the words of Jesus, by its place among the verse's words too.
// Asked once for every token, in verse order.
class WordMarker {
 public:
  explicit WordMarker(int verse) {
    if (speech_limits_stored()) kinds_ = verse_word_kinds(verse, left_);
  }
  bool operator()(int id) {
    if (kinds_ == nullptr || id < first_word_id()) return is_highlighted(id);
    const std::uint8_t kind = left_ > 0 ? *kinds_ : 0;
    if (left_ > 0) {
      ++kinds_;
      --left_;
    }
    return word_marked(id, kind);
  }

 private:
  const std::uint8_t* kinds_ = nullptr;   // the kinds of the words still to come
  int left_ = 0;
};

template <typename Marks>
int write_verse_fast(const Text& t, int verse, const Marks& marks, char* out) {
  constexpr bool kMarked = !std::is_same_v<Marks, NoMarks>;
  if (verse < 1 || verse > kVerseCount) return 0;
  const std::uint32_t start = position24(t.verse_start[static_cast<std::size_t>(verse)]);
  if (start == 0) return 0;
  // Every chunk of 64 bytes is read whole, with the byte after it.
  const unsigned char* const data = t.text_file.bytes;
  const std::size_t size = t.text_file.held;
  const unsigned char* const end = data + size;
  const unsigned char* const begin = data + (start - 1);
  if (data == nullptr || start - 1 >= size || end - begin <= 64) return kFastFailed;
  const unsigned char* chunk = begin;
  const char* const limit = out + (kVerseTextSize - 1);
  std::uint64_t carry = 0;
  std::uint64_t starts = code_starts(chunk, carry);
  // The next code's first byte, or nullptr where reading on would pass the file's end.
  const auto next_code = [&]() -> const unsigned char* {
    if (starts == 0) {
      chunk += 64;
      if (end - chunk <= 64) return nullptr;
      starts = code_starts(chunk, carry);
    }
    const unsigned char* at = chunk + std::countr_zero(starts);
    starts &= starts - 1;
    return at;
  };
  char* text = out;
  // With marks, what the careful way counts; without, the most it could count: the text
  // and two bytes a mark, and a verse has no more tokens than bytes read.
  int budget = 0;
  const auto most_counted = [&](const unsigned char* at) {
    return kMarked ? budget : static_cast<int>(text - out) + 2 * static_cast<int>(at - begin);
  };
  // A code's slot, from the two bytes at its start.
  const std::uint16_t* const code_slots = t.code_slots;
  const WordSlot* const word_slots = t.word_slots;
  const auto slot_at = [code_slots](const unsigned char* at) -> unsigned { return code_slots[at[0] << 8 | at[1]]; };
  bool no_blank = true;   // at the verse's start and after "("
  WordMarker marked_word(verse);
  const unsigned char* at = next_code();
  if (at == nullptr) return kFastFailed;
  for (;;) {
    // Token by token the careful way while tokens take no blank or have no slot: the
    // verse's first word, the word after "(", "(" itself, upper-case and long words, and
    // the verse's end.
    unsigned slot = slot_at(at);
    while (slot == 0 || no_blank) {
      const unsigned first = at[0];
      const unsigned code = first > 0x7F ? (first << 8 | at[1]) : first;
      std::uint8_t style = kAsStored;
      const int id = code == 0 ? 0 : word_of(t, code, style);
      if (id == 0) {
        // The verse's end, or a code naming no word, which ends it as the careful way does.
        const int written = static_cast<int>(text - out);
        if (!kMarked && most_counted(at) + 1 > kVerseTextSize) return kFastFailed;
        return written;
      }
      // At the verse's start the count is 0, which alone keeps the blank off.
      WrittenText state{text, most_counted(at), no_blank};
      if (!add_token<Marks, false>(t, state, marks, 0, nullptr, id, style, kMarked && marked_word(id))) {
        return kFastFailed;
      }
      text = state.text;
      budget = state.budget;
      no_blank = state.after_parenthesis;
      at = next_code();
      if (at == nullptr) return kFastFailed;
      slot = slot_at(at);
    }
    // The quick way while tokens have slots.
    do {
      const WordSlot& word = word_slots[slot];
      const unsigned length = word.flags & kSlotLength;
      if constexpr (kMarked) {
        const bool marked = marked_word(t.slot_words[slot]);
        budget += static_cast<int>(length) + (marked ? 2 : 0);
        if (budget + 1 > kVerseTextSize) return kFastFailed;
        const unsigned blank = (word.flags / kSlotBlank) & 1;
        *text = ' ';
        text += blank;
        text = marks.start(text, marked);
        std::memcpy(text, word.text + blank, kSlotBlock);
        text += length - blank;
        text = marks.end(text, marked);
      } else {
        std::memcpy(text, word.text, kSlotBlock);
        text += length;
        if (text > limit) return kFastFailed;
      }
      at = next_code();
      if (at == nullptr) return kFastFailed;
      slot = slot_at(at);
    } while (slot != 0);
  }
}

// With no phrase or Strong's number stored each token's mark is known as it is read, so
// the text is written in the same pass; marks by position need the whole verse first.
// Text written without marks is the same whatever marks are stored, and takes the pass.
template <typename Marks, bool kRoomChecked>
int write_verse(int verse, const Marks& marks, int mark_bytes, char* out, int capacity) {
  const char* const end = out + capacity;
  const Text& t = text();
  WrittenText state{out, 0, false};
  constexpr bool kUnmarked = std::is_same_v<Marks, NoMarks>;
  // Limits to the words of Jesus without a phrase or a number stored are limits of words,
  // which a token's place among the words settles as it is read.
  if (kUnmarked || (stored_phrase_count() == 0 && !strongs_marks_stored())) {
    if constexpr (!kRoomChecked) {
      const int length = write_verse_fast(t, verse, marks, out);
      if (length != kFastFailed) return length;
    }
    WordMarker marked_word(verse);
    read_tokens(t, verse, kMaxTokens, [&](int, int id, std::uint8_t style) {
      return add_token<Marks, kRoomChecked>(t, state, marks, mark_bytes, end, id, style, marked_word(id));
    });
    return static_cast<int>(state.text - out);
  }
  VerseTokens tokens;
  collect_tokens(verse, tokens);
  const std::uint8_t* spoken = nullptr;
  if (speech_limits_stored()) {
    token_speech(verse, tokens.ids.data(), tokens.count, tokens.kinds.data());
    spoken = tokens.kinds.data();
    for (int i = 0; i < tokens.count; ++i) {
      const auto at = static_cast<std::size_t>(i);
      tokens.marked[at] = word_marked(tokens.ids[at], tokens.kinds[at]) ? 1 : 0;
    }
  }
  mark_phrase_tokens(tokens.ids.data(), tokens.count, tokens.marked.data(), spoken);
  mark_strongs_tokens(verse, tokens.ids.data(), tokens.count, tokens.marked.data(), spoken);
  for (int i = 0; i < tokens.count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (!add_token<Marks, kRoomChecked>(t, state, marks, mark_bytes, end, tokens.ids[at], tokens.styles[at],
                                        tokens.marked[at] != 0)) {
      break;
    }
  }
  return static_cast<int>(state.text - out);
}

// A room that no verse can fill: the text stops at kVerseTextSize - 1 bytes counting a mark
// pair as 2, and every marked token takes at least 3 of them; a block may reach past.
constexpr int unchecked_room(const MarkText& marks, int widest) {
  const int mark_bytes = marks.start_length + marks.end_length;
  const int extra = mark_bytes > 2 ? (mark_bytes - 2) * ((kVerseTextSize - 1) / 3) : 0;
  return kVerseTextSize - 1 + extra + 1 + 2 * widest + kWordBlock;
}

template <typename Marks>
int write_verse(int verse, const Marks& marks, const MarkText& text, char* out, int capacity) {
  const int mark_bytes = text.start_length + text.end_length;
  if (capacity >= unchecked_room(text, Marks::kWidest)) {
    return write_verse<Marks, false>(verse, marks, mark_bytes, out, capacity);
  }
  return write_verse<Marks, true>(verse, marks, mark_bytes, out, capacity);
}

}  // namespace

void set_text_bytes(const std::uint8_t* bytes, std::size_t size) { hold_text_bytes(bytes, size); }

int decode_verse_into(int verse, const MarkText& marks, char* out, int capacity) {
  if (marks.start_length == 0 && marks.end_length == 0) return write_verse(verse, NoMarks{}, marks, out, capacity);
  if (marks.start_length == 1 && marks.end_length == 1 && marks.start[0] == '<' && marks.end[0] == '>') {
    return write_verse(verse, AngleMarks{}, marks, out, capacity);
  }
  return write_verse(verse, TextMarks{marks}, marks, out, capacity);
}

int decode_verse_marked_words(int verse, char* out, int capacity, MarkedWord* words, int& count) {
  count = 0;
  return write_verse(verse, RecordedMarks{out, words, &count}, kNoMarks, out, capacity);
}

int decode_plain(const Text& t, int verse, char* out, int capacity) {
  if (capacity >= unchecked_room(kNoMarks, NoMarks::kWidest)) {
    const int length = write_verse_fast(t, verse, NoMarks{}, out);
    if (length != kFastFailed) return length;
  }
  const char* const end = out + capacity;
  WrittenText state{out, 0, false};
  read_tokens(t, verse, kMaxTokens, [&](int, int id, std::uint8_t style) {
    return add_token<NoMarks, true>(t, state, NoMarks{}, 0, end, id, style, false);
  });
  return static_cast<int>(state.text - out);
}

int decode_verse(int verse) {
  // Straight into verse_text: copying the text afterwards would read it back while the
  // stores that made it are still in flight. Its room past kVerseTextSize takes the blocks.
  static_assert(unchecked_room(kAngleMarks, AngleMarks::kWidest) <= static_cast<int>(verse_text.size()));
  const int length = decode_verse_into(verse, kAngleMarks, verse_text.data(), static_cast<int>(verse_text.size()));
  verse_text[static_cast<std::size_t>(length)] = '\0';
  return length;
}

int verse_word_ids(int verse, std::uint16_t* ids, int capacity) {
  return read_tokens(text(), verse, capacity, [ids](int at, int id, std::uint8_t) {
    ids[at] = static_cast<std::uint16_t>(id);
    return true;
  });
}

}  // namespace store
