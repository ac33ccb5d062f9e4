// What the parts of the data build share: the verses as read, the Data they build step by
// step, and the helpers for reading text and writing the outputs. Each product has its own
// file: verse_text.cc, dictionary.cc, text_stream.cc (gospels.dat), word_index.cc
// (gospels.ndx), tables_source.cc (tables.cc and table_sizes.h), strongs.cc and speech.cc;
// output.cc
// writes files and C++ tables for all of them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "store/format.h"

namespace data_build {

using namespace store::format;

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
  std::vector<std::uint8_t> speech;  // by word: of Jesus 1, supplied 2, when the speech text is read
};

// Which text is built. The King James text has no name: its files are gospels.dat and
// gospels.ndx and its tables live in namespace store, as the program has always had them.
// A named text (the WEB, a test's fixture) gets NAME-gospels.dat, NAME-gospels.ndx and
// NAME_tables.cc, which holds its tables and its Text whole.
struct TextOptions {
  std::string name;          // empty for the King James text
  bool quoting = false;      // quotation marks, hyphens and dashes as marks
  bool some_verses = false;  // verses may be missing (a fixture): they are empty
  bool named() const { return !name.empty(); }
  int mark_count() const { return quoting ? kQuotingMarkCount : kMarkCount; }
  int first_word_id() const { return mark_count() + 1; }
  std::string file(const char* extension) const {
    return named() ? name + "-gospels." + extension : std::string("gospels.") + extension;
  }
};

struct Data {
  TextOptions options;
  std::vector<Verse> verses;                 // index 0 unused
  std::vector<std::string> words;            // by WordId; 0 empty, then the marks as written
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


[[noreturn]] void fail(const std::string& message);
[[noreturn]] void fail_verse(const Verse& v, const std::string& message);

inline bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_word_char(char c) { return is_letter(c) || c == '\''; }
inline bool is_mark(char c) { return c != '\0' && std::string_view("!(),.:;?\"'-").find(c) != std::string_view::npos; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string lower_word(const std::string& word);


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

// --- verse_text.cc
std::vector<Verse> read_verses(const char* path, const TextOptions& options);

// --- dictionary.cc: the Dictionary, the token table and word_letters
void build_dictionary(Data& d);
int word_id(const Data& d, const std::string& word);   // 0 when the word is not in it
void build_token_table(Data& d);
void build_letters(Data& d);

// --- text_stream.cc: gospels.dat
std::string code_word(const Data& d, int code);   // empty when the code names no word
int code_word_id(const Data& d, int code);
// Whether a blank goes before the token of id, and after it (before the next, if that takes one).
bool blank_before(const Data& d, int id);
bool blank_after(const Data& d, int id);
void build_text_stream(Data& d);

// --- word_index.cc: gospels.ndx, and the same entry forms for the Strong's index
std::vector<std::uint16_t> entry_units(const std::vector<int>& verses);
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

void build_index(Data& d);
// Whether the id names a word, not a mark, in this text.
inline bool is_word_id(const Data& d, int id) { return id >= d.options.first_word_id(); }

// --- tables_source.cc
// The tables source of the text, which defines its Text (and, for the King James text, the
// tables that store/tables/tables.h declares); strongs: the Text has the Strong's layer.
std::string tables_source(const Data& d, const std::string& text_file, const std::string& index_file, bool strongs,
                          bool speech);
std::string sizes_header(const Data& d, const std::string& text_file, const std::string& index_file);

// --- strongs.cc
void read_tagged_text(Data& d, const char* path);
void read_lexicon(Data& d, const char* path);
void check_lexicon(const Data& d);
void write_strongs_tables(const Data& d, const std::filesystem::path& table_dir);   // strongs_tables.cc, strongs_sizes.h

// --- speech.cc: the words of Jesus and the supplied words of the King James text
void read_speech_text(Data& d, const char* path);
void write_speech_tables(const Data& d, const std::filesystem::path& table_dir);   // speech_tables.cc, speech_sizes.h
// A named text's speech layer, in its own tables namespace: its arrays and "speech_layer".
std::string named_speech_source(const Data& d);

// --- output.cc
void write_atomically(const std::filesystem::path& path, const std::string& bytes);
std::string units_bytes(const std::vector<std::uint16_t>& units);   // big-endian
std::string braced(std::initializer_list<long> values);   // "{1, 2, 3}"
std::string position24(int value);   // a Position24 initialiser
std::string byte_list(const std::string& bytes);
std::string hex64(std::uint64_t value);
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

}  // namespace data_build
