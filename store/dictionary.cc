#include "store/dictionary.h"

#include <cstring>

namespace store {

namespace {

// Orders word (of length) against entry id: common letters as unsigned bytes, then the
// shorter first.
int compare_with_entry(const char* word, std::size_t length, int id) {
  const std::size_t entry_length = static_cast<std::size_t>(word_length(id));
  const std::size_t common = length < entry_length ? length : entry_length;
  const int order = std::memcmp(word, word_text(id), common);
  if (order != 0) return order;
  if (length == entry_length) return 0;
  return length < entry_length ? -1 : 1;
}

}  // namespace

int find_word(const char* word, int prefix) {
  const std::size_t length = std::strlen(word);
  int low = first_word_id() - 1;  // the middle is always above low, so marks are never compared
  int high = last_word_id();
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    const int order = compare_with_entry(word, length, middle);
    if (order == 0) return middle;
    if (order > 0) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return prefix ? high + 1 : 0;
}

}  // namespace store
