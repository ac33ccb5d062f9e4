// Reads a word's entry of gospels.ndx into current_set.
#pragma once

#include <cstdio>

namespace search {

// The open gospels.ndx stream (binary read); nullptr when none. Not owned: the file is
// mapped read-only, so the stream may be closed afterwards.
void set_index_file(std::FILE* file);

// Adds every verse of word_id (9..last WordId) to current_set. Stops at a short read,
// skips units outside 1..3779.
void add_word_verses(int word_id);

}  // namespace search
