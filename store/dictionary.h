// The Dictionary: every word and mark of the text by WordId.
#pragma once

#include <cstdint>

#include "store/tables/tables.h"

namespace store {

// Binary search over the words; word is terminated and already lower case.
// Exact mode (prefix 0): the WordId or 0. Prefix mode: the first entry >= word,
// kLastWordId + 1 when none.
int find_word(const char* word, int prefix);

inline int word_length(int id) { return word_info[id] & 0x1F; }
inline int verse_count(int id) { return word_info[id] >> 5; }
inline const char* word_text(int id) { return &word_letters[word_offset[id]]; }  // not terminated
inline std::uint32_t index_position(int id) { return position24(index_start[id]); }

}  // namespace store
