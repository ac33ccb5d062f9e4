// The Dictionary: every word and mark of the current text (store/text.h) by WordId.
#pragma once

#include <cstdint>

#include "store/tables/tables.h"
#include "store/text.h"

namespace store {

// Binary search over the words; word is terminated and already lower case.
// Exact mode (prefix 0): the WordId or 0. Prefix mode: the first entry >= word,
// last_word_id() + 1 when none.
int find_word(const char* word, int prefix);

inline int word_length(int id) { return text().word_info[id] & 0x1F; }
inline int verse_count(int id) { return text().word_info[id] >> 5; }
inline const char* word_text(int id) { return &text().word_letters[text().word_offset[id]]; }  // not terminated
inline std::uint32_t index_position(int id) { return position24(text().index_start[id]); }

}  // namespace store
