// The verses of a result, each with the verses around it as grep's -A, -B and -C give
// lines around a match.
#pragma once

#include "cli/verse_format.h"

namespace cli {

struct ContextWidth {
  int before = 0;   // verses before each hit
  int after = 0;    // verses after each hit
};

// Prints every verse of search::current_set in verse order with width verses around each.
// The context runs on over chapter and book ends, as the reading view does; groups that
// overlap or touch are one group, and groups apart are separated by a line "--".
void write_hits(const VerseFormat& format, ContextWidth width);

}  // namespace cli
