// One translation as a value: its tables (compiled in, made by the data build), the fixed
// storage its data files are read into, what has been read, and the layers it has. The
// King James text (kjv_text) is the program's own; another text comes from its own
// tables source and its own data files beside the King James ones, read when first used.
//
// The decoder, the Dictionary and the word index read the current text. use_text (this
// module) is the one place that changes it; the callers that may are the command line's
// start (cli/) and the screen program's text key (shell/). A search's result and its
// highlights hold WordIds of the text current when it ran, so whoever changes the text
// runs the query again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "store/format.h"
#include "store/tables/tables.h"

namespace store {

// What writing a word needs, in one load: where its letters are, how many, and the
// format's kEntry flags (a blank before it, none after it, a block readable from its letters).
struct WordEntry {
  std::uint16_t offset;
  std::uint8_t length;
  std::uint8_t flags;
};

// The Strong's number of every word of a text, by word position (the words, not the
// punctuation, of the verses in order): a verse's words are the positions
// verse_first_word[v] .. verse_first_word[v + 1] - 1.
struct StrongsLayer {
  const std::uint32_t* verse_first_word;   // kVerseCount + 2 of them
  const std::uint16_t* word_strongs;       // the number, and kRunGoesOn
};

// The words of Jesus and the words the translators supplied, by the same word positions as
// the Strong's layer's: each word's kinds (kWordOfJesus, kSuppliedWord of
// store/tables/speech_tables.h).
struct SpeechLayer {
  const std::uint32_t* verse_first_word;   // kVerseCount + 2 of them
  const std::uint8_t* word_speech;
  // By WordId, the verses where the word stands in his words (store/tables/speech_tables.h).
  const Position24* jesus_index_start;
  const std::uint8_t* jesus_index_units;
  const std::uint8_t* jesus_index_bytes;
};

// A data file of a text: its name, the size and checksum its build made, the storage it is
// read into, and what the readers work on (nullptr and 0 until it is read, or when no good
// copy was found; a test may hand other bytes).
struct DataFile {
  const char* name;
  std::size_t size;
  std::uint64_t checksum;
  std::uint8_t* image;
  const std::uint8_t* bytes;
  std::size_t held;
};

struct Text {
  const char* name;        // "KJV", "WEB": as the screen and the output name it
  int first_word_id;       // WordIds below it are marks
  int word_entries;        // WordIds run 0..word_entries - 1
  int letter_bytes;
  const std::uint16_t* word_info;     // bits 0-4 length, 5-15 verse_count
  const std::uint16_t* word_offset;   // into word_letters
  const char* word_letters;
  const Position24* index_start;      // 16-bit unit in the index file
  const Position24* verse_start;      // byte in the text file, kVerseCount + 1 of them
  const std::uint16_t* token_table;   // kTokenEntries
  const WordSlot* word_slots;
  const std::uint16_t* slot_words;
  const std::uint16_t* code_slots;    // kCodeSlots
  const WordEntry* entries;           // the decoder's, by WordId
  const StrongsLayer* strongs;        // nullptr: no Strong's numbers
  const SpeechLayer* speech;          // nullptr: no words of Jesus or supplied words marked
  DataFile text_file;                 // the verses' token streams (gospels.dat)
  DataFile index_file;                // the word index (gospels.ndx)
};

extern Text kjv_text;
extern Text web_text;   // the World English Bible
extern const StrongsLayer kjv_strongs;
extern const SpeechLayer kjv_speech;

namespace current {
extern Text* text;   // read through text(); written by use_text alone
}

inline const Text& text() { return *current::text; }
void use_text(Text& text);
inline bool is_current(const Text& t) { return current::text == &t; }

// The bytes the current text's readers work on (nullptr: none), as the loaders and tests
// hand them; not owned.
void hold_text_bytes(const std::uint8_t* bytes, std::size_t size);
void hold_index_bytes(const std::uint8_t* bytes, std::size_t size);

inline int first_word_id() { return text().first_word_id; }
inline int last_word_id() { return text().word_entries - 1; }

}  // namespace store
