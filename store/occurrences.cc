// A verse's marks read as occurrences: the decoder's sources, the word set and the
// positions of phrases and of Strong's numbers, with the tokens of each phrase occurrence
// and of each tagged run held together.
#include "store/occurrences.h"

#include "store/decoder.h"
#include "store/highlight.h"
#include "store/speech.h"
#include "store/strongs.h"
#include "store/tables/tables.h"
#include "store/text.h"

namespace store {
namespace {

std::array<std::uint8_t, kVerseTokens> marked;
std::array<std::uint8_t, kVerseTokens> joined;
std::array<std::uint8_t, kVerseTokens> kinds;   // the speech kind of each token

// Without a phrase every marked token is a run of its own, known as it is read.
void find_word_runs(VerseOccurrences& found, int count) {
  for (int i = 0; i < count; ++i) {
    if (is_highlighted(found.ids[static_cast<std::size_t>(i)])) {
      found.runs[static_cast<std::size_t>(found.count++)] = {static_cast<std::uint16_t>(i),
                                                             static_cast<std::uint16_t>(i + 1)};
    }
  }
}

std::array<StrongsRun, kVerseRuns> strongs_runs;
std::array<std::uint16_t, kVerseTokens> word_tokens;   // the token of each word of the verse

// Sets joined[i] = 1 for every token of a run of words tagged with a marked number but its
// first, as for a phrase occurrence: a tagged run is one keyword.
void join_strongs_runs(int verse, const std::uint16_t* ids, int count, std::uint8_t* joined) {
  const int runs = verse_strongs_runs(verse, strongs_runs.data(), kVerseRuns);
  int words = 0;
  for (int i = 0; i < count; ++i) {
    if (ids[i] >= first_word_id()) word_tokens[static_cast<std::size_t>(words++)] = static_cast<std::uint16_t>(i);
  }
  for (int r = 0; r < runs; ++r) {
    const StrongsRun& run = strongs_runs[static_cast<std::size_t>(r)];
    if (!is_strongs_marked(run.number) || run.first_word < 0 || run.last_word >= words) continue;
    const int last = word_tokens[static_cast<std::size_t>(run.last_word)];
    for (int i = word_tokens[static_cast<std::size_t>(run.first_word)] + 1; i <= last; ++i) joined[i] = 1;
  }
}

}  // namespace

void find_occurrences(int verse, VerseOccurrences& found) {
  found.token_count = verse_word_ids(verse, found.ids.data(), kVerseTokens);
  find_runs(verse, found);
}

void find_runs(int verse, VerseOccurrences& found) {
  const int count = found.token_count < kVerseTokens ? found.token_count : kVerseTokens;
  found.count = 0;
  const bool limits = speech_limits_stored();
  if (stored_phrase_count() == 0 && !strongs_marks_stored() && !limits) {
    find_word_runs(found, count);
    return;
  }
  const std::uint8_t* spoken = nullptr;
  if (limits) {
    token_speech(verse, found.ids.data(), count, kinds.data());
    spoken = kinds.data();
  }
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    marked[at] = word_marked(found.ids[at], spoken != nullptr ? spoken[at] : 0) ? 1 : 0;
    joined[at] = 0;
  }
  mark_phrase_tokens(found.ids.data(), count, marked.data(), spoken);
  join_phrase_tokens(found.ids.data(), count, joined.data(), spoken);
  if (strongs_marks_stored()) {
    mark_strongs_tokens(verse, found.ids.data(), count, marked.data(), spoken);
    join_strongs_runs(verse, found.ids.data(), count, joined.data());
  }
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
