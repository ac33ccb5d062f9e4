// The speech layer: data/kjv-speech.txt (the verse text with the words of Jesus in braces
// and the supplied words in square brackets) read against the verse text, and
// speech_tables.cc and speech_sizes.h made from it: the kinds of every word position, as
// the Strong's layer counts them (the words, not the marks, of the verses in order), and
// an index from WordId to the verses where the word stands inside his words, in
// gospels.ndx's entry forms, so that a query limited to his words reads no verse to find
// them.
#include "tools/build_data/data.h"

#include <algorithm>

namespace data_build {

namespace {

constexpr std::uint8_t kJesus = 1;      // store::kWordOfJesus
constexpr std::uint8_t kSupplied = 2;   // store::kSuppliedWord

bool is_speech_mark(char c) { return c == '{' || c == '}' || c == '[' || c == ']'; }

// Whether c, coming after text, is a word's first letter: a letter after anything but a
// letter or an apostrophe inside a word ("don't"). A quotation mark written as an
// apostrophe ("'Yes'", "Israel.'") starts no word of its own.
bool starts_word(const std::string& text, char c) {
  if (!is_letter(c)) return false;
  const std::size_t n = text.size();
  if (n == 0) return true;
  if (is_letter(text[n - 1])) return false;
  return !(text[n - 1] == '\'' && n >= 2 && is_letter(text[n - 2]));
}

// One line: the kinds of each word, after checking that the marks pair, that none stands
// inside a word, and that the text without them is the verse's.
void read_speech_verse(Verse& v, const std::string& marked) {
  std::string plain;
  std::uint8_t kind = 0;
  v.speech.clear();
  for (std::size_t i = 0; i < marked.size(); ++i) {
    const char c = marked[i];
    if (!is_speech_mark(c)) {
      // A word's first letter; a mark between letters stops the build below.
      if (starts_word(plain, c)) v.speech.push_back(kind);
      plain += c;
      continue;
    }
    std::size_t next = i;
    while (next < marked.size() && is_speech_mark(marked[next])) ++next;
    if (!plain.empty() && is_word_char(plain.back()) && next < marked.size() && is_word_char(marked[next]))
      fail_verse(v, "speech text: a mark inside a word");
    const std::uint8_t bit = (c == '{' || c == '}') ? kJesus : kSupplied;
    const bool opens = c == '{' || c == '[';
    if (opens == ((kind & bit) != 0)) fail_verse(v, std::string("speech text: a ") + c + " that does not pair");
    kind = static_cast<std::uint8_t>(kind ^ bit);
  }
  if (kind != 0) fail_verse(v, "speech text: a quotation or supplied words left open");
  if (plain != v.text)
    fail_verse(v, "speech text differs from the verse text:\n  marked:  " + plain + "\n  text:    " + v.text);
}

struct SpeechTables {
  std::vector<std::uint8_t> word_speech;   // by word position
  std::vector<int> index_start;            // by WordId, unit from 1
  std::vector<int> index_units;            // by WordId: units, 237 for a bitmap
  std::vector<std::uint16_t> units;
};

SpeechTables build_speech(const Data& d) {
  SpeechTables t;
  std::vector<std::vector<int>> spoken(d.words.size());   // by WordId: his verses
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    const Verse& v = d.verses[n];
    std::size_t word = 0;
    for (const std::string& token : v.tokens) {
      const int id = word_id(d, lower_word(token));
      if (!is_word_id(d, id)) continue;
      const std::uint8_t kind = word < v.speech.size() ? v.speech[word] : 0;
      ++word;
      t.word_speech.push_back(kind);
      auto& list = spoken[static_cast<std::size_t>(id)];
      if ((kind & kJesus) != 0 && (list.empty() || list.back() != static_cast<int>(n))) list.push_back(static_cast<int>(n));
    }
    if (word != v.speech.size()) fail_verse(v, "speech text: its words are not the verse's tokens");
  }
  const auto entries = d.words.size();
  t.index_start.assign(entries, 0);
  t.index_units.assign(entries, 0);
  std::vector<int> order;
  for (std::size_t id = 0; id < entries; ++id) {
    t.index_units[id] = std::min(static_cast<int>(spoken[id].size()), kBitmapUnits);
    if (!spoken[id].empty()) order.push_back(static_cast<int>(id));
  }
  // As gospels.ndx: the longest first, so shorter entries may lie inside longer ones.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return spoken[static_cast<std::size_t>(a)].size() > spoken[static_cast<std::size_t>(b)].size();
  });
  IndexWriter writer(t.units);
  for (int id : order) t.index_start[static_cast<std::size_t>(id)] = writer.place(entry_units(spoken[static_cast<std::size_t>(id)]));
  return t;
}

// The word kinds and the index of his words, as both texts' tables hold them.
void emit_speech_arrays(std::ostringstream& out, const Data& d, const SpeechTables& t) {
  emit_table(out, "const std::array<std::uint8_t, kSpeechWords> word_speech", static_cast<int>(t.word_speech.size()), 32,
             [&](int i) { return std::to_string(t.word_speech[static_cast<std::size_t>(i)]); });
  const int entries = static_cast<int>(d.words.size());
  emit_table(out, "const std::array<Position24, kWordEntries> jesus_index_start", entries, 8,
             [&](int i) { return position24(t.index_start[static_cast<std::size_t>(i)]); });
  emit_table(out, "const std::array<std::uint8_t, kWordEntries> jesus_index_units", entries, 16,
             [&](int i) { return std::to_string(t.index_units[static_cast<std::size_t>(i)]); });
  const std::string index = units_bytes(t.units);
  emit_table(out, "const std::array<std::uint8_t, kJesusIndexBytes> jesus_index_bytes", static_cast<int>(index.size()), 16,
             [&](int i) { return std::to_string(static_cast<unsigned char>(index[static_cast<std::size_t>(i)])); });
}

}  // namespace

void read_speech_text(Data& d, const char* path) {
  std::size_t n = 0;
  for_each_line(path, [&](const std::string& line, int) {
    if (++n >= d.verses.size()) fail("speech text: a line past the last verse: " + line.substr(0, 20));
    Verse& v = d.verses[n];
    const auto tab = line.find('\t');
    if (tab == std::string::npos || line.compare(0, tab, v.reference) != 0)
      fail_verse(v, "speech text: line " + std::to_string(n) + " is not this verse");
    read_speech_verse(v, line.substr(tab + 1));
  });
  if (n + 1 != d.verses.size()) fail("speech text: ends before " + d.verses[n + 1].reference);
}

std::string named_speech_source(const Data& d) {
  const SpeechTables t = build_speech(d);
  std::vector<std::uint32_t> first_word(1, 0);   // VerseNumber 0: no verse
  std::uint32_t words = 0;
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    first_word.push_back(words);
    for (const std::string& token : d.verses[n].tokens)
      if (is_word_id(d, word_id(d, lower_word(token)))) ++words;
  }
  first_word.push_back(words);
  std::ostringstream out;
  out << "constexpr int kSpeechWords = " << t.word_speech.size() << ";\n"
      << "constexpr int kJesusIndexBytes = " << 2 * t.units.size() << ";\n\n";
  emit_table(out, "const std::array<std::uint32_t, kVerseCount + 2> speech_first_word", static_cast<int>(first_word.size()),
             12, [&](int i) { return std::to_string(first_word[static_cast<std::size_t>(i)]); });
  emit_speech_arrays(out, d, t);
  out << "const SpeechLayer speech_layer{speech_first_word.data(), word_speech.data(), jesus_index_start.data(),\n"
         "                               jesus_index_units.data(), jesus_index_bytes.data()};\n\n";
  return out.str();
}

void write_speech_tables(const Data& d, const std::filesystem::path& table_dir) {
  const SpeechTables t = build_speech(d);
  std::ostringstream sizes;
  sizes << "// Generated by tools/build_data from data/kjv-speech.txt. Do not edit.\n"
           "#pragma once\n\nnamespace store {\n\n"
        << "inline constexpr int kSpeechWords = " << t.word_speech.size() << ";   // word positions\n"
        << "inline constexpr int kJesusIndexBytes = " << 2 * t.units.size() << ";\n"
        << "\n}  // namespace store\n";
  write_atomically(table_dir / "speech_sizes.h", sizes.str());
  std::ostringstream out;
  out << "// Generated by tools/build_data from data/kjv-speech.txt. Do not edit.\n"
         "#include \"store/tables/speech_tables.h\"\n\nnamespace store {\n\n";
  emit_speech_arrays(out, d, t);
  out << "}  // namespace store\n";
  write_atomically(table_dir / "speech_tables.cc", out.str());
}

}  // namespace data_build
