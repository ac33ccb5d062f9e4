// A verse's text without marks and where each occurrence of its marks stands in it: what
// the concordance forms (keyword-in-context lines, word counts) print from.
#pragma once

#include <array>
#include <cstdint>

#include "store/decoder.h"
#include "store/phrase.h"

namespace cli {

// Bytes [start, end) of a verse text.
using TextRange = store::MarkedWord;

struct VerseMatches {
  std::array<char, store::decoded_capacity(store::kNoMarks)> text{};
  int length = 0;   // not terminated
  std::array<TextRange, store::kMostMarkedWords> ranges{};
  int count = 0;
};

// Decodes verse without marks and finds the text of every occurrence, in verse order. An
// occurrence that the text does not hold whole (a verse cut short) is left out.
void find_matches(int verse, VerseMatches& found);

// The number of occurrences in verse, without its text.
int count_occurrences(int verse);

}  // namespace cli
