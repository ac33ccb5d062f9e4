// The words that the decoder marks with < and >. They are part of the result, which
// search/ owns: only the query (search/query.cc, through evaluate_query and reset_result)
// changes them; the decoder and the batch writers read them.
#pragma once

#include <array>
#include <cstdint>

#include "store/format.h"
#include "store/tables/tables.h"

namespace store {

inline constexpr int kHighlightSlots = 100;   // 99 counted, the 100th takes the overflow
extern std::array<std::uint16_t, kHighlightSlots> highlight_list;
extern int highlight_count;

// One bit per WordId, set for every word the list marks, so that asking costs the same
// however many words a prefix added.
inline constexpr int kHighlightBitWords = (format::kMostWordEntries + 63) / 64;   // any text's WordIds
extern std::array<std::uint64_t, kHighlightBitWords> highlight_bits;

void clear_highlights();
void add_highlight(int word_id);   // stores in slot highlight_count; counts up to 99

// Limited (the default): only the first 99 words added are marked, as the list holds them.
// Unlimited: every word added is marked; the list itself still stops counting at 99.
void set_highlight_limit(bool limited);

inline bool is_highlighted(int word_id) {
  if (word_id < 0 || word_id >= format::kMostWordEntries) return false;
  const auto id = static_cast<unsigned>(word_id);
  return ((highlight_bits[id / 64] >> (id % 64)) & 1U) != 0;
}

}  // namespace store
