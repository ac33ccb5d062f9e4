// The data files for the benchmarks, read as start-up reads them.
// Data files: TORVEL_DATA_DIR, or the current folder.
#pragma once

namespace bench {

// Reads both data files, checksums included; true when both are good.
bool load_data();
// The same, and a missing or damaged file ends the benchmark program with a message.
void load_data_or_exit();

}  // namespace bench
