// The Strong's-tagged text form of --method=strongs: each tagged word or run in square
// brackets, followed by its number in angle brackets without leading zeros.
#pragma once

#include "cli/verse_format.h"

namespace cli {

// REFERENCE<TAB>[For]<G1063> [God]<G2316> [so]<G3779> [loved]<G25> [the world]<G2889>, ...
void write_strongs_text_verse(int verse, const VerseFormat& format, bool is_hit);

}  // namespace cli
