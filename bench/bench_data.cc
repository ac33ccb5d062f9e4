/*
 * Loads both data files through the program's own readers and reduces the outcome to one bool, or
 * to exit status 2.
 */
#include "bench/bench_data.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "search/index_file.h"
#include "store/data_files.h"

namespace bench {

bool load_data() {
  const store::DataLoad text = store::load_text_data(nullptr);
  const store::DataLoad index = search::load_index_data(nullptr);
  // Closed whatever the states: a benchmark calls this in its timed loop, where descriptors left
  // open would pile up.
  if (text.descriptor >= 0) ::close(text.descriptor);
  if (index.descriptor >= 0) ::close(index.descriptor);
  return text.state == store::kDataGood && index.state == store::kDataGood;
}

void load_data_or_exit() {
  if (load_data()) return;
  std::fprintf(stderr, "no good gospels.dat or gospels.ndx (set TORVEL_DATA_DIR to the build folder)\n");
  std::exit(2);
}

}  // namespace bench
