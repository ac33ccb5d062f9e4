// Finding the program's files: the current folder first, then the program's data folder
// (beside the binary in a build tree, ../share/torvel when installed). Only regular files
// are taken, and opening one never waits: a FIFO, a terminal or a device of that name
// counts as no file at all.
#pragma once

#include <cstdio>

namespace shell {

// Names the environment variable that, when set, replaces the program's data folder:
// the data files are then looked for in the current folder and in that folder only
// (set but empty: the current folder only).
inline constexpr const char* kDataDirVariable = "TORVEL_DATA_DIR";

// Opens path for reading without waiting on it; the descriptor when it is a regular file,
// -1 otherwise (nothing there, unreadable, a folder, a FIFO, a device).
int open_regular_file(const char* path);

// Opens name for binary reading where it is found; nullptr when it is nowhere.
std::FILE* open_data_file(const char* name);

// What the look-up of a data file found: a good copy, none at all, or only copies whose
// size or checksum differ from what this build made.
enum DataState { kDataGood = 0, kDataMissing = 1, kDataDamaged = 2 };
struct DataLoad {
  int descriptor;   // the good copy read, left open for the caller; -1 when none
  int state;
};
// Told the path of each damaged copy that the look-up skips.
using DamagedCopyNotice = void (*)(const char* path);

// Read the first good copy of gospels.dat (gospels.ndx) in the look-up order whole into
// its buffer and hand it to the verse decoder (the word index reader); with no good copy
// the reader gets no bytes. notice may be nullptr.
DataLoad load_text_data(DamagedCopyNotice notice);
DataLoad load_index_data(DamagedCopyNotice notice);

}  // namespace shell
