// A phrase on the query line: its words looked up in the Dictionary, then the verses that
// hold them one after another.
#pragma once

#include "store/phrase.h"

namespace search {

enum PhraseReading {
  kPhraseNotFound = 0,   // no word at all, a word the Dictionary lacks, or too many words
  kPhraseOneWord = 1,    // a single word, which stands for itself
  kPhraseOfWords = 2,    // phrase holds two words or more
};

// Reads the text between the quotes, already lower case: words are separated by blanks
// and punctuation marks, and one that ends with '*' is a prefix. For a single word the
// text is rewritten to hold just that word, without its '*', and prefix tells whether it
// had one.
int read_phrase(char* text, store::Phrase& phrase, bool& prefix);

// Puts into current_set the verses of first..last that hold the phrase: the index gives
// the verses with all of its words, and only those verses' tokens are read.
void select_phrase_verses(const store::Phrase& phrase, int first, int last);

}  // namespace search
