#include "search/word_index.h"

#include <cstdint>

#include "search/verse_set.h"
#include "store/dictionary.h"

namespace search {

namespace {

constexpr int kBitmapUnits = kSetWords;  // an entry of 237 units is a bitmap of all verses

// How many of count units from number position (from 1) the file holds whole.
int units_held(const store::DataFile& index, std::uint32_t position, int count) {
  const std::size_t held = index.held / 2;
  const std::size_t first = static_cast<std::size_t>(position) - 1;
  if (first >= held) return 0;
  const std::size_t rest = held - first;
  return rest < static_cast<std::size_t>(count) ? static_cast<int>(rest) : count;
}

}  // namespace

void set_index_bytes(const std::uint8_t* bytes, std::size_t size) { store::hold_index_bytes(bytes, size); }

void add_word_verses(int word_id) {
  if (word_id < store::first_word_id() || word_id > store::last_word_id()) return;
  const std::uint32_t position = store::index_position(word_id);
  const int count = store::verse_count(word_id);
  if (position == 0 || count == 0) return;
  const bool bitmap = count >= kBitmapUnits;
  // A short file ends the entry where it ends.
  const store::DataFile& index = store::text().index_file;
  const int units = units_held(index, position, bitmap ? kBitmapUnits : count);
  if (units == 0) return;
  const std::uint8_t* entry = index.bytes + 2 * (static_cast<std::size_t>(position) - 1);
  if (bitmap) {
    verse_set_merge_bitmap_units(entry, units);
  } else {
    verse_set_add_units(entry, units);
  }
}

}  // namespace search
