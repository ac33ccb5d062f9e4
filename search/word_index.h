// Reads a word's entry of the current text's index (gospels.ndx) into current_set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace search {

// The bytes of the current text's index, read whole at start-up; size 0 (or nullptr) when
// none. Not owned: they must stay in place while words are looked up.
void set_index_bytes(const std::uint8_t* bytes, std::size_t size);

// Adds every verse of word_id (9..last WordId) to current_set. Stops at a short read,
// skips units outside 1..3779.
void add_word_verses(int word_id);

}  // namespace search
