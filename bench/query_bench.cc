// One query and the page drawn from it, as a user's Enter costs: evaluate_query, then
// redraw_screen on the headless backend (no key waits happen in a draw).
// Data files: TORVEL_DATA_DIR, or the current folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/page_geometry.h"
#include "display/picking.h"
#include "display/views.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "search/query.h"
#include "bench/bench_data.h"
#include "shell/settings.h"
#include "store/decoder.h"
#include "store/text.h"

namespace {

screen::HeadlessBackend headless;

void set_up() {
  static const bool loaded = [] {
    bench::load_data_or_exit();
    return true;
  }();
  (void)loaded;
  screen::set_backend(&headless);
  static const bool defaults = [] {
    shell::default_settings();
    return true;
  }();
  (void)defaults;
}

const char* const kLines[] = {"love", "a*", " ", "G25"};
const char* const kMethods[] = {"Full", "Brief", "References"};

// Arguments: the query line (0 love, 1 a*, 2 an empty word, 3 the Strong's number G25,
// whose words are marked by position) and the display method.
void BM_QueryAndPage(benchmark::State& state) {
  set_up();
  const char* line = kLines[state.range(0)];
  shell::settings.display_method = static_cast<std::int8_t>(state.range(1));
  std::array<char, search::kQueryLineSize> name{};
  for (auto _ : state) {
    display::clear_page();
    const int outcome = search::evaluate_query(line, 1, 3779, name);
    display::page_from(outcome != search::kQueryNoResult ? 1 : 0);
    display::redraw_screen();
    benchmark::DoNotOptimize(display::next_page_start);
  }
  state.SetLabel(std::string("\"") + line + "\" " + kMethods[state.range(1)]);
}
BENCHMARK(BM_QueryAndPage)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// The KJV and the WEB, the same line and its Full text page in each: the first argument
// the text (0 KJV, 1 WEB), the second the line (0 love, 1 a*), interleaved in one run.
void BM_QueryAndPageInText(benchmark::State& state) {
  set_up();
  static const bool web_loaded = [] {
    store::use_text(store::web_text);
    bench::load_data_or_exit();
    store::use_text(store::kjv_text);
    return true;
  }();
  (void)web_loaded;
  store::use_text(state.range(0) == 1 ? store::web_text : store::kjv_text);
  const char* line = kLines[state.range(1)];
  shell::settings.display_method = 0;
  std::array<char, search::kQueryLineSize> name{};
  for (auto _ : state) {
    display::clear_page();
    const int outcome = search::evaluate_query(line, 1, 3779, name);
    display::page_from(outcome != search::kQueryNoResult ? 1 : 0);
    display::redraw_screen();
    benchmark::DoNotOptimize(display::next_page_start);
  }
  store::use_text(store::kjv_text);
  state.SetLabel(std::string(state.range(0) == 1 ? "WEB" : "KJV") + " \"" + line + "\" Full");
}
BENCHMARK(BM_QueryAndPageInText)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The same through the text service, one positioning and one cell call per character.
void BM_QueryAndPageBios(benchmark::State& state) {
  set_up();
  shell::settings.use_bios = 1;
  shell::settings.display_method = static_cast<std::int8_t>(state.range(0));
  std::array<char, search::kQueryLineSize> name{};
  for (auto _ : state) {
    display::clear_page();
    const int outcome = search::evaluate_query("love", 1, 3779, name);
    display::page_from(outcome != search::kQueryNoResult ? 1 : 0);
    display::redraw_screen();
    benchmark::DoNotOptimize(display::next_page_start);
  }
  shell::settings.use_bios = 0;
  state.SetLabel(std::string("\"love\" ") + kMethods[state.range(0)]);
}
BENCHMARK(BM_QueryAndPageBios)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Phrases and the operators: a phrase alone, or a word and then a line that excludes or
// adds, each time with its page. A chain's two queries are both timed, as typed one after
// the other.
struct Chain {
  const char* first;
  const char* then;   // nullptr: the first line alone
};
const Chain kChains[] = {
    {"\"kingdom of heaven\"", nullptr},
    {"\"love one another\"", nullptr},
    {"love", "- world"},
    {"love", "/ hate"},
    {"love", "- G5368"},
};

int run_line(const char* line) {
  std::array<char, search::kQueryLineSize> name{};
  display::clear_page();
  return search::evaluate_query(line, 1, 3779, name);
}

// Arguments: the chain above and the display method.
void BM_QueryLanguage(benchmark::State& state) {
  set_up();
  const Chain& chain = kChains[state.range(0)];
  shell::settings.display_method = static_cast<std::int8_t>(state.range(1));
  for (auto _ : state) {
    int outcome = run_line(chain.first);
    if (chain.then != nullptr) outcome = run_line(chain.then);
    display::page_from(outcome != search::kQueryNoResult ? 1 : 0);
    display::redraw_screen();
    benchmark::DoNotOptimize(display::next_page_start);
  }
  std::string label = std::string("'") + chain.first + "'";
  if (chain.then != nullptr) label += std::string(", '") + chain.then + "'";
  state.SetLabel(label + " " + kMethods[state.range(1)]);
}
BENCHMARK(BM_QueryLanguage)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// A page of the result drawn again with no query, as PgDn draws it: the yardstick for a
// scroll step of the reading view.
void BM_FullTextPage(benchmark::State& state) {
  set_up();
  shell::settings.display_method = 0;
  run_line("wept");
  for (auto _ : state) {
    display::page_from(1);
    display::redraw_screen();
    benchmark::DoNotOptimize(display::next_page_start);
  }
  state.SetLabel("\"wept\" Full text, first page");
}
BENCHMARK(BM_FullTextPage)->Unit(benchmark::kMicrosecond);

// Scroll keys in the reading view of JOH 11:35 (after wept), each with the screen it draws,
// as the view takes them: two keys that come back to the opening view, so every key starts
// from a screen just drawn. Down then Up; PgDn then PgUp (back to the screen PgDn left);
// PgUp then PgDn (a screen's worth back, and on again); End (the end of John) then Home.
struct ScrollPair {
  int first;
  int second;
  const char* name;
};
const ScrollPair kScrollPairs[] = {
    {screen::kScanDown, screen::kScanUp, "Down, Up"},
    {screen::kScanPageDown, screen::kScanPageUp, "PgDn, PgUp"},
    {screen::kScanPageUp, screen::kScanPageDown, "PgUp, PgDn"},
    {screen::kScanEnd, screen::kScanHome, "End, Home"},
};

void step_and_draw(display::ReadingPlace& place, int scan_code, int rows) {
  if (display::scroll_reading_view(place, scan_code, rows)) {
    display::remember_screen_end(place, display::draw_reading_view(place.top), rows);
  }
}

void BM_ReadingViewSteps(benchmark::State& state) {
  set_up();
  shell::settings.display_method = 0;
  run_line("wept");
  const ScrollPair& pair = kScrollPairs[state.range(0)];
  static display::ReadingPlace place;
  constexpr int kJohn11_35 = 3414;
  const int rows = display::page_geometry().rows;
  display::open_reading_place(place, kJohn11_35);
  display::remember_screen_end(place, display::draw_reading_view(place.top), rows);
  for (auto _ : state) {
    step_and_draw(place, pair.first, rows);
    step_and_draw(place, pair.second, rows);
    benchmark::DoNotOptimize(place.top);
  }
  if (place.top != place.opening) state.SkipWithError("the two keys did not come back");
  state.SetLabel(std::string(pair.name) + " in the view of JOH 11:35: two steps");
}
BENCHMARK(BM_ReadingViewSteps)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// One page drawn and handed to the backend, as PgDn costs, on a grid of 80 x 25 and of
// 200 x 60. Arguments: the grid (0 80 x 25, 1 200 x 60) and the display method.
void BM_PageAtSize(benchmark::State& state) {
  set_up();
  const screen::GridSize sizes[] = {{25, 80}, {60, 200}};
  const screen::GridSize size = sizes[state.range(0)];
  screen::set_grid_size(size);
  shell::settings.display_method = static_cast<std::int8_t>(state.range(1));
  run_line("a*");
  for (auto _ : state) {
    display::page_from(1);
    display::redraw_screen();
    screen::show_screen();
    benchmark::DoNotOptimize(display::next_page_start);
  }
  state.counters["verses"] = display::row_map.count;
  screen::set_grid_size({});
  state.SetLabel(std::to_string(size.columns) + " x " + std::to_string(size.rows) + " \"a*\" " +
                 kMethods[state.range(1)]);
}
BENCHMARK(BM_PageAtSize)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
