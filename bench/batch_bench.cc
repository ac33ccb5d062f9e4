// Batch printing of one result in each output form, to /dev/null through the program's
// own output buffer: the cost per verse of a text line against a JSON line, and of the
// concordance forms (keyword-in-context lines, counts).
// Data files: TORVEL_DATA_DIR, or the current folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_data.h"
#include "cli/context.h"
#include "cli/output.h"
#include "cli/writer.h"
#include "search/index_file.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "store/decoder.h"
#include "store/data_files.h"
#include "store/highlight.h"
#include "store/text.h"

namespace {

void set_up() {
  static const bool loaded = [] {
    bench::load_data_or_exit();
    cli::output_reset(open("/dev/null", O_WRONLY));
    return true;
  }();
  (void)loaded;
}

const char* const kLines[] = {"[MAT-JOH]", "a*", "love"};

// Arguments: the query (0 every verse, 1 a*, 2 love), the format (0 text, 1 text with
// grep's colours, 2 JSON) and the method (0 full, 1 brief, 2 refs).
void BM_PrintResult(benchmark::State& state) {
  set_up();
  std::array<char, search::kQueryLineSize> name{};
  store::set_highlight_limit(false);
  search::evaluate_query(kLines[state.range(0)], 1, 3779, name);
  cli::VerseFormat format;
  format.format = state.range(1) == 2 ? cli::kJson : cli::kText;
  if (state.range(1) == 1) format.mark_start = "\33[01;31m";
  format.method = static_cast<cli::Method>(state.range(2));
  cli::choose_writer(format);
  const int verses = search::verse_set_count();
  for (auto _ : state) {
    cli::write_hits(format, {});
    cli::output_flush();
  }
  state.SetItemsProcessed(state.iterations() * verses);
}
BENCHMARK(BM_PrintResult)->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// The concordance forms of one result: the query (0 a*, 1 the, 2 "verily verily", 3 love)
// and the form (0 kwic lines with tabs, 1 aligned kwic lines, 2 kwic JSON, 3 --stats by
// book, 4 --stats=word). Items are the verses of the result.
const char* const kConcordanceLines[] = {"a*", "the", "\"verily verily\"", "love"};

void BM_PrintConcordance(benchmark::State& state) {
  set_up();
  std::array<char, search::kQueryLineSize> name{};
  store::set_highlight_limit(false);
  search::evaluate_query(kConcordanceLines[state.range(0)], 1, 3779, name);
  cli::VerseFormat format;
  const auto form = state.range(2);
  format.method = cli::kKwic;
  format.aligned = form == 1;
  format.format = form == 2 ? cli::kJson : cli::kText;
  format.stats = form == 3 ? cli::kStatsByBook : form == 4 ? cli::kStatsByWord : cli::kNoStats;
  cli::choose_writer(format);
  const int verses = search::verse_set_count();
  for (auto _ : state) {
    cli::write_hits(format, {});
    if (format.write_result_end != nullptr) format.write_result_end(format);
    cli::output_flush();
  }
  state.SetItemsProcessed(state.iterations() * verses);
}
BENCHMARK(BM_PrintConcordance)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMicrosecond);

// A query and its printing, as one line of batch mode costs, plain and limited to the
// words of Jesus (--jesus): the query (0 love, 1 G25, 2 "verily verily", 3 a*) and the
// limit (0 none, 1 --jesus). The limited query reads the tokens of the verses the index
// gives, and its verses are decoded with marks by position.
const char* const kSpeechLines[] = {"love", "G25", "\"verily verily\"", "a*"};

void BM_QueryAndPrint(benchmark::State& state) {
  set_up();
  std::array<char, search::kQueryLineSize> name{};
  store::set_highlight_limit(false);
  search::limit_queries_to_jesus(state.range(1) != 0);
  cli::VerseFormat format;
  cli::choose_writer(format);
  const char* line = kSpeechLines[state.range(0)];
  int verses = 0;
  for (auto _ : state) {
    search::evaluate_query(line, 1, 3779, name);
    cli::write_hits(format, {});
    cli::output_flush();
    verses = search::verse_set_count();
  }
  search::limit_queries_to_jesus(false);
  state.SetLabel(std::string(line) + (state.range(1) != 0 ? " --jesus" : "") + ", " + std::to_string(verses) +
                 " verses");
}
BENCHMARK(BM_QueryAndPrint)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The query alone, without printing: what the limit costs in finding the verses.
void BM_QueryOnly(benchmark::State& state) {
  set_up();
  std::array<char, search::kQueryLineSize> name{};
  store::set_highlight_limit(false);
  search::limit_queries_to_jesus(state.range(1) != 0);
  const char* line = kSpeechLines[state.range(0)];
  for (auto _ : state) {
    search::evaluate_query(line, 1, 3779, name);
    benchmark::DoNotOptimize(search::current_set);
  }
  search::limit_queries_to_jesus(false);
  state.SetLabel(std::string(line) + (state.range(1) != 0 ? " --jesus" : ""));
}
BENCHMARK(BM_QueryOnly)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The same in each text, each with its own layer of the words of Jesus: the text (0 KJV,
// 1 WEB), the query (0 love, 1 a*) and the form (0 plain, 1 --jesus, 2 --jesus with red
// letters in colour, 3 --red-letter JSON, every verse with its ranges of his words).
void BM_TextQueryAndPrint(benchmark::State& state) {
  set_up();
  const bool web = state.range(0) != 0;
  store::use_text(web ? store::web_text : store::kjv_text);
  if (web && (store::load_text_data(nullptr).state != store::kDataGood ||
              search::load_index_data(nullptr).state != store::kDataGood)) {
    state.SkipWithError("the WEB's data files are missing");
    store::use_text(store::kjv_text);
    return;
  }
  std::array<char, search::kQueryLineSize> name{};
  store::set_highlight_limit(false);
  const auto form = state.range(2);
  search::limit_queries_to_jesus(form == 1 || form == 2);
  cli::VerseFormat format;
  if (form == 2) {
    format.mark_start = "\33[01;31m";
    format.jesus_start = "\33[31m";
    format.supplied_start = "\33[3m";
  }
  format.format = form == 3 ? cli::kJson : cli::kText;
  format.speech_ranges = form == 3;
  cli::choose_writer(format);
  const char* line = state.range(1) == 0 ? "love" : "a*";
  int verses = 0;
  for (auto _ : state) {
    search::evaluate_query(line, 1, 3779, name);
    cli::write_hits(format, {});
    cli::output_flush();
    verses = search::verse_set_count();
  }
  search::limit_queries_to_jesus(false);
  store::use_text(store::kjv_text);
  constexpr const char* kForms[] = {"", " --jesus", " --jesus --red-letter", " --red-letter JSON"};
  state.SetLabel(std::string(web ? "web " : "kjv ") + line + kForms[form] + ", " + std::to_string(verses) + " verses");
}
BENCHMARK(BM_TextQueryAndPrint)->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2, 3}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
