// The current text's index (gospels.ndx) read whole at start-up and handed to the word index reader.
#include "search/index_file.h"

#include <array>
#include <cstdint>

#include "search/word_index.h"
#include "store/text.h"

namespace search {

store::DataLoad load_index_data(store::DamagedCopyNotice notice) {
  const store::DataFile& file = store::text().index_file;
  const store::DataLoad load = store::load_data_file(file.name, file.image, file.size, file.checksum, notice);
  if (load.state == store::kDataGood) set_index_bytes(file.image, file.size);
  else set_index_bytes(nullptr, 0);
  return load;
}

}  // namespace search
