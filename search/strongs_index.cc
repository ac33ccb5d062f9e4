#include "search/strongs_index.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "search/verse_set.h"
#include "store/tables/strongs_tables.h"

namespace search {

namespace {

constexpr int kHundreds = (store::kStrongsNumbers + 99) / 100;
constexpr int kThousands = (kHundreds + 9) / 10;

// The verses of the numbers h*100 .. h*100+99 and t*1000 .. t*1000+999, each made on
// its first use (30 KB, touched only by number prefixes).
std::array<VerseSet, kHundreds> hundred_verses{};
std::array<VerseSet, kThousands> thousand_verses{};
std::array<bool, kHundreds> hundred_made{};
std::array<bool, kThousands> thousand_made{};

// Made in current_set, which is kept aside meanwhile.
const VerseSet& hundred(int h) {
  VerseSet& block = hundred_verses[static_cast<std::size_t>(h)];
  if (hundred_made[static_cast<std::size_t>(h)]) return block;
  VerseSet kept;
  verse_set_copy(kept, current_set);
  verse_set_clear(current_set);
  for (int n = h * 100; n <= h * 100 + 99; ++n) add_strongs_verses(n);
  verse_set_copy(block, current_set);
  verse_set_copy(current_set, kept);
  hundred_made[static_cast<std::size_t>(h)] = true;
  return block;
}

const VerseSet& thousand(int t) {
  VerseSet& block = thousand_verses[static_cast<std::size_t>(t)];
  if (thousand_made[static_cast<std::size_t>(t)]) return block;
  verse_set_clear(block);
  for (int h = t * 10; h < t * 10 + 10 && h < kHundreds; ++h) verse_set_unite(block, hundred(h));
  thousand_made[static_cast<std::size_t>(t)] = true;
  return block;
}

// Whether low..high holds the whole block of size numbers that begins at start.
bool holds_block(int low, int high, int start, int size) {
  return start % size == 0 && start >= low && start + size - 1 <= high;
}

}  // namespace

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

void add_strongs_range_verses(int first, int last) {
  if (first < 1) first = 1;
  if (last >= store::kStrongsNumbers) last = store::kStrongsNumbers - 1;
  // No number is 0 and none passes the lexicon's last, so a range from 1 or to the last
  // takes the block that holds them.
  const int low = first == 1 ? 0 : first;
  const int high = last == store::kStrongsNumbers - 1 ? kThousands * 1000 - 1 : last;
  for (int n = low; n <= last;) {
    if (holds_block(low, high, n, 1000)) {
      verse_set_unite(current_set, thousand(n / 1000));
      n += 1000;
    } else if (holds_block(low, high, n, 100)) {
      verse_set_unite(current_set, hundred(n / 100));
      n += 100;
    } else {
      add_strongs_verses(n);
      ++n;
    }
  }
}

}  // namespace search
