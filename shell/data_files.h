// Finding the program's data files: the current folder first, then the program's data
// folder (beside the binary in a build tree, ../share/torvel when installed).
#pragma once

#include <cstdio>

namespace shell {

// Opens name for binary reading where it is found; nullptr when it is nowhere.
std::FILE* open_data_file(const char* name);

}  // namespace shell
