// Reads a Strong's number's entry of the number index into current_set.
#pragma once

namespace search {

// Adds every verse where number tags a word to current_set; nothing for a number that
// tags none.
void add_strongs_verses(int number);

}  // namespace search
