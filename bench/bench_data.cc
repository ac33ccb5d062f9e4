#include "bench/bench_data.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "shell/data_files.h"

namespace bench {

bool load_data() {
  const shell::DataLoad text = shell::load_text_data(nullptr);
  const shell::DataLoad index = shell::load_index_data(nullptr);
  if (text.descriptor >= 0) ::close(text.descriptor);
  if (index.descriptor >= 0) ::close(index.descriptor);
  return text.state == shell::kDataGood && index.state == shell::kDataGood;
}

void load_data_or_exit() {
  if (load_data()) return;
  std::fprintf(stderr, "no good gospels.dat or gospels.ndx (set TORVEL_DATA_DIR to the build folder)\n");
  std::exit(2);
}

}  // namespace bench
