// tables.cc and table_sizes.h: the constant tables that travel with gospels.dat and
// gospels.ndx, and the decoder's word slots.
#include "tools/build_data/data.h"

#include <xxhash.h>

#include <algorithm>

namespace data_build {

namespace {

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
      if (blank_before(d, id)) {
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

}  // namespace

namespace {

// The decoder's entry of each word: its letters, their length, and whether blanks go
// around it and a block may be read from its letters.
void emit_word_entries(std::ostringstream& out, const Data& d) {
  emit_table(out, "const std::array<WordEntry, kWordEntries> word_entries", static_cast<int>(d.words.size()), 6,
             [&](int id) {
               if (id == 0) return std::string("{0, 0, 0}");
               const auto at = static_cast<std::size_t>(id);
               int flags = 0;
               if (blank_before(d, id)) flags |= kEntrySpaceBefore;
               if (!blank_after(d, id)) flags |= kEntryNoSpaceAfter;
               if (d.word_offset[at] + kWordBlock <= static_cast<int>(d.letters.size())) flags |= kEntryBlockReadable;
               return braced({d.word_offset[at], static_cast<long>(d.words[at].size()), flags});
             });
}

// The text's Text: its tables, where its data files are read to, and its layers.
void emit_text(std::ostringstream& out, const Data& d, const std::string& text_file, const std::string& index_file,
               const char* strongs, bool speech) {
  const std::string name = d.options.named() ? d.options.name : "kjv";
  std::string label = name;
  for (char& c : label) c = upper(c);
  out << "std::array<std::uint8_t, " << text_file.size() << "> text_image{};\n"
      << "std::array<std::uint8_t, " << index_file.size() << "> index_image{};\n\n";
  // The King James text's tables are the ones store/tables/tables.h declares; only what
  // its Text alone uses is kept in kjv_tables.
  const std::string own = name + "_tables::";
  const std::string tables = d.options.named() ? own : "";
  out << "}  // namespace " << name << "_tables\n\n";
  out << "Text " << name << "_text{\n"
      << "    \"" << label << "\", " << d.options.first_word_id() << ", " << d.words.size() << ", " << d.letters.size() << ",\n";
  for (const char* table : {"word_info", "word_offset", "word_letters", "index_start", "verse_start", "token_table",
                            "word_slots", "slot_words", "code_slots"})
    out << "    " << tables << table << ".data(),\n";
  out << "    " << own << "word_entries.data(),\n";
  // The King James text's speech layer comes from its own step of the data build
  // (tools/build_speech).
  out << "    " << strongs << ",\n"
      << "    " << (!speech ? "nullptr" : d.options.named() ? "&" + own + "speech_layer" : std::string("&kjv_speech"))
      << ",\n"
      << "    {\"" << d.options.file("dat") << "\", " << text_file.size() << ", "
      << hex64(XXH3_64bits(text_file.data(), text_file.size())) << ", " << own << "text_image.data(), nullptr, 0},\n"
      << "    {\"" << d.options.file("ndx") << "\", " << index_file.size() << ", "
      << hex64(XXH3_64bits(index_file.data(), index_file.size())) << ", " << own << "index_image.data(), nullptr, 0}};\n\n";
}

}  // namespace

std::string tables_source(const Data& d, const std::string& text_file, const std::string& index_file, bool strongs,
                          bool speech) {
  const int entries = static_cast<int>(d.words.size());
  const int verses = static_cast<int>(d.verses.size());
  std::ostringstream out;
  if (d.options.named()) {
    out << "// Generated by tools/build_data from the " << d.options.name << " verse text. Do not edit.\n"
           "#include \"store/text.h\"\n\nnamespace store {\n\nnamespace " << d.options.name << "_tables {\n\n"
        << "constexpr int kWordEntries = " << entries << ";\n"
        << "constexpr int kLetterBytes = " << d.letters.size() << ";\n"
        << "constexpr int kWordSlots = 2 * kWordEntries + 1;\n\n";
  } else {
    out << "// Generated by tools/build_data from data/kjv-gospels.txt. Do not edit.\n"
           "#include \"store/tables/tables.h\"\n#include \"store/text.h\"\n\nnamespace store {\n\n";
    emit_table(out, "const std::array<VerseRef, kVerseCount + 1> reference_table", verses, 8,
               [&](int i) {
                 if (i == 0) return std::string("{0, 0, 0}");
                 const Verse& v = d.verses[i];
                 return braced({v.book, v.chapter, v.verse});
               });
  }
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
               return std::string{'\'', c, '\''};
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
  emit_table(out, "const std::array<std::uint16_t, kCodeSlots> code_slots", kCodeSlots, 16,
             [&](int i) {
               const int key = slot_key(d, i < 0x8000 ? i >> 8 : i);
               if (key < 0 || !blank_after(d, key / 2) || slot_is_long(d, key)) return std::string("0");
               return std::to_string(slots.slot_of[static_cast<std::size_t>(key)]);
             });
  if (!d.options.named()) out << "namespace kjv_tables {\n\n";
  emit_word_entries(out, d);
  if (speech && d.options.named()) out << named_speech_source(d);
  emit_text(out, d, text_file, index_file, strongs ? "&kjv_strongs" : "nullptr", speech);
  out << "}  // namespace store\n";
  return out.str();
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


}  // namespace data_build
