// Strong's numbers against words where they should cost the same: a number prefix on the
// query line (G2* takes 1,111 numbers, whole hundreds and thousands from sets made on
// first use) against word prefixes, and the text of a number prefix's result printed
// without marks against a word prefix's result of about the same size, per byte.
// bench/strongs_speed.sh measures the same as whole processes.
// Data files: TORVEL_DATA_DIR, or the current folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/bench_data.h"
#include "cli/context.h"
#include "cli/output.h"
#include "cli/writer.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "store/highlight.h"

namespace {

void set_up() {
  static const bool loaded = [] {
    bench::load_data_or_exit();
    cli::output_reset(open("/dev/null", O_WRONLY));
    return true;
  }();
  (void)loaded;
}

const char* const kQueries[] = {"a*", "t*", "G2*", "G02*", "G5*", "G25*"};

// Argument: the query line above. The query alone, as a line of -q - costs.
void BM_PrefixQuery(benchmark::State& state) {
  set_up();
  const char* line = kQueries[state.range(0)];
  std::array<char, search::kQueryLineSize> name{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(search::evaluate_query(line, 1, 3779, name));
  }
  state.SetLabel(std::string("'") + line + "'");
}
BENCHMARK(BM_PrefixQuery)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

const char* const kPrinted[] = {"th*", "G2*"};

// Argument: the query (0 th*, 1 G2*). The result's text without marks, to /dev/null;
// bytes are those written.
void BM_PrintPrefixResult(benchmark::State& state) {
  set_up();
  std::array<char, search::kQueryLineSize> name{};
  store::set_highlight_limit(false);
  search::evaluate_query(kPrinted[state.range(0)], 1, 3779, name);
  cli::VerseFormat format;
  format.format = cli::kText;
  format.method = cli::kFull;
  cli::choose_writer(format);
  // Once into a scratch file, for its size.
  char scratch[] = "/tmp/strongs_bench.XXXXXX";
  const int descriptor = mkstemp(scratch);
  if (descriptor < 0) {
    state.SkipWithError("no scratch file");
    return;
  }
  unlink(scratch);
  cli::output_reset(descriptor);
  cli::write_hits(format, {});
  cli::output_flush();
  struct stat written{};
  fstat(descriptor, &written);
  const auto bytes = static_cast<std::int64_t>(written.st_size);
  cli::output_reset(open("/dev/null", O_WRONLY));
  close(descriptor);
  for (auto _ : state) {
    cli::write_hits(format, {});
    cli::output_flush();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetLabel(std::string("'") + kPrinted[state.range(0)] + "'");
}
BENCHMARK(BM_PrintPrefixResult)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
