// gospels.ndx read whole at start-up and handed to the word index reader.
#include "search/index_file.h"

#include <array>
#include <cstdint>

#include "search/word_index.h"
#include "store/tables/tables.h"

namespace search {

namespace {

// gospels.ndx as read at start-up; the word index reader works on these bytes alone.
std::array<std::uint8_t, store::kIndexFileBytes> index_image{};

}  // namespace

store::DataLoad load_index_data(store::DamagedCopyNotice notice) {
  const store::DataLoad load = store::load_data_file("gospels.ndx", index_image.data(), index_image.size(),
                                                     store::kIndexFileChecksum, notice);
  if (load.state == store::kDataGood) set_index_bytes(index_image.data(), index_image.size());
  else set_index_bytes(nullptr, 0);
  return load;
}

}  // namespace search
