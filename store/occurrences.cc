// A verse's marks read as occurrences: the decoder's two sources, the word set and the
// phrase positions, with the tokens of each phrase occurrence held together.
#include "store/occurrences.h"

#include "store/decoder.h"
#include "store/highlight.h"

namespace store {
namespace {

std::array<std::uint8_t, kVerseTokens> marked;
std::array<std::uint8_t, kVerseTokens> joined;

// Without a phrase every marked token is a run of its own, known as it is read.
void find_word_runs(VerseOccurrences& found, int count) {
  for (int i = 0; i < count; ++i) {
    if (is_highlighted(found.ids[static_cast<std::size_t>(i)])) {
      found.runs[static_cast<std::size_t>(found.count++)] = {static_cast<std::uint16_t>(i),
                                                             static_cast<std::uint16_t>(i + 1)};
    }
  }
}

}  // namespace

void find_occurrences(int verse, VerseOccurrences& found) {
  found.token_count = verse_word_ids(verse, found.ids.data(), kVerseTokens);
  find_runs(found);
}

void find_runs(VerseOccurrences& found) {
  const int count = found.token_count < kVerseTokens ? found.token_count : kVerseTokens;
  found.count = 0;
  if (stored_phrase_count() == 0) {
    find_word_runs(found, count);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    marked[at] = is_highlighted(found.ids[at]) ? 1 : 0;
    joined[at] = 0;
  }
  mark_phrase_tokens(found.ids.data(), count, marked.data());
  join_phrase_tokens(found.ids.data(), count, joined.data());
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    TokenRun* last = found.count > 0 ? &found.runs[static_cast<std::size_t>(found.count - 1)] : nullptr;
    if (joined[at] != 0 && last != nullptr && last->end == i) {
      last->end = static_cast<std::uint16_t>(i + 1);
    } else if (marked[at] != 0) {
      found.runs[static_cast<std::size_t>(found.count++)] = {static_cast<std::uint16_t>(i),
                                                             static_cast<std::uint16_t>(i + 1)};
    }
  }
}

}  // namespace store
