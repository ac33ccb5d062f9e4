#include "store/whole_file.h"

#include <unistd.h>

#include <cerrno>

// Compiled in here, the only caller: see CMakeLists.txt.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace store {

namespace {

// false when the file ends or a read fails before size bytes have come.
bool read_exactly(int descriptor, std::uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(descriptor, buffer + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

std::uint64_t data_checksum(const std::uint8_t* bytes, std::size_t size) {
  return XXH3_64bits(bytes, size);
}

int read_whole_file(int descriptor, std::uint64_t file_size, std::uint8_t* buffer,
                    std::size_t size, std::uint64_t checksum) {
  // The size comes first: a copy of another length is never read at all.
  if (file_size != size) return kWholeFileDamaged;
  if (!read_exactly(descriptor, buffer, size)) return kWholeFileDamaged;
  return data_checksum(buffer, size) == checksum ? kWholeFileGood : kWholeFileDamaged;
}

}  // namespace store
