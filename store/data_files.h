// Finding the program's files: the current folder first, then the program's data folder
// (../share/torvel when installed, the binary lying in a folder named bin; beside the
// binary in a build tree), then the other one of those two. Only regular files are taken,
// and opening one never waits: a FIFO, a terminal or a device of that name counts as no
// file at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace store {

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
  const char* name;   // the file looked for
};
// Told the path of each damaged copy that the look-up skips.
using DamagedCopyNotice = void (*)(const char* path);

// Reads the first good copy of name in the look-up order whole into image (size bytes, the
// size the build made) and checks it against checksum. notice may be nullptr.
DataLoad load_data_file(const char* name, std::uint8_t* image, std::size_t size,
                        std::uint64_t checksum, DamagedCopyNotice notice);

// Room for the report of one data file's look-up: three paths and their reasons.
inline constexpr std::size_t kDataReportSize = 3 * 4096 + 512;
// When the last look-up of name found no copy, good or damaged, writes into report (size
// bytes) what it met: the folders it looked in, in order, and at each path that holds
// something of that name why it could not be used (a folder, a FIFO, not a regular file,
// or the reason the system gave for not opening it: unreadable, too many open files).
// "Data files missing: ..." when nothing of that name was anywhere, "Data file ... cannot
// be used: ..." otherwise. False, with report empty, when a copy was found.
bool describe_missing_data(const char* name, char* report, std::size_t size);
// When the last look-up of name found only copies that differ from what this build made,
// writes into report "Data files damaged: no copy of NAME matches this build: " and the
// paths of those copies, then the folders looked in, in order; false otherwise.
bool describe_damaged_data(const char* name, char* report, std::size_t size);
// The report of a load that found no good copy: describe_missing_data or
// describe_damaged_data by its state; false for a good load or nothing to say.
bool describe_data_fault(const DataLoad& load, char* report, std::size_t size);

// Reads the current text's token streams (gospels.dat for the King James text) as
// load_data_file does and hands them to the verse decoder; with no good copy the decoder
// gets no bytes.
DataLoad load_text_data(DamagedCopyNotice notice);

}  // namespace store
