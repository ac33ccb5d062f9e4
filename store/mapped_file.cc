/*
 * Gives a regular file's bytes as one read-only mapping. The old view is unmapped first, so
 * pointers into it are dead after every call, even one that fails.
 */
#include "store/mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>

namespace store {

void map_file(std::FILE* file, MappedBytes& bytes) {
  if (bytes.data != nullptr) munmap(const_cast<std::uint8_t*>(bytes.data), bytes.size);
  bytes = MappedBytes{};
  if (file == nullptr) return;
  const int descriptor = fileno(file);
  struct stat status;
  // Pipes and devices have no length to map, and mmap refuses a length of 0.
  if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) return;
  const auto size = static_cast<std::size_t>(status.st_size);
  void* start = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
  if (start == MAP_FAILED) return;
  bytes.data = static_cast<const std::uint8_t*>(start);
  bytes.size = size;
}

}  // namespace store
