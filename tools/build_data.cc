// The data build: turns data/kjv-gospels.txt into gospels.dat (the verse token streams),
// gospels.ndx (the word index) and the constant tables compiled into the program.
//
//   build_data <verse text> <output folder> <folder for tables.cc and table_sizes.h>
//              [<Strong's tagged text> <Greek lexicon>]
//
// With the last two it also writes strongs_tables.cc and strongs_sizes.h: the Strong's
// number of every word position, the index from number to verses in gospels.ndx's own
// entry forms, and the lexicon. A tagged verse whose words differ from the verse text
// stops the build.
//
// The outputs depend on the verse text alone, so two runs over the same text give
// byte-identical files. Any verse the formats cannot hold stops the build with a message
// naming it, and every verse is decoded again here and compared with its text, so that
// the program is never handed data that would read back differently.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <xxhash.h>

namespace {

constexpr int kVerseCount = 3779;
constexpr int kMarkCount = 8;
constexpr int kFirstWordId = kMarkCount + 1;
constexpr int kBitmapUnits = 237;  // words of a VerseSet: a bitmap of all verses
constexpr int kTokenEntries = 141;
constexpr int kMaxWordLength = 15;  // the decoder copies at most 15 letters
constexpr int kVerseTextBytes = 700;
constexpr int kPlainBase = 32767;
constexpr int kCapitalBase = 46000;
constexpr int kUpperBase = 59872;
constexpr char kMarks[kMarkCount + 1] = "!(),.:;?";  // WordIds 1..8

struct Book {
  const char* name;
  std::vector<int> chapter_verses;
};

const std::array<Book, 4> kBooks{{
    {"MAT", {25, 23, 17, 25, 48, 34, 29, 34, 38, 42, 30, 50, 58, 36, 39, 28, 27, 35, 30, 34,
             46, 46, 39, 51, 46, 75, 66, 20}},
    {"MAR", {45, 28, 35, 41, 43, 56, 37, 38, 50, 52, 33, 44, 37, 72, 47, 20}},
    {"LUK", {80, 52, 38, 44, 39, 49, 50, 56, 62, 42, 54, 59, 35, 35, 32, 31, 37, 43, 48, 47,
             38, 71, 56, 53}},
    {"JOH", {51, 25, 36, 54, 47, 71, 53, 59, 41, 42, 57, 50, 38, 31, 27, 33, 26, 40, 42, 31,
             25}},
}};

// The words of the one-byte codes 6..127 and of the upper-case codes (entries 129..140).
const std::array<const char*, 122> kOneByteWords{
    "a", "again", "against", "all", "also", "am", "an", "and", "answered", "any", "are", "as",
    "at", "away", "be", "because", "before", "behold", "but", "by", "called", "came", "cast",
    "come", "cometh", "day", "days", "did", "disciples", "do", "down", "for", "forth", "from",
    "give", "go", "good", "great", "had", "hath", "have", "he", "heard", "heaven", "her", "him",
    "himself", "his", "house", "how", "if", "in", "into", "is", "it", "kingdom", "know", "made",
    "man", "many", "may", "me", "men", "might", "my", "no", "not", "of", "on", "one", "or",
    "other", "out", "people", "said", "saith", "saw", "say", "saying", "see", "sent", "shall",
    "she", "should", "so", "son", "spake", "that", "the", "thee", "their", "them", "then",
    "there", "therefore", "these", "they", "things", "this", "thou", "thy", "to", "took", "two",
    "unto", "up", "upon", "us", "was", "we", "went", "were", "what", "when", "which", "whom",
    "will", "with", "world", "ye", "you", "your"};
const std::array<const char*, 12> kUpperWords{"jesus", "this",     "is",       "the",
                                              "king",  "of",       "jews",     "lord",
                                              "nazareth", "stronger", "pieces", "stronger"};
const char kOneByteMarks[] = ",.:;?";  // entries 1..5

// The Strong's number of one word of a verse (0: none), and whether the word continues
// the run of the word before it.
struct WordNumber {
  int number = 0;
  bool continues = false;
};

struct LexiconEntry {
  int number = 0;
  std::array<std::string, 7> fields;   // Greek .. KJV renderings, as the lexicon file has them
};

struct Verse {
  std::string reference;  // "MAT 1:1", for messages
  int book = 0;
  int chapter = 0;
  int verse = 0;
  std::string text;
  std::vector<std::string> tokens;
  std::vector<WordNumber> numbers;   // by word (tokens that are not marks), when tagged
};

struct Data {
  std::vector<Verse> verses;                 // index 0 unused
  std::vector<std::string> words;            // by WordId; 0 empty, 1..8 the marks
  std::map<std::string, int> word_ids;
  std::array<int, kTokenEntries> token_table{};
  std::vector<std::uint8_t> text_stream;     // gospels.dat
  std::vector<int> verse_start;              // by VerseNumber, from 1
  std::vector<std::vector<int>> word_verses;  // by WordId, ascending VerseNumbers
  std::vector<std::uint16_t> index_units;    // gospels.ndx
  std::vector<int> index_start;              // by WordId, unit from 1
  std::vector<int> verse_count;              // by WordId, as stored in word_info
  std::string letters;                       // word_letters
  std::vector<int> word_offset;              // by WordId
  std::vector<LexiconEntry> lexicon;         // ascending numbers
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "build_data: %s\n", message.c_str());
  std::exit(1);
}

[[noreturn]] void fail_verse(const Verse& v, const std::string& message) {
  fail(v.reference + ": " + message);
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_word_char(char c) { return is_letter(c) || c == '\''; }
bool is_mark(char c) { return c != '\0' && std::string_view(kMarks).find(c) != std::string_view::npos; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string lower_word(const std::string& word) {
  std::string result = word;
  for (char& c : result) c = lower(c);
  return result;
}

// --- reading the verse text

bool parse_number(std::string_view text, int& value) {
  if (text.empty() || text.size() > 3) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

int book_number(std::string_view name) {
  for (int b = 0; b < static_cast<int>(kBooks.size()); ++b)
    if (name == kBooks[b].name) return b + 1;
  return 0;
}

Verse parse_line(const std::string& line, int line_number) {
  Verse v;
  const auto tab = line.find('\t');
  const std::string where = "line " + std::to_string(line_number);
  if (tab == std::string::npos) fail(where + ": no tab between reference and text");
  v.reference = line.substr(0, tab);
  v.text = line.substr(tab + 1);
  const auto space = v.reference.find(' ');
  const auto colon = v.reference.find(':');
  if (space == std::string::npos || colon == std::string::npos || colon < space)
    fail(where + ": reference \"" + v.reference + "\" is not BOOK C:V");
  const std::string_view ref(v.reference);
  v.book = book_number(ref.substr(0, space));
  if (v.book == 0 || !parse_number(ref.substr(space + 1, colon - space - 1), v.chapter) ||
      !parse_number(ref.substr(colon + 1), v.verse))
    fail(where + ": reference \"" + v.reference + "\" is not BOOK C:V");
  return v;
}

void tokenise(Verse& v) {
  const std::string& t = v.text;
  if (t.empty()) fail_verse(v, "empty verse text");
  for (std::size_t i = 0; i < t.size();) {
    const char c = t[i];
    if (c == ' ') {
      ++i;
    } else if (is_mark(c)) {
      v.tokens.emplace_back(1, c);
      ++i;
    } else if (is_word_char(c)) {
      std::size_t end = i;
      while (end < t.size() && is_word_char(t[end])) ++end;
      v.tokens.push_back(t.substr(i, end - i));
      i = end;
    } else {
      char shown[8];
      std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned char>(c));
      fail_verse(v, std::string("character ") + shown + " at column " + std::to_string(i + 1) +
                        " cannot be stored");
    }
  }
}

// Every verse of the versification, in canonical order, exactly once.
void check_versification(const std::vector<Verse>& verses) {
  int n = 0;
  for (int b = 0; b < static_cast<int>(kBooks.size()); ++b) {
    const auto& chapters = kBooks[b].chapter_verses;
    for (int c = 0; c < static_cast<int>(chapters.size()); ++c) {
      for (int vs = 1; vs <= chapters[c]; ++vs) {
        ++n;
        const std::string expected =
            std::string(kBooks[b].name) + " " + std::to_string(c + 1) + ":" + std::to_string(vs);
        if (n >= static_cast<int>(verses.size()))
          fail("the text ends before " + expected + " (verse " + std::to_string(n) + ")");
        const Verse& v = verses[n];
        if (v.book != b + 1 || v.chapter != c + 1 || v.verse != vs)
          fail_verse(v, "out of order: verse " + std::to_string(n) + " should be " + expected);
      }
    }
  }
  if (n != kVerseCount) fail("the versification table holds " + std::to_string(n) + " verses");
  if (static_cast<int>(verses.size()) != n + 1)
    fail_verse(verses[n + 1], "lies past the last verse, JOH 21:25");
}

// Calls take(line, line_number) for every line of the text file at path that is not empty,
// without its line end (LF, or CR LF).
template <typename Take>
void for_each_line(const char* path, Take take) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(std::string("cannot read ") + path);
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) take(line, line_number);
  }
}

std::vector<Verse> read_verses(const char* path) {
  std::vector<Verse> verses(1);
  for_each_line(path, [&](const std::string& line, int line_number) {
    verses.push_back(parse_line(line, line_number));
    tokenise(verses.back());
  });
  check_versification(verses);
  return verses;
}

// --- the Dictionary

// Common length bytewise as unsigned, then the shorter first.
bool dictionary_less(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

void build_dictionary(Data& d) {
  std::vector<std::string> distinct;
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    for (const std::string& token : d.verses[n].tokens) {
      if (is_mark(token[0])) continue;
      if (token.size() > static_cast<std::size_t>(kMaxWordLength))
        fail_verse(d.verses[n], "word \"" + token + "\" is longer than " +
                                    std::to_string(kMaxWordLength) + " letters");
      distinct.push_back(lower_word(token));
    }
  }
  std::sort(distinct.begin(), distinct.end(), dictionary_less);
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  d.words.assign(1, std::string());
  for (const char* m = kMarks; *m != '\0'; ++m) d.words.emplace_back(1, *m);
  d.words.insert(d.words.end(), distinct.begin(), distinct.end());
  // A plain code must stay below the capitalised range (and so a capitalised one below
  // the upper-case range).
  if (static_cast<int>(d.words.size()) - 1 > kCapitalBase - kPlainBase)
    fail("too many distinct words for the token codes: " + std::to_string(distinct.size()));
  for (int id = 0; id < static_cast<int>(d.words.size()); ++id) d.word_ids[d.words[id]] = id;
}

int word_id(const Data& d, const std::string& word) {
  const auto it = d.word_ids.find(word);
  return it == d.word_ids.end() ? 0 : it->second;
}

void build_token_table(Data& d) {
  d.token_table.fill(0);
  auto entry = [&](int index, const std::string& word) {
    const int id = word_id(d, word);
    if (id == 0) fail("the word \"" + word + "\" of token_table entry " + std::to_string(index) +
                      " does not occur in the text");
    d.token_table[index] = id;
  };
  int index = 1;
  for (const char* m = kOneByteMarks; *m != '\0'; ++m) entry(index++, std::string(1, *m));
  for (const char* w : kOneByteWords) entry(index++, w);
  index = 129;
  for (const char* w : kUpperWords) entry(index++, w);
}

// --- gospels.dat

std::string code_word(const Data& d, int code) {
  int id = 0;
  std::string word;
  if (code > 60000) {
    const int entry = code - kUpperBase;
    if (entry >= kTokenEntries) return std::string();
    word = d.words[d.token_table[entry]];
    for (char& c : word) c = upper(c);
  } else if (code > kCapitalBase) {
    id = code - kCapitalBase;
    if (id >= static_cast<int>(d.words.size())) return std::string();
    word = d.words[id];
    word[0] = upper(word[0]);
  } else if (code < 128) {
    word = d.words[d.token_table[code]];
  } else {
    id = code - kPlainBase;
    if (id >= static_cast<int>(d.words.size())) return std::string();
    word = d.words[id];
  }
  return word;
}

int code_word_id(const Data& d, int code) {
  if (code > 60000) return d.token_table[code - kUpperBase];
  if (code > kCapitalBase) return code - kCapitalBase;
  if (code < 128) return d.token_table[code];
  return code - kPlainBase;
}

// The shortest code that decodes to the token; among two-byte codes plain, then
// capitalised, then upper case, so that a one-letter capital such as I is capitalised.
int encode_token(const Data& d, const Verse& v, const std::string& token) {
  const int id = word_id(d, lower_word(token));
  if (id != 0) {
    for (int entry = 1; entry < 128; ++entry)
      if (d.token_table[entry] == id && code_word(d, entry) == token) return entry;
    const std::array<int, 2> two_byte{kPlainBase + id, kCapitalBase + id};
    for (int code : two_byte)
      if (code_word(d, code) == token) return code;
    for (int entry = 129; entry < kTokenEntries; ++entry)
      if (d.token_table[entry] == id && code_word(d, kUpperBase + entry) == token)
        return kUpperBase + entry;
  }
  fail_verse(v, "the token \"" + token + "\" has no code (mixed case, or capitals not in the "
                                         "upper-case list)");
}

void put_code(std::vector<std::uint8_t>& out, int code) {
  if (code < 128) {
    out.push_back(static_cast<std::uint8_t>(code));
  } else {
    out.push_back(static_cast<std::uint8_t>(code >> 8));
    out.push_back(static_cast<std::uint8_t>(code & 0xFF));
  }
}

// Reads a verse stream back with the decoder's spacing rules.
std::string decode_stream(const Data& d, const std::vector<std::uint8_t>& stream,
                          std::size_t at) {
  std::string text;
  bool after_open = false;
  for (;;) {
    int code = stream.at(at++);
    if (code > 0x7F) code = code * 256 + stream.at(at++);
    if (code == 0) return text;
    const int id = code_word_id(d, code);
    if (!text.empty() && (id >= kFirstWordId || id == 2) && !after_open) text += ' ';
    after_open = id == 2;
    text += code_word(d, code);
  }
}

void build_text_stream(Data& d) {
  d.verse_start.assign(d.verses.size(), 0);
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    const Verse& v = d.verses[n];
    d.verse_start[n] = static_cast<int>(d.text_stream.size()) + 1;
    for (const std::string& token : v.tokens) put_code(d.text_stream, encode_token(d, v, token));
    d.text_stream.push_back(0);
    const std::string back = decode_stream(d, d.text_stream, d.verse_start[n] - 1);
    if (back != v.text)
      fail_verse(v, "reads back differently (spacing):\n  text:    " + v.text +
                        "\n  decoded: " + back);
    // Room for "<" and ">" around every word and the terminator.
    if (back.size() + 2 * v.tokens.size() + 1 > static_cast<std::size_t>(kVerseTextBytes))
      fail_verse(v, "too long for the verse text buffer");
  }
  if (d.text_stream.size() > 0xFFFFFF) fail("gospels.dat would exceed 24-bit positions");
}

// --- gospels.ndx

void collect_word_verses(Data& d) {
  d.word_verses.assign(d.words.size(), {});
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    for (const std::string& token : d.verses[n].tokens) {
      const int id = word_id(d, lower_word(token));
      if (id < kFirstWordId) continue;
      auto& list = d.word_verses[id];
      if (list.empty() || list.back() != static_cast<int>(n)) list.push_back(static_cast<int>(n));
    }
  }
}

std::vector<std::uint16_t> entry_units(const std::vector<int>& verses) {
  std::vector<std::uint16_t> units;
  if (verses.size() < static_cast<std::size_t>(kBitmapUnits)) {
    units.assign(verses.begin(), verses.end());
  } else {
    units.assign(kBitmapUnits, 0);
    for (int v : verses) units[(v - 1) / 16] |= static_cast<std::uint16_t>(0x8000u >> ((v - 1) % 16));
  }
  return units;
}

// Places each entry at the first unit where its whole sequence already stands, else at
// the end. Candidates come from the positions of the entry's first unit value.
class IndexWriter {
 public:
  explicit IndexWriter(std::vector<std::uint16_t>& units) : units_(units), where_(65536) {}

  int place(const std::vector<std::uint16_t>& entry) {
    for (int at : where_[entry[0]]) {
      if (at + entry.size() > units_.size()) break;
      if (std::equal(entry.begin(), entry.end(), units_.begin() + at)) return at + 1;
    }
    const int at = static_cast<int>(units_.size());
    for (std::uint16_t u : entry) {
      where_[u].push_back(static_cast<int>(units_.size()));
      units_.push_back(u);
    }
    return at + 1;
  }

 private:
  std::vector<std::uint16_t>& units_;
  std::vector<std::vector<int>> where_;  // by unit value, ascending positions
};

void build_index(Data& d) {
  collect_word_verses(d);
  const int entries = static_cast<int>(d.words.size());
  d.index_start.assign(entries, 0);
  d.verse_count.assign(entries, 0);
  std::vector<int> bitmaps;
  std::vector<int> lists;
  for (int id = kFirstWordId; id < entries; ++id) {
    const int n = static_cast<int>(d.word_verses[id].size());
    d.verse_count[id] = std::min(n, kBitmapUnits);
    (n >= kBitmapUnits ? bitmaps : lists).push_back(id);
  }
  auto by_size = [&](int a, int b) {
    const auto na = d.word_verses[a].size();
    const auto nb = d.word_verses[b].size();
    return na != nb ? na > nb : a < b;
  };
  std::sort(bitmaps.begin(), bitmaps.end(), by_size);
  std::sort(lists.begin(), lists.end(), by_size);
  IndexWriter writer(d.index_units);
  for (int id : bitmaps) d.index_start[id] = writer.place(entry_units(d.word_verses[id]));
  for (int id : lists) d.index_start[id] = writer.place(entry_units(d.word_verses[id]));
  if (d.index_units.size() > 0xFFFFFF) fail("gospels.ndx would exceed 24-bit positions");
}

// --- word_letters

void build_letters(Data& d) {
  const int entries = static_cast<int>(d.words.size());
  d.word_offset.assign(entries, 0);
  d.letters = " ";
  std::vector<int> order;
  for (int id = kFirstWordId; id < entries; ++id) order.push_back(id);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return d.words[a].size() > d.words[b].size(); });
  for (int id : order) {
    const std::string& word = d.words[id];
    const auto found = d.letters.find(word);
    if (found != std::string::npos) {
      d.word_offset[id] = static_cast<int>(found);
    } else {
      d.word_offset[id] = static_cast<int>(d.letters.size());
      d.letters += word;
    }
  }
  for (int mark = kMarkCount; mark >= 1; --mark) {
    d.word_offset[mark] = static_cast<int>(d.letters.size());
    d.letters += d.words[mark];
  }
  if (d.letters.size() > 0x10000) fail("word_letters exceeds 16-bit offsets");
}

// --- writing the outputs

void write_atomically(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) fail("cannot write " + temporary.string());
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) fail("cannot rename " + temporary.string() + " to " + path.string() + ": " +
                  error.message());
}

std::string units_bytes(const std::vector<std::uint16_t>& units) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (std::uint16_t u : units) {
    bytes += static_cast<char>(u >> 8);
    bytes += static_cast<char>(u & 0xFF);
  }
  return bytes;
}

// Emits "name = {a, b, ...};" with a handful of values per line.
template <typename Format>
void emit_table(std::ostringstream& out, const std::string& declaration, int count,
                int per_line, Format format) {
  out << declaration << " = {{\n";
  for (int i = 0; i < count; ++i) {
    out << (i % per_line == 0 ? "    " : " ") << format(i) << ',';
    if (i % per_line == per_line - 1 || i == count - 1) out << '\n';
  }
  out << "}};\n\n";
}

std::string position24(int value) {
  return "{" + std::to_string((value >> 16) & 0xFF) + ", " + std::to_string((value >> 8) & 0xFF) +
         ", " + std::to_string(value & 0xFF) + "}";
}

// --- the decoder's word slots
//
// A slot is one word in one style, as stored or capitalised: the text that goes into a
// verse for it, a blank first where one goes before it (every word, and "("), and one
// byte: the text's length, and whether it starts with the blank. Slots are numbered from
// 1 by how often the text uses them, so that the few hundred that make most of it share a
// handful of cache lines; slot_words gives each slot's WordId. code_slots takes the two
// bytes at a code's start, the first high, to the code's slot: a one-byte code and
// whatever byte follows it, or a two-byte code. It gives 0, which sends the decoder the
// careful way, for codes naming no word, upper-case codes, "(" (no blank goes after it)
// and words too long for a slot.

constexpr int kSlotText = 15;
constexpr int kSlotBlank = 16;
constexpr int kCodeSlotCount = 65536;

struct Slots {
  std::vector<int> word;            // by slot: WordId * 2 + 1 when capitalised, else WordId * 2
  std::vector<int> slot_of;         // by WordId * 2 + capitalised
};

// The style-and-word key of a code that has a slot, or -1.
int slot_key(const Data& d, int code) {
  if (code == 0 || code > 60000 || code_word(d, code).empty()) return -1;
  const int id = code_word_id(d, code);
  if (id < 1 || id >= static_cast<int>(d.words.size())) return -1;
  return 2 * id + (code > kCapitalBase ? 1 : 0);
}

Slots number_slots(const Data& d) {
  const int keys = 2 * static_cast<int>(d.words.size());
  std::vector<long> uses(static_cast<std::size_t>(keys), 0);
  const std::vector<std::uint8_t>& stream = d.text_stream;
  for (std::size_t at = 0; at < stream.size();) {
    int code = stream[at++];
    if (code > 0x7F && at < stream.size()) code = code * 256 + stream[at++];
    const int key = slot_key(d, code);
    if (key >= 0) ++uses[static_cast<std::size_t>(key)];
  }
  Slots slots;
  std::vector<int> order;
  for (int key = 2; key < keys; ++key) order.push_back(key);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return uses[a] > uses[b]; });
  slots.word.push_back(0);
  slots.slot_of.assign(static_cast<std::size_t>(keys), 0);
  for (int key : order) {
    slots.slot_of[static_cast<std::size_t>(key)] = static_cast<int>(slots.word.size());
    slots.word.push_back(key);
  }
  slots.word.push_back(0);   // the padding slot
  return slots;
}

// Whether word key / 2 with its blank leaves no room in a slot for the literal's end: its
// slot stays empty.
bool slot_is_long(const Data& d, int key) {
  return static_cast<int>(d.words[static_cast<std::size_t>(key / 2)].size()) + 1 >= kSlotText;
}

std::string slot_literal(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

void emit_word_slots(std::ostringstream& out, const Data& d, const Slots& slots) {
  out << "const std::array<WordSlot, kWordSlots> word_slots = {{\n";
  for (int key : slots.word) {
    const int id = key / 2;
    std::string text;
    int flags = 0;
    if (id >= 1) {
      text = d.words[id];
      if (key % 2 == 1) text[0] = upper(text[0]);
      if (id >= kFirstWordId || id == 2) {
        text = " " + text;
        flags |= kSlotBlank;
      }
    }
    if (id >= 1 && slot_is_long(d, key)) {
      text.clear();
      flags = 0;
    }
    flags |= static_cast<int>(text.size());
    out << "    {" << slot_literal(text) << ", " << flags << "},\n";
  }
  out << "}};\n\n";
}

std::string tables_source(const Data& d) {
  const int entries = static_cast<int>(d.words.size());
  const int verses = static_cast<int>(d.verses.size());
  std::ostringstream out;
  out << "// Generated by tools/build_data from data/kjv-gospels.txt. Do not edit.\n"
         "#include \"store/tables/tables.h\"\n\nnamespace store {\n\n";
  emit_table(out, "const std::array<VerseRef, kVerseCount + 1> reference_table", verses, 8,
             [&](int i) {
               if (i == 0) return std::string("{0, 0, 0}");
               const Verse& v = d.verses[i];
               return "{" + std::to_string(v.book) + ", " + std::to_string(v.chapter) + ", " +
                      std::to_string(v.verse) + "}";
             });
  emit_table(out, "const std::array<std::uint16_t, kWordEntries> word_info", entries, 12,
             [&](int i) {
               return std::to_string(static_cast<int>(d.words[i].size()) | d.verse_count[i] << 5);
             });
  emit_table(out, "const std::array<std::uint16_t, kWordEntries> word_offset", entries, 12,
             [&](int i) { return std::to_string(d.word_offset[i]); });
  emit_table(out, "const std::array<char, kLetterBytes> word_letters",
             static_cast<int>(d.letters.size()), 16, [&](int i) {
               const char c = d.letters[i];
               if (c == '\'') return std::string("'\\''");
               return "'" + std::string(1, c) + "'";
             });
  emit_table(out, "const std::array<Position24, kWordEntries> index_start", entries, 8,
             [&](int i) { return position24(d.index_start[i]); });
  emit_table(out, "const std::array<Position24, kVerseCount + 1> verse_start", verses, 8,
             [&](int i) { return position24(d.verse_start[i]); });
  emit_table(out, "const std::array<std::uint16_t, kTokenEntries> token_table", kTokenEntries, 12,
             [&](int i) { return std::to_string(d.token_table[i]); });
  const Slots slots = number_slots(d);
  emit_word_slots(out, d, slots);
  emit_table(out, "const std::array<std::uint16_t, kWordSlots> slot_words",
             static_cast<int>(slots.word.size()), 16,
             [&](int i) { return std::to_string(slots.word[static_cast<std::size_t>(i)] / 2); });
  emit_table(out, "const std::array<std::uint16_t, kCodeSlots> code_slots", kCodeSlotCount, 16,
             [&](int i) {
               const int key = slot_key(d, i < 0x8000 ? i >> 8 : i);
               if (key < 0 || key / 2 == 2 || slot_is_long(d, key)) return std::string("0");
               return std::to_string(slots.slot_of[static_cast<std::size_t>(key)]);
             });
  out << "}  // namespace store\n";
  return out.str();
}

std::string hex64(std::uint64_t value) {
  std::array<char, 24> text{};
  std::snprintf(text.data(), text.size(), "0x%016llxULL", static_cast<unsigned long long>(value));
  return text.data();
}

// The size and XXH3 64-bit checksum of each data file, so that the program can tell the
// files of its own build from damaged or foreign ones.
std::string sizes_header(const Data& d, const std::string& text_file, const std::string& index_file) {
  std::ostringstream out;
  out << "// Generated by tools/build_data from data/kjv-gospels.txt. Do not edit.\n"
         "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\nnamespace store {\n\n"
      << "inline constexpr int kWordEntries = " << d.words.size() << ";\n"
      << "inline constexpr int kLetterBytes = " << d.letters.size() << ";\n"
      << "inline constexpr std::size_t kTextFileBytes = " << text_file.size() << ";   // gospels.dat\n"
      << "inline constexpr std::uint64_t kTextFileChecksum = "
      << hex64(XXH3_64bits(text_file.data(), text_file.size())) << ";\n"
      << "inline constexpr std::size_t kIndexFileBytes = " << index_file.size() << ";   // gospels.ndx\n"
      << "inline constexpr std::uint64_t kIndexFileChecksum = "
      << hex64(XXH3_64bits(index_file.data(), index_file.size())) << ";\n"
      << "\n}  // namespace store\n";
  return out.str();
}


// --- Strong's numbers

constexpr int kLargestNumber = 5624;   // the Greek lexicon's last entry
constexpr int kRunGoesOn = 0x8000;     // word_strongs: the word continues the run before it

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads one line of the tagged text: the verse's text with each tagged run in brackets and
// its number after them ("[the world]G2889"). Its text without them must be the verse's.
void read_tagged_verse(Verse& v, const std::string& tagged) {
  std::string plain;
  v.numbers.clear();
  int run_number_at = -1;   // index into v.numbers of the open run's first word
  bool in_run = false;
  for (std::size_t i = 0; i < tagged.size();) {
    const char c = tagged[i];
    if (c == '[') {
      if (in_run) fail_verse(v, "tagged text: a run opens inside a run");
      if (i > 0 && is_word_char(tagged[i - 1])) fail_verse(v, "tagged text: a run begins inside a word");
      in_run = true;
      run_number_at = static_cast<int>(v.numbers.size());
      ++i;
    } else if (c == ']') {
      if (!in_run || run_number_at == static_cast<int>(v.numbers.size()))
        fail_verse(v, "tagged text: a run holds no word");
      if (i + 1 >= tagged.size() || tagged[i + 1] != 'G' || i + 2 >= tagged.size() || !is_digit(tagged[i + 2]))
        fail_verse(v, "tagged text: a run without its number");
      i += 2;
      int number = 0;
      while (i < tagged.size() && is_digit(tagged[i])) {
        number = number * 10 + (tagged[i++] - '0');
        if (number > kLargestNumber) fail_verse(v, "tagged text: a number past G5624");
      }
      if (number == 0) fail_verse(v, "tagged text: the number G0");
      if (i < tagged.size() && is_word_char(tagged[i])) fail_verse(v, "tagged text: a run ends inside a word");
      for (std::size_t w = static_cast<std::size_t>(run_number_at); w < v.numbers.size(); ++w) {
        v.numbers[w].number = number;
        v.numbers[w].continues = w > static_cast<std::size_t>(run_number_at);
      }
      in_run = false;
    } else if (is_word_char(c)) {
      const std::size_t start = i;
      while (i < tagged.size() && is_word_char(tagged[i])) ++i;
      plain.append(tagged, start, i - start);
      v.numbers.push_back(WordNumber{});
    } else {
      if (in_run && c != ' ') fail_verse(v, "tagged text: punctuation inside a run");
      plain += c;
      ++i;
    }
  }
  if (in_run) fail_verse(v, "tagged text: a run is not closed");
  if (plain != v.text)
    fail_verse(v, "tagged text differs from the verse text:\n  tagged:  " + plain + "\n  text:    " + v.text);
}

void read_tagged_text(Data& d, const char* path) {
  std::size_t n = 0;
  for_each_line(path, [&](const std::string& line, int) {
    if (++n >= d.verses.size()) fail("tagged text: a line past the last verse: " + line.substr(0, 20));
    Verse& v = d.verses[n];
    const auto tab = line.find('\t');
    if (tab == std::string::npos || line.compare(0, tab, v.reference) != 0)
      fail_verse(v, "tagged text: line " + std::to_string(n) + " is not this verse");
    read_tagged_verse(v, line.substr(tab + 1));
  });
  if (n + 1 != d.verses.size()) fail("tagged text: ends before " + d.verses[n + 1].reference);
}

std::vector<std::string> tab_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// One entry a line: number, Greek, transliteration, pronunciation, gloss, derivation,
// definition, KJV renderings. The transliteration and the gloss go to the screen, which
// shows code page 437: they must be plain ASCII.
void read_lexicon(Data& d, const char* path) {
  for_each_line(path, [&](const std::string& line, int line_number) {
    const std::string where = "lexicon line " + std::to_string(line_number) + ": ";
    const std::vector<std::string> fields = tab_fields(line);
    if (fields.size() != 8) fail(where + "not 8 fields");
    LexiconEntry entry;
    const std::string& key = fields[0];
    if (key.size() < 2 || key[0] != 'G' || key.size() > 5) fail(where + "not a number G1..G5624");
    for (std::size_t i = 1; i < key.size(); ++i) {
      if (!is_digit(key[i])) fail(where + "not a number G1..G5624");
      entry.number = entry.number * 10 + (key[i] - '0');
    }
    if (entry.number < 1 || entry.number > kLargestNumber) fail(where + "not a number G1..G5624");
    if (!d.lexicon.empty() && entry.number <= d.lexicon.back().number) fail(where + "numbers out of order");
    for (int f = 0; f < 7; ++f) entry.fields[static_cast<std::size_t>(f)] = fields[static_cast<std::size_t>(f) + 1];
    for (int f : {1, 3}) {
      for (unsigned char c : entry.fields[static_cast<std::size_t>(f)])
        if (c < 32 || c > 126) fail(where + "the transliteration and the gloss must be plain ASCII");
    }
    d.lexicon.push_back(entry);
  });
}

// Every number the text uses has its lexicon entry.
void check_lexicon(const Data& d) {
  std::vector<bool> listed(kLargestNumber + 1, false);
  for (const LexiconEntry& e : d.lexicon) listed[static_cast<std::size_t>(e.number)] = true;
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    for (const WordNumber& w : d.verses[n].numbers) {
      if (w.number != 0 && !listed[static_cast<std::size_t>(w.number)])
        fail_verse(d.verses[n], "G" + std::to_string(w.number) + " has no lexicon entry");
    }
  }
}

// A C++ string literal of bytes, in pieces of a line each; bytes outside printable ASCII
// as three-digit octal escapes, which never run on into the next character.
// bytes and a terminating NUL as the braced list of a char array: a string literal of this
// size is past what C++ compilers must take (clang warns at 65,536).
std::string byte_list(const std::string& bytes) {
  std::string out = "{\n    ";
  int on_line = 0;
  for (unsigned char c : bytes) {
    char item[12];
    if (c == '\'' || c == '\\') std::snprintf(item, sizeof item, "'\\%c',", c);
    else if (c >= 32 && c < 127) std::snprintf(item, sizeof item, "'%c',", c);
    else std::snprintf(item, sizeof item, "'\\%03o',", c);
    out += item;
    if (++on_line == 20) {
      out += "\n    ";
      on_line = 0;
    }
  }
  return out + "0}";
}

struct StrongsTables {
  std::vector<std::uint32_t> verse_first_word;   // by VerseNumber, and one past the last
  std::vector<std::uint16_t> word_strongs;       // by word position
  std::vector<int> index_start;                  // by number, unit from 1
  std::vector<int> verse_count;                  // by number: units, 237 for a bitmap
  std::vector<int> verse_total;                  // by number: verses
  std::vector<std::uint16_t> index_units;
  std::string text;                              // the lexicon's fields, each terminated
  std::vector<std::array<std::uint32_t, 7>> field_at;
};

StrongsTables build_strongs(const Data& d) {
  StrongsTables t;
  std::vector<std::vector<int>> number_verses(kLargestNumber + 1);
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    t.verse_first_word.push_back(static_cast<std::uint32_t>(t.word_strongs.size()));
    for (const WordNumber& w : d.verses[n].numbers) {
      t.word_strongs.push_back(static_cast<std::uint16_t>(w.number | (w.continues ? kRunGoesOn : 0)));
      auto& list = number_verses[static_cast<std::size_t>(w.number)];
      if (w.number != 0 && (list.empty() || list.back() != static_cast<int>(n))) list.push_back(static_cast<int>(n));
    }
  }
  t.verse_first_word.insert(t.verse_first_word.begin(), 0);   // VerseNumber 0: no verse
  t.verse_first_word.push_back(static_cast<std::uint32_t>(t.word_strongs.size()));
  t.index_start.assign(kLargestNumber + 1, 0);
  t.verse_count.assign(kLargestNumber + 1, 0);
  t.verse_total.assign(kLargestNumber + 1, 0);
  std::vector<int> order;
  for (int number = 1; number <= kLargestNumber; ++number) {
    const int verses = static_cast<int>(number_verses[static_cast<std::size_t>(number)].size());
    t.verse_total[static_cast<std::size_t>(number)] = verses;
    t.verse_count[static_cast<std::size_t>(number)] = std::min(verses, kBitmapUnits);
    if (verses > 0) order.push_back(number);
  }
  // As gospels.ndx: bitmaps first, then lists from the longest, so shorter entries may
  // lie inside longer ones.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return number_verses[static_cast<std::size_t>(a)].size() > number_verses[static_cast<std::size_t>(b)].size();
  });
  IndexWriter writer(t.index_units);
  for (int number : order)
    t.index_start[static_cast<std::size_t>(number)] = writer.place(entry_units(number_verses[static_cast<std::size_t>(number)]));
  for (const LexiconEntry& e : d.lexicon) {
    std::array<std::uint32_t, 7> at{};
    for (std::size_t f = 0; f < e.fields.size(); ++f) {
      at[f] = static_cast<std::uint32_t>(t.text.size());
      t.text += e.fields[f];
      t.text += '\0';
    }
    t.field_at.push_back(at);
  }
  return t;
}

std::string strongs_source(const Data& d, const StrongsTables& t) {
  std::ostringstream out;
  out << "// Generated by tools/build_data from data/kjv-strongs.txt and data/strongs-greek.txt.\n"
         "// Do not edit.\n#include \"store/tables/strongs_tables.h\"\n\nnamespace store {\n\n";
  emit_table(out, "const std::array<std::uint32_t, kVerseCount + 2> verse_first_word",
             static_cast<int>(t.verse_first_word.size()), 12,
             [&](int i) { return std::to_string(t.verse_first_word[static_cast<std::size_t>(i)]); });
  emit_table(out, "const std::array<std::uint16_t, kStrongsWords> word_strongs",
             static_cast<int>(t.word_strongs.size()), 16,
             [&](int i) { return std::to_string(t.word_strongs[static_cast<std::size_t>(i)]); });
  emit_table(out, "const std::array<Position24, kStrongsNumbers> strongs_index_start", kLargestNumber + 1, 8,
             [&](int i) { return position24(t.index_start[static_cast<std::size_t>(i)]); });
  emit_table(out, "const std::array<std::uint8_t, kStrongsNumbers> strongs_index_units", kLargestNumber + 1, 16,
             [&](int i) { return std::to_string(t.verse_count[static_cast<std::size_t>(i)]); });
  emit_table(out, "const std::array<std::uint16_t, kStrongsNumbers> strongs_verse_total", kLargestNumber + 1, 16,
             [&](int i) { return std::to_string(t.verse_total[static_cast<std::size_t>(i)]); });
  const std::string index = units_bytes(t.index_units);
  emit_table(out, "const std::array<std::uint8_t, kStrongsIndexBytes> strongs_index_bytes",
             static_cast<int>(index.size()), 16,
             [&](int i) { return std::to_string(static_cast<unsigned char>(index[static_cast<std::size_t>(i)])); });
  emit_table(out, "const std::array<LexiconEntry, kLexiconEntries> lexicon_entries",
             static_cast<int>(d.lexicon.size()), 1, [&](int i) {
               const auto& at = t.field_at[static_cast<std::size_t>(i)];
               std::string entry = "{" + std::to_string(d.lexicon[static_cast<std::size_t>(i)].number) + ", {";
               for (std::size_t f = 0; f < at.size(); ++f) entry += (f > 0 ? ", " : "") + std::to_string(at[f]);
               return entry + "}}";
             });
  out << "const char lexicon_text[kLexiconTextBytes + 1] =\n" << byte_list(t.text) << ";\n\n";
  out << "}  // namespace store\n";
  return out.str();
}

// The most distinct renderings (runs of the same words, case aside) of one number, and the
// most words of one run: what a report of a number's renderings must hold.
struct RenderingSizes {
  int most_renderings = 0;
  int longest_run = 0;
};

RenderingSizes rendering_sizes(const Data& d) {
  std::vector<std::set<std::string>> renderings(kLargestNumber + 1);
  RenderingSizes sizes;
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    const Verse& v = d.verses[n];
    std::vector<std::string> words;
    for (const std::string& token : v.tokens)
      if (!is_mark(token[0])) words.push_back(lower_word(token));
    for (std::size_t w = 0; w < v.numbers.size();) {
      const int number = v.numbers[w].number;
      std::size_t end = w + 1;
      while (end < v.numbers.size() && v.numbers[end].continues) ++end;
      if (number != 0) {
        std::string run;
        for (std::size_t k = w; k < end; ++k) run += (k > w ? " " : "") + words[k];
        renderings[static_cast<std::size_t>(number)].insert(run);
        sizes.longest_run = std::max(sizes.longest_run, static_cast<int>(end - w));
      }
      w = end;
    }
  }
  for (const auto& set : renderings) sizes.most_renderings = std::max(sizes.most_renderings, static_cast<int>(set.size()));
  return sizes;
}

std::string strongs_sizes(const Data& d, const StrongsTables& t) {
  const RenderingSizes rendering = rendering_sizes(d);
  std::ostringstream out;
  out << "// Generated by tools/build_data from data/kjv-strongs.txt and data/strongs-greek.txt.\n"
         "// Do not edit.\n#pragma once\n\nnamespace store {\n\n"
      << "inline constexpr int kStrongsWords = " << t.word_strongs.size() << ";   // word positions\n"
      << "inline constexpr int kStrongsNumbers = " << kLargestNumber + 1 << ";   // numbers run 1..G" << kLargestNumber << "\n"
      << "inline constexpr int kStrongsIndexBytes = " << 2 * t.index_units.size() << ";\n"
      << "inline constexpr int kLexiconEntries = " << d.lexicon.size() << ";\n"
      << "inline constexpr int kLexiconTextBytes = " << t.text.size() << ";\n"
      << "inline constexpr int kMostRenderings = " << rendering.most_renderings
      << ";   // distinct renderings of one number\n"
      << "inline constexpr int kLongestRun = " << rendering.longest_run << ";   // words of one run\n"
      << "\n}  // namespace store\n";
  return out.str();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: build_data <verse text> <output folder> <tables folder> "
                         "[<Strong's tagged text> <Greek lexicon>]\n");
    return 2;
  }
  Data d;
  d.verses = read_verses(argv[1]);
  build_dictionary(d);
  build_token_table(d);
  build_text_stream(d);
  build_index(d);
  build_letters(d);
  const bool strongs = argc == 6;
  if (strongs) {
    read_tagged_text(d, argv[4]);
    read_lexicon(d, argv[5]);
    check_lexicon(d);
  }

  const std::filesystem::path out_dir = argv[2];
  const std::filesystem::path table_dir = argv[3];
  std::error_code error;
  std::filesystem::create_directories(table_dir, error);
  const std::string text_file(d.text_stream.begin(), d.text_stream.end());
  const std::string index_file = units_bytes(d.index_units);
  write_atomically(out_dir / "gospels.dat", text_file);
  write_atomically(out_dir / "gospels.ndx", index_file);
  write_atomically(table_dir / "table_sizes.h", sizes_header(d, text_file, index_file));
  write_atomically(table_dir / "tables.cc", tables_source(d));
  if (strongs) {
    const StrongsTables t = build_strongs(d);
    write_atomically(table_dir / "strongs_sizes.h", strongs_sizes(d, t));
    write_atomically(table_dir / "strongs_tables.cc", strongs_source(d, t));
  }
  return 0;
}
