#include "store/highlight.h"

namespace store {

std::array<std::uint16_t, kHighlightSlots> highlight_list{};
int highlight_count = 0;
std::array<std::uint64_t, kHighlightBitWords> highlight_bits{};

namespace {

bool limited_marks = true;

// The bit of the id as the list stores it; ids no token carries have none.
void set_highlight_bit(int word_id) {
  const unsigned id = static_cast<std::uint16_t>(word_id);
  if (id < 1 || id >= static_cast<unsigned>(format::kMostWordEntries)) return;
  highlight_bits[id / 64] |= std::uint64_t{1} << (id % 64);
}

}  // namespace

void clear_highlights() {
  highlight_list.fill(0);
  highlight_count = 0;
  highlight_bits.fill(0);
}

void add_highlight(int word_id) {
  const bool counted = highlight_count >= 0 && highlight_count < kHighlightSlots - 1;
  if (counted || !limited_marks) set_highlight_bit(word_id);
  // Past 99 words each new one lands in the last slot, which is never counted, so the
  // list stays within its 100 slots however many words a prefix matches.
  const int slot = (highlight_count >= 0 && highlight_count < kHighlightSlots) ? highlight_count
                                                                               : kHighlightSlots - 1;
  highlight_list[slot] = static_cast<std::uint16_t>(word_id);
  if (highlight_count < kHighlightSlots - 1) ++highlight_count;
}

void set_highlight_limit(bool limited) { limited_marks = limited; }

}  // namespace store
