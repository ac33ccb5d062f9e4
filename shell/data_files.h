// Finding the program's data files: the current folder first, then the program's data
// folder (beside the binary in a build tree, ../share/torvel when installed).
#pragma once

#include <cstdio>

namespace shell {

// Names the environment variable that, when set, replaces the program's data folder:
// the data files are then looked for in the current folder and in that folder only
// (set but empty: the current folder only).
inline constexpr const char* kDataDirVariable = "TORVEL_DATA_DIR";

// Opens name for binary reading where it is found; nullptr when it is nowhere.
std::FILE* open_data_file(const char* name);

}  // namespace shell
