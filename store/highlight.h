// The words that the decoder marks with < and >: filled by the query line.
#pragma once

#include <array>
#include <cstdint>

namespace store {

inline constexpr int kHighlightSlots = 100;   // 99 counted, the 100th takes the overflow
extern std::array<std::uint16_t, kHighlightSlots> highlight_list;
extern int highlight_count;

void clear_highlights();
void add_highlight(int word_id);   // stores in slot highlight_count; counts up to 99

}  // namespace store
