// gospels.ndx: for every word the verses it occurs in, a list or a bitmap, an entry placed
// inside a longer one wherever its units already stand there.
#include "tools/build_data/data.h"

#include <algorithm>

namespace data_build {

namespace {

// Turns each word's occurrences into 16-bit units, a verse list or a bitmap, and appends them
// through one writer. build_index drives the steps and needs the words and tokenised verses
// already in place; it leaves each word's count and start position in the data.
void collect_word_verses(Data& d) {
  d.word_verses.assign(d.words.size(), {});
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    for (const std::string& token : d.verses[n].tokens) {
      const int id = word_id(d, lower_word(token));
      if (!is_word_id(d, id)) continue;
      auto& list = d.word_verses[id];
      // Verses are visited in ascending order, so comparing with the last one keeps a repeated
      // word from listing its verse twice.
      if (list.empty() || list.back() != static_cast<int>(n)) list.push_back(static_cast<int>(n));
    }
  }
}

}  // namespace

std::vector<std::uint16_t> entry_units(const std::vector<int>& verses) {
  std::vector<std::uint16_t> units;
  if (verses.size() < static_cast<std::size_t>(kBitmapUnits)) {
    units.assign(verses.begin(), verses.end());
  } else {
    units.assign(kBitmapUnits, 0);
    // Verse 1 is the top bit of unit 0; verse 18 sets 0x8000 >> 1 = 0x4000 in unit 1.
    for (int v : verses) units[(v - 1) / 16] |= static_cast<std::uint16_t>(0x8000u >> ((v - 1) % 16));
  }
  return units;
}


void build_index(Data& d) {
  collect_word_verses(d);
  const int entries = static_cast<int>(d.words.size());
  d.index_start.assign(entries, 0);
  d.verse_count.assign(entries, 0);
  std::vector<int> bitmaps;
  std::vector<int> lists;
  for (int id = d.options.first_word_id(); id < entries; ++id) {
    const int n = static_cast<int>(d.word_verses[id].size());
    // A stored count of kBitmapUnits means a bitmap, so this threshold must match the one in
    // entry_units.
    d.verse_count[id] = std::min(n, kBitmapUnits);
    (n >= kBitmapUnits ? bitmaps : lists).push_back(id);
  }
  auto by_size = [&](int a, int b) {
    const auto na = d.word_verses[a].size();
    const auto nb = d.word_verses[b].size();
    // Longer entries go first so that shorter ones can be found inside them; the id breaks ties,
    // as std::sort leaves equals unordered.
    return na != nb ? na > nb : a < b;
  };
  std::sort(bitmaps.begin(), bitmaps.end(), by_size);
  std::sort(lists.begin(), lists.end(), by_size);
  IndexWriter writer(d.index_units);
  for (int id : bitmaps) d.index_start[id] = writer.place(entry_units(d.word_verses[id]));
  for (int id : lists) d.index_start[id] = writer.place(entry_units(d.word_verses[id]));
  if (d.index_units.size() > 0xFFFFFF) fail("gospels.ndx would exceed 24-bit positions");
}

}  // namespace data_build
