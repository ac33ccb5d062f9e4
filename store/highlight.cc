#include "store/highlight.h"

namespace store {

std::array<std::uint16_t, kHighlightSlots> highlight_list{};
int highlight_count = 0;

void clear_highlights() {
  highlight_list.fill(0);
  highlight_count = 0;
}

void add_highlight(int word_id) {
  // Past 99 words each new one lands in the last slot, which is never counted, so the
  // list stays within its 100 slots however many words a prefix matches.
  const int slot = (highlight_count >= 0 && highlight_count < kHighlightSlots) ? highlight_count
                                                                               : kHighlightSlots - 1;
  highlight_list[slot] = static_cast<std::uint16_t>(word_id);
  if (highlight_count < kHighlightSlots - 1) ++highlight_count;
}

}  // namespace store
