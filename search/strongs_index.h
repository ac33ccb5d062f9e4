// Reads a Strong's number's entry of the number index into current_set, and the verses
// of a range of numbers, whole hundreds and thousands of them from sets made once.
#pragma once

namespace search {

// Adds every verse where number tags a word to current_set; nothing for a number that
// tags none.
void add_strongs_verses(int number);

// Adds every verse where a number of first..last tags a word to current_set. A range
// that takes whole hundreds or thousands (200-299, 2000-2999) unites their sets, each made
// on its first use from its numbers' entries, instead of reading every number's entry.
void add_strongs_range_verses(int first, int last);

}  // namespace search
