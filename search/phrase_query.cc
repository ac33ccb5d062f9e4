/*
 * Turns typed text into ranges of dictionary ids, then finds the verses that hold them as a
 * phrase. read_phrase comes first and fills the Phrase; select_phrase_verses takes it, narrows the
 * verses through the word index, and decodes only those left to test the phrase itself. The result
 * is left in the shared current_set, which is also the work area on the way, so its earlier
 * contents are lost.
 */
#include "search/phrase_query.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "search/verse_set.h"
#include "search/word_index.h"
#include "store/decoder.h"
#include "store/dictionary.h"

namespace search {

namespace {

constexpr const char* kWordSeparators = " !(),.:;?";   // a blank and the text's marks

// Holds the running intersection first, then the verses still to be decoded while current_set
// collects the matches.
VerseSet candidates{};

bool entry_begins_with(int id, const char* prefix, std::size_t length) {
  // The length test comes first so that memcmp never compares beyond a shorter entry.
  return static_cast<std::size_t>(store::word_length(id)) >= length &&
         std::memcmp(store::word_text(id), prefix, length) == 0;
}

// The entries a word of the phrase stands for; false when there is none. word is
// terminated and holds no separator.
bool look_up(char* word, std::size_t length, store::PhraseWord& found) {
  if (length > 0 && word[length - 1] == '*') {
    word[--length] = '\0';
    int id = store::find_word(word, 1);
    if (id < store::first_word_id()) id = store::first_word_id();
    if (id > store::last_word_id() || !entry_begins_with(id, word, length)) return false;
    // The range grows one id at a time, so it relies on entries with the same beginning having
    // consecutive ids.
    found.first = static_cast<std::uint16_t>(id);
    while (id < store::last_word_id() && entry_begins_with(id + 1, word, length)) ++id;
    found.last = static_cast<std::uint16_t>(id);
    return true;
  }
  const int id = store::find_word(word, 0);
  if (id == 0) return false;
  found.first = found.last = static_cast<std::uint16_t>(id);
  return true;
}

bool is_every_word(const store::PhraseWord& word) {
  return word.first == store::first_word_id() && word.last == store::last_word_id();
}

// current_set := the verses that hold every word of the phrase (for a prefix, any of its
// entries). A word that stands for every entry narrows nothing and costs no look-up.
void verses_with_all_words(const store::Phrase& phrase) {
  bool narrowed = false;
  for (int w = 0; w < phrase.count; ++w) {
    const store::PhraseWord& word = phrase.words[static_cast<std::size_t>(w)];
    if (is_every_word(word)) continue;
    verse_set_clear(current_set);
    for (int id = word.first; id <= word.last; ++id) add_word_verses(id);
    if (narrowed) {
      verse_set_intersect(candidates, current_set);
    } else {
      // The first narrowing word must copy: candidates still holds the previous search's verses.
      verse_set_copy(candidates, current_set);
      narrowed = true;
    }
  }
  verse_set_clear(current_set);
  if (narrowed) {
    verse_set_copy(current_set, candidates);
  } else {
    verse_set_fill_range(1, store::kVerseCount);
  }
}

}  // namespace

int read_phrase(char* text, store::Phrase& phrase, bool& prefix) {
  phrase.count = 0;
  char* first_word = nullptr;
  std::size_t first_length = 0;
  for (char* at = text; *at != '\0';) {
    at += std::strspn(at, kWordSeparators);
    const std::size_t length = std::strcspn(at, kWordSeparators);
    if (length == 0) break;
    // Checked before look_up writes to words[count], which would otherwise lie past the array.
    if (phrase.count == store::kPhraseWords) return kPhraseNotFound;
    char* const word = at;
    at += length;
    const char kept = *at;
    *at = '\0';   // look_up needs the word terminated; the separator goes back after
    const bool known = look_up(word, length, phrase.words[static_cast<std::size_t>(phrase.count)]);
    if (phrase.count == 0) {
      first_word = word;
      // Measured while the word is still terminated. For "lov*" look_up has overwritten the '*',
      // so strlen gives 3 against a length of 4 and prefix becomes true.
      first_length = std::strlen(word);
      prefix = first_length < length;
    }
    *at = kept;
    if (!known) return kPhraseNotFound;
    ++phrase.count;
  }
  if (phrase.count == 0) return kPhraseNotFound;
  if (phrase.count > 1) return kPhraseOfWords;
  // The word lies within text itself, perhaps after separators, so the two ranges can overlap: "
  // (lov*)" becomes "lov".
  std::memmove(text, first_word, first_length);
  text[first_length] = '\0';
  return kPhraseOneWord;
}

void select_phrase_verses(const store::Phrase& phrase, int first, int last) {
  verses_with_all_words(phrase);
  verse_set_clip(first, last);
  // The index tells only which words a verse holds, so each candidate's ids are still tested
  // against the phrase.
  verse_set_copy(candidates, current_set);
  verse_set_clear(current_set);
  std::array<std::uint16_t, store::kVerseTokens> ids;
  for (int v = verse_set_next_in(candidates, 1); v != 0; v = verse_set_next_in(candidates, v + 1)) {
    const int count = store::verse_word_ids(v, ids.data(), static_cast<int>(ids.size()));
    if (store::tokens_hold_phrase(phrase, ids.data(), count)) verse_set_add(v);
  }
}

}  // namespace search
