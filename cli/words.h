// The word list a printed concordance opens with: Dictionary entries and their verse counts.
#pragma once

#include "cli/verse_format.h"

namespace cli {

// Prints every Dictionary word that begins with prefix (any case; "" for all), in
// Dictionary order, as "word<TAB>verses" (JSON: {"word":..,"verses":..}); with count, only
// how many there are. Returns the number of words. A prefix of G and digits (G25) lists
// the Strong's numbers that begin with those digits instead, "G25<TAB>verses".
int write_words(const char* prefix, Format format, bool count);
// Prints the list of every --words of the command line in order; returns 0 when any word
// was listed, 1 when none.
int write_word_lists(int argc, const char* const* argv, Format format, bool count);

}  // namespace cli
