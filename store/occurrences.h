// The occurrences a verse's marks make, as a concordance counts them: a marked word on its
// own, the whole of a phrase occurrence with the punctuation between its words, or the
// whole of a run of words tagged with a marked Strong's number.
#pragma once

#include <array>
#include <cstdint>

#include "store/phrase.h"

namespace store {

// Tokens [first, end) of a verse.
struct TokenRun {
  std::uint16_t first;
  std::uint16_t end;
};

// One verse's tokens and the runs its marks make, in verse order. Runs never overlap:
// phrase occurrences (or tagged runs) that share a token are one run, and a marked word
// inside one belongs to it.
struct VerseOccurrences {
  std::array<std::uint16_t, kVerseTokens> ids{};
  int token_count = 0;
  std::array<TokenRun, kVerseTokens> runs{};
  int count = 0;
};

// Reads verse's tokens and finds the runs that the words of the highlight list, the
// phrases and the Strong's numbers of the current query chain mark, as the decoder marks
// them.
void find_occurrences(int verse, VerseOccurrences& found);
// The same for the tokens of verse already in found.ids[0, found.token_count); verse 0
// for tokens of no verse, which no Strong's number tags.
void find_runs(int verse, VerseOccurrences& found);

}  // namespace store
