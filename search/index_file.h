// Reads gospels.ndx at start-up and hands its bytes to the word index reader; the store
// finds and checks the file, the search owns what it holds.
#pragma once

#include "store/data_files.h"

namespace search {

// Reads the first good copy of the current text's index (gospels.ndx for the King James
// text) in the look-up order whole and hands it to
// add_word_verses; with no good copy the reader gets no bytes. notice may be nullptr.
store::DataLoad load_index_data(store::DamagedCopyNotice notice);

}  // namespace search
