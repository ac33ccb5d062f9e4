// The data files are read whole into fixed buffers at start-up and checked against the
// size and checksum the data build compiled in; what happens to the files afterwards
// cannot reach the program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace store {

// What reading a copy of a data file found.
enum WholeFileResult { kWholeFileGood = 0, kWholeFileDamaged = 1 };

// Reads the file open on descriptor, file_size bytes long as fstat found it, into buffer,
// which holds exactly size bytes, and checks that the file is size bytes long with that
// checksum. A copy that is longer, shorter, unreadable or has other bytes is damaged;
// buffer then holds nothing to use.
int read_whole_file(int descriptor, std::uint64_t file_size, std::uint8_t* buffer,
                    std::size_t size, std::uint64_t checksum);

// The checksum of bytes, as the data build computes it (XXH3, 64 bits).
std::uint64_t data_checksum(const std::uint8_t* bytes, std::size_t size);

}  // namespace store
