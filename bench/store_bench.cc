// Speed of the scripture readers: decoding verses, dictionary lookup, index reads.
//
// Reads gospels.dat and gospels.ndx as the program does: the current folder, then the
// folder named by TORVEL_DATA_DIR or the benchmark's own folder:  build/bench/store_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "search/verse_set.h"
#include "search/word_index.h"
#include "store/decoder.h"
#include "store/dictionary.h"
#include "store/highlight.h"
#include "store/tables/tables.h"
#include "store/whole_file.h"
#include "bench/bench_data.h"
#include "store/data_files.h"

namespace {

const bool data_loaded = bench::load_data();

// False, with the benchmark skipped, when a data file was missing or damaged.
bool ready(benchmark::State& state) {
  if (data_loaded) return true;
  state.SkipWithError("no good gospels.dat or gospels.ndx: set TORVEL_DATA_DIR to the build folder");
  return false;
}

// What start-up pays for the data files: open, read whole, checksum, both files.
void load_both_data_files(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(bench::load_data());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(store::kTextFileBytes + store::kIndexFileBytes));
}
BENCHMARK(load_both_data_files)->Unit(benchmark::kMicrosecond);

// The checksum alone, over both files' bytes.
void checksum_both_files(benchmark::State& state) {
  static std::array<std::uint8_t, store::kTextFileBytes + store::kIndexFileBytes> bytes{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(store::data_checksum(bytes.data(), bytes.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(checksum_both_files)->Unit(benchmark::kMicrosecond);

void decode_all_verses(benchmark::State& state) {
  if (!ready(state)) return;
  store::clear_highlights();
  store::add_highlight(store::find_word("jesus", 0));
  store::add_highlight(store::find_word("the", 0));
  for (auto _ : state) {
    int characters = 0;
    for (int v = 1; v <= store::kVerseCount; ++v) characters += store::decode_verse(v);
    benchmark::DoNotOptimize(characters);
  }
  state.counters["verses"] = benchmark::Counter(static_cast<double>(store::kVerseCount) * state.iterations(),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(decode_all_verses)->Unit(benchmark::kMillisecond);

// The words of a prefix in Dictionary order, as the query line adds them.
void mark_prefix_words(const char* prefix, int words) {
  const int length = static_cast<int>(std::strlen(prefix));
  for (int id = store::find_word(prefix, 1);
       words > 0 && id <= store::kLastWordId && store::word_length(id) >= length &&
       std::memcmp(store::word_text(id), prefix, static_cast<std::size_t>(length)) == 0;
       ++id, --words) {
    store::add_highlight(id);
  }
}

// Every verse with no word marked and with the first 99 words of a* marked: whether a word
// is marked costs the same however many are.
void decode_every_verse(benchmark::State& state) {
  if (!ready(state)) return;
  store::clear_highlights();
  mark_prefix_words("a", static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int characters = 0;
    for (int v = 1; v <= store::kVerseCount; ++v) characters += store::decode_verse(v);
    benchmark::DoNotOptimize(characters);
  }
  state.counters["marked"] = store::highlight_count;
  state.counters["verses"] = benchmark::Counter(static_cast<double>(store::kVerseCount) * state.iterations(),
                                                benchmark::Counter::kIsRate);
  store::clear_highlights();
}
BENCHMARK(decode_every_verse)->Arg(0)->Arg(99)->Unit(benchmark::kMillisecond);

// What batch mode does for -q 'a*': every word of a* marked, each verse decoded straight
// into a 64 KiB output buffer, without marks (a pipe) or in grep's colours.
void decode_every_verse_into_output(benchmark::State& state) {
  if (!ready(state)) return;
  static std::array<char, 1 << 16> output;
  store::clear_highlights();
  store::set_highlight_limit(false);
  mark_prefix_words("a", store::kWordEntries);
  store::set_highlight_limit(true);
  const store::MarkText marks =
      state.range(0) == 0 ? store::kNoMarks : store::MarkText{"\33[01;31m", 8, "\33[m", 3};
  const int room = store::decoded_capacity(marks);
  for (auto _ : state) {
    std::size_t used = 0;
    long bytes = 0;
    for (int v = 1; v <= store::kVerseCount; ++v) {
      if (output.size() - used < static_cast<std::size_t>(room)) used = 0;
      const int length = store::decode_verse_into(v, marks, output.data() + used, room);
      used += static_cast<std::size_t>(length);
      bytes += length;
    }
    benchmark::DoNotOptimize(output);
    state.counters["bytes"] = static_cast<double>(bytes);
  }
  state.SetLabel(state.range(0) == 0 ? "no marks" : "colour");
  store::clear_highlights();
}
BENCHMARK(decode_every_verse_into_output)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void decode_one_page(benchmark::State& state) {
  if (!ready(state)) return;
  store::clear_highlights();
  for (auto _ : state) {
    int characters = 0;
    for (int v = 2000; v < 2022; ++v) characters += store::decode_verse(v);
    benchmark::DoNotOptimize(characters);
  }
}
BENCHMARK(decode_one_page)->Unit(benchmark::kMicrosecond);

void find_every_word(benchmark::State& state) {
  // Every word of the dictionary, looked up by its own letters.
  static char words[store::kWordEntries][32];
  for (int id = store::kFirstWordId; id <= store::kLastWordId; ++id) {
    std::memcpy(words[id], store::word_text(id), static_cast<std::size_t>(store::word_length(id)));
    words[id][store::word_length(id)] = '\0';
  }
  const int mode = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int sum = 0;
    for (int id = store::kFirstWordId; id <= store::kLastWordId; ++id) sum += store::find_word(words[id], mode);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["lookups"] = benchmark::Counter(
      static_cast<double>(store::kLastWordId - store::kFirstWordId + 1) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(find_every_word)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The union of every word that begins with the letters: what the query "a*" reads.
void union_of_prefix(benchmark::State& state, const char* prefix) {
  if (!ready(state)) return;
  const int first = store::find_word(prefix, 1);
  const int length = static_cast<int>(std::strlen(prefix));
  int last = first;
  while (last <= store::kLastWordId && store::word_length(last) >= length &&
         std::memcmp(store::word_text(last), prefix, static_cast<std::size_t>(length)) == 0) {
    ++last;
  }
  for (auto _ : state) {
    search::verse_set_clear(search::current_set);
    for (int id = first; id < last; ++id) search::add_word_verses(id);
    benchmark::DoNotOptimize(search::current_set);
  }
  state.counters["words"] = last - first;
  state.counters["verses"] = search::verse_set_count();
}
BENCHMARK_CAPTURE(union_of_prefix, a, "a")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(union_of_prefix, the, "the")->Unit(benchmark::kMicrosecond);

// A result page: the first 22 hits of a word, scattered over the text.
void decode_page_of_hits(benchmark::State& state, const char* word) {
  if (!ready(state)) return;
  search::verse_set_clear(search::current_set);
  search::add_word_verses(store::find_word(word, 0));
  store::clear_highlights();
  store::add_highlight(store::find_word(word, 0));
  for (auto _ : state) {
    int characters = 0;
    int shown = 0;
    for (int v = search::verse_set_next(1); v != 0 && shown < 22; v = search::verse_set_next(v + 1), ++shown) {
      characters += store::decode_verse(v);
    }
    benchmark::DoNotOptimize(characters);
  }
}
BENCHMARK_CAPTURE(decode_page_of_hits, love, "love")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode_page_of_hits, lazarus, "lazarus")->Unit(benchmark::kMicrosecond);

void walk_full_set(benchmark::State& state) {
  search::verse_set_clear(search::current_set);
  search::verse_set_fill_range(1, store::kVerseCount);
  for (auto _ : state) {
    int members = 0;
    for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) ++members;
    benchmark::DoNotOptimize(members);
  }
}
BENCHMARK(walk_full_set)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
