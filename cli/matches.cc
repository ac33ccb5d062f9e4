// The occurrences of a verse's marks as ranges of its text.
#include "cli/matches.h"

#include "store/dictionary.h"
#include "store/occurrences.h"
#include "store/phrase.h"
#include "store/strongs.h"

namespace cli {
namespace {

store::VerseOccurrences occurrences;
// Where each token starts in the text, and one past the last token that fits.
std::array<std::uint16_t, store::kVerseTokens + 1> token_starts{};

// The decoder puts at most one blank between two tokens and none inside one, so each
// token's place follows from the one before, whatever the rule for blanks was. Returns
// how many of the tokens up to the last occurrence the text holds whole.
int place_tokens(const VerseMatches& found) {
  int at = 0;
  int placed = 0;
  // The tokens after the last occurrence are not asked for.
  const int needed = occurrences.count > 0 ? occurrences.runs[static_cast<std::size_t>(occurrences.count - 1)].end : 0;
  for (; placed < needed; ++placed) {
    if (at < found.length && found.text[static_cast<std::size_t>(at)] == ' ') ++at;
    const int length = store::word_length(occurrences.ids[static_cast<std::size_t>(placed)]);
    if (at + length > found.length) break;
    token_starts[static_cast<std::size_t>(placed)] = static_cast<std::uint16_t>(at);
    at += length;
  }
  token_starts[static_cast<std::size_t>(placed)] = static_cast<std::uint16_t>(at);
  return placed;
}

}  // namespace

void find_matches(int verse, VerseMatches& found) {
  found.count = 0;
  if (store::stored_phrase_count() == 0 && !store::strongs_marks_stored()) {
    // Without a phrase or a Strong's number each marked word is an occurrence of its own:
    // the decoder says where they stand as it writes the text.
    found.length = store::decode_verse_marked_words(verse, found.text.data(), static_cast<int>(found.text.size()),
                                                    found.ranges.data(), found.count);
    return;
  }
  store::find_occurrences(verse, occurrences);
  if (occurrences.count == 0) return;
  found.length = store::decode_verse_into(verse, store::kNoMarks, found.text.data(),
                                          static_cast<int>(found.text.size()));
  const int placed = place_tokens(found);
  for (int i = 0; i < occurrences.count; ++i) {
    const store::TokenRun run = occurrences.runs[static_cast<std::size_t>(i)];
    if (run.end > placed) break;
    const int last = run.end - 1;
    const int end = token_starts[static_cast<std::size_t>(last)] +
                    store::word_length(occurrences.ids[static_cast<std::size_t>(last)]);
    found.ranges[static_cast<std::size_t>(found.count++)] = {token_starts[run.first],
                                                             static_cast<std::uint16_t>(end)};
  }
}

int count_occurrences(int verse) {
  store::find_occurrences(verse, occurrences);
  return occurrences.count;
}

}  // namespace cli
