#include "search/word_index.h"

#include <cstdint>

#include "search/verse_set.h"
#include "store/dictionary.h"

namespace search {

namespace {

// gospels.ndx as read at start-up.
struct IndexBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};
IndexBytes index_bytes;

constexpr int kBitmapUnits = kSetWords;  // an entry of 237 units is a bitmap of all verses

// The big-endian unit at number position (from 1), if the file holds it whole.
bool unit_at(std::uint32_t position, std::uint16_t& unit) {
  const std::size_t offset = 2 * (static_cast<std::size_t>(position) - 1);
  if (offset + 1 >= index_bytes.size) return false;
  unit = static_cast<std::uint16_t>((index_bytes.data[offset] << 8) | index_bytes.data[offset + 1]);
  return true;
}

}  // namespace

void set_index_bytes(const std::uint8_t* bytes, std::size_t size) {
  index_bytes = bytes == nullptr ? IndexBytes{} : IndexBytes{bytes, size};
}

void add_word_verses(int word_id) {
  if (word_id < store::kFirstWordId || word_id > store::kLastWordId) return;
  const std::uint32_t position = store::index_position(word_id);
  const int count = store::verse_count(word_id);
  if (position == 0 || count == 0) return;
  const bool bitmap = count >= kBitmapUnits;
  const int units = bitmap ? kBitmapUnits : count;
  std::uint16_t unit = 0;
  // A short file ends the entry where it ends.
  for (int k = 0; k < units && unit_at(position + static_cast<std::uint32_t>(k), unit); ++k) {
    if (bitmap) {
      verse_set_merge_bitmap(k, unit);
    } else {
      verse_set_add(unit);  // a unit naming no verse (0, above 3779) is ignored there
    }
  }
}

}  // namespace search
