// Read-only views of the data files. A query touches the index at up to a few hundred
// places and a page decodes up to 22 verses: mapped, each costs no system call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace store {

struct MappedBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Maps the whole of an open file; an empty or unmappable file gives no bytes, which the
// readers treat like a file that ends at once. Replaces (and unmaps) what bytes held.
void map_file(std::FILE* file, MappedBytes& bytes);

}  // namespace store
