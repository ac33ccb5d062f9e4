// The word list a printed concordance opens with: Dictionary entries and their verse counts.
#pragma once

#include "cli/verse_format.h"

namespace cli {

// The lines of the list in one output form, chosen once per run (cli/writer.h).
struct WordListForm {
  void (*write_word)(const char* word, int length, int verses);
  void (*write_number)(int number, int verses);   // a Strong's number
  CountWriter write_count;
};
// word<TAB>verses and G25<TAB>verses.
void write_word_text(const char* word, int length, int verses);
void write_number_text(int number, int verses);
// {"word":..,"verses":..} and {"number":"G25","verses":..}.
void write_word_json(const char* word, int length, int verses);
void write_number_json(int number, int verses);

// Prints every Dictionary word that begins with prefix (any case; "" for all), in
// Dictionary order, one line a word; with count, only how many there are. Returns the
// number of words. A prefix of G and digits (G25) lists the Strong's numbers that begin
// with those digits instead.
int write_words(const char* prefix, const WordListForm& form, bool count);
// Prints the list of every --words of the command line in order; returns 0 when any word
// was listed, 1 when none.
int write_word_lists(int argc, const char* const* argv, const WordListForm& form, bool count);

}  // namespace cli
