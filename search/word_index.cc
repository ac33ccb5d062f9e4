#include "search/word_index.h"

#include <array>
#include <cstdint>

#include "search/verse_set.h"
#include "store/dictionary.h"

namespace search {

namespace {

std::FILE* index_file = nullptr;

constexpr int kBitmapUnits = kSetWords;  // an entry of 237 units is a bitmap of all verses

// Reads up to units big-endian units of the entry at unit position (from 1) into
// buffer; returns how many arrived whole.
int read_units(std::uint32_t position, int units, std::array<std::uint8_t, 2 * kBitmapUnits>& buffer) {
  const long offset = 2 * (static_cast<long>(position) - 1);
  if (std::fseek(index_file, offset, SEEK_SET) != 0) return 0;
  const std::size_t bytes = std::fread(buffer.data(), 1, 2 * static_cast<std::size_t>(units), index_file);
  return static_cast<int>(bytes / 2);
}

std::uint16_t unit_at(const std::array<std::uint8_t, 2 * kBitmapUnits>& buffer, int k) {
  return static_cast<std::uint16_t>((buffer[2 * k] << 8) | buffer[2 * k + 1]);
}

}  // namespace

void set_index_file(std::FILE* file) { index_file = file; }

void add_word_verses(int word_id) {
  if (index_file == nullptr || word_id < store::kFirstWordId || word_id > store::kLastWordId) return;
  const std::uint32_t position = store::index_position(word_id);
  const int count = store::verse_count(word_id);
  if (position == 0 || count == 0) return;
  const bool bitmap = count >= kBitmapUnits;
  std::array<std::uint8_t, 2 * kBitmapUnits> buffer;
  const int units = read_units(position, bitmap ? kBitmapUnits : count, buffer);
  for (int k = 0; k < units; ++k) {
    const std::uint16_t unit = unit_at(buffer, k);
    if (bitmap) {
      verse_set_merge_bitmap(k, unit);
    } else {
      verse_set_add(unit);  // a unit naming no verse (0, above 3779) is ignored there
    }
  }
}

}  // namespace search
