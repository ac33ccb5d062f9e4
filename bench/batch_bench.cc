// Batch printing of one result in each output form, to /dev/null through the program's
// own output buffer: the cost per verse of a text line against a JSON line.
// Data files: TORVEL_DATA_DIR, or the current folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "search/query.h"
#include "search/verse_set.h"
#include "search/word_index.h"
#include "shell/batch_context.h"
#include "shell/batch_output.h"
#include "shell/batch_verse.h"
#include "store/decoder.h"
#include "store/highlight.h"

namespace {

std::FILE* open_data(const char* name) {
  const char* folder = std::getenv("TORVEL_DATA_DIR");
  const std::string path = folder != nullptr ? std::string(folder) + "/" + name : std::string(name);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot open %s (set TORVEL_DATA_DIR to the build folder)\n", path.c_str());
    std::exit(2);
  }
  return file;
}

void set_up() {
  static std::FILE* const text = open_data("gospels.dat");
  static std::FILE* const index = open_data("gospels.ndx");
  store::set_text_file(text);
  search::set_index_file(index);
  static const int null_output = open("/dev/null", O_WRONLY);
  shell::output_reset(null_output);
}

const char* const kLines[] = {"[MAT-JOH]", "a*", "love"};

// Arguments: the query (0 every verse, 1 a*, 2 love), the format (0 text, 1 text with
// grep's colours, 2 JSON) and the method (0 full, 1 brief, 2 refs).
void BM_PrintResult(benchmark::State& state) {
  set_up();
  std::array<char, search::kQueryLineSize> name{};
  store::set_highlight_limit(false);
  search::evaluate_query(kLines[state.range(0)], 1, 3779, name);
  shell::VerseFormat format;
  format.format = state.range(1) == 2 ? shell::kJson : shell::kText;
  if (state.range(1) == 1) format.mark_start = "\33[01;31m";
  format.method = static_cast<shell::Method>(state.range(2));
  const int verses = search::verse_set_count();
  for (auto _ : state) {
    shell::write_hits(format, {});
    shell::output_flush();
  }
  state.SetItemsProcessed(state.iterations() * verses);
}
BENCHMARK(BM_PrintResult)->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
