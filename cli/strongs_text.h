// Where the Strong's-tagged runs of a verse stand in its text: the ranges that the
// --method=strongs writers print, in text and in JSON.
#pragma once

#include <array>

#include "store/decoder.h"
#include "store/strongs.h"

namespace cli {

struct TaggedVerse {
  std::array<char, store::kVerseTextSize + store::kVerseTextBlockRoom + 64> text{};
  int length = 0;   // bytes of text, without a terminator
  std::array<store::TextRange, store::kVerseRuns> ranges{};
  int count = 0;    // ranges in use, in text order
};

// Decodes verse without marks into tagged.text and finds its runs' ranges.
void find_tagged_ranges(int verse, TaggedVerse& tagged);

}  // namespace cli
