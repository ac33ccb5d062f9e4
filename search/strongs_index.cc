/*
 * Adds the verses tagged with a Strong's number to current_set, or nothing when the number is out
 * of range or has no entry.
 */
#include "search/strongs_index.h"

#include <cstddef>
#include <cstdint>

#include "search/verse_set.h"
#include "store/tables/strongs_tables.h"

namespace search {

void add_strongs_verses(int number) {
  if (number < 1 || number >= store::kStrongsNumbers) return;
  const auto n = static_cast<std::size_t>(number);
  const std::uint32_t position = store::position24(store::strongs_index_start[n]);
  const int units = store::strongs_index_units[n];
  if (position == 0 || units == 0) return;
  // Positions count 2-byte units from 1, as 0 means no entry: position 5 starts at byte 8.
  const std::uint8_t* entry = store::strongs_index_bytes.data() + 2 * (static_cast<std::size_t>(position) - 1);
  // An entry as long as a whole set is merged as a bitmap.
  if (units >= kSetWords) {
    verse_set_merge_bitmap_units(entry, kSetWords);
  } else {
    verse_set_add_units(entry, units);
  }
}

}  // namespace search
