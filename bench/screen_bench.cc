// What the terminal backend sends and what it costs: bytes written for a full repaint and for
// a change of one row, measured on a pseudo-terminal, and the CPU used while waiting for a key.
// TORVEL_BENCH_TERM picks the terminal type (default xterm-256color).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/bench_data.h"
#include "display/page_geometry.h"
#include "display/picking.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/platform.h"
#include "screen/terminal.h"
#include "screen/text_service.h"
#include "search/query.h"
#include "shell/settings.h"

namespace {

// The master side of the pseudo-terminal, read continuously so the program never blocks.
struct PtyReader {
  int master = -1;
  int slave = -1;
  std::atomic<long> bytes{0};
  std::atomic<bool> stop{false};
  std::thread thread;
};

PtyReader pty;

bool open_terminal_on_pty() {
  static bool opened = false;
  if (opened) return true;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&pty.master, &pty.slave, nullptr, nullptr, &size) != 0) return false;
  pty.thread = std::thread([] {
    char chunk[4096];
    while (!pty.stop.load()) {
      pollfd watched{pty.master, POLLIN, 0};
      if (poll(&watched, 1, 50) <= 0) continue;
      const ssize_t got = read(pty.master, chunk, sizeof chunk);
      if (got > 0) pty.bytes += got;
    }
  });
  const char* type = std::getenv("TORVEL_BENCH_TERM");
  opened = screen::terminal_open_on(pty.slave, pty.slave, type != nullptr ? type : "xterm-256color") ==
           screen::kTerminalOpened;
  return opened;
}

// Bytes that reached the master once the output has stopped flowing.
long settled_bytes() {
  long last = pty.bytes.load();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const long now = pty.bytes.load();
    if (now == last) return now;
    last = now;
  }
}

// A page like a result view: references in one colour, text in another, marked words, on
// rows 3 to last_row.
void draw_page(int variant, int last_row = 24) {
  screen::set_text_color(7);
  screen::set_background_color(1);
  screen::clear_screen();
  static const char* const words[] = {"love", "thy", "neighbour", "as", "thyself", "and", "the",
                                      "Lord", "God", "with", "all", "heart", "soul", "mind"};
  for (int row = 3; row <= last_row; ++row) {
    screen::set_text_position(row, 1);
    screen::set_text_color(14);
    screen::output_text(variant == 0 ? "MAT 22:37   " : "JOH 3:16    ");
    int column = 13;
    for (int w = (row + variant) % 14; column < 75; w = (w + 1) % 14) {
      screen::set_text_color(w == variant % 14 ? 12 : 7);
      screen::output_text(words[w]);
      screen::output_text(" ");
      column = screen::text_column();
    }
  }
}

// The pseudo-terminal takes a new size, and the backend learns of it as from a real one.
void set_pty_size(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(pty.master, TIOCSWINSZ, &size);
  std::raise(SIGWINCH);
  screen::backend().wait_key(0);
  screen::backend().take_resize();
  settled_bytes();
}

bool terminal_ready(benchmark::State& state) {
  if (open_terminal_on_pty()) return true;
  state.SkipWithError("no pseudo-terminal");
  return false;
}

// Called with the timer paused: times action alone and adds the bytes it sent, once they
// have stopped flowing, to total. The timer is paused again afterwards.
template <typename Action>
void measure_step(benchmark::State& state, long& total, Action action) {
  const long before = settled_bytes();
  state.ResumeTiming();
  action();
  state.PauseTiming();
  total += settled_bytes() - before;
}

void report_bytes(benchmark::State& state, long total, const char* name) {
  state.counters[name] = benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
}

void BM_FullPageChange(benchmark::State& state) {
  if (!terminal_ready(state)) return;
  long total = 0;
  int variant = 0;
  for (auto _ : state) {
    state.PauseTiming();
    draw_page(variant ^= 1);
    measure_step(state, total, [] { screen::show_screen(); });
    state.ResumeTiming();
  }
  report_bytes(state, total, "bytes_per_page");
}
BENCHMARK(BM_FullPageChange)->Iterations(50)->Unit(benchmark::kMicrosecond);

// Everything again, as after a resize or a return from Ctrl-Z.
void BM_RepaintAfterResize(benchmark::State& state) {
  if (!terminal_ready(state)) return;
  draw_page(0);
  screen::show_screen();
  long total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    measure_step(state, total, [] {
      std::raise(SIGWINCH);
      screen::backend().wait_key(0);
    });
    state.ResumeTiming();
  }
  report_bytes(state, total, "bytes_per_repaint");
}
BENCHMARK(BM_RepaintAfterResize)->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_OneRowChange(benchmark::State& state) {
  if (!terminal_ready(state)) return;
  draw_page(0);
  screen::show_screen();
  settled_bytes();
  long total = 0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    char line[81];
    std::snprintf(line, sizeof line, "%-80.80s",
                  (++round % 2) != 0 ? "[mat 5] love* >out.txt" : "[joh 3:16] world");
    screen::set_text_color(15);
    screen::set_background_color(0);
    screen::set_text_position(1, 1);
    screen::output_text(line);
    measure_step(state, total, [] { screen::show_screen(); });
    state.ResumeTiming();
  }
  report_bytes(state, total, "bytes_per_row");
}
BENCHMARK(BM_OneRowChange)->Iterations(50)->Unit(benchmark::kMicrosecond);

// The same on a terminal of 200 x 60 with the grid at its size: the page fills rows 3 to 59.
void BM_LargePageChange(benchmark::State& state) {
  if (!terminal_ready(state)) return;
  set_pty_size(60, 200);
  screen::adopt_terminal_size();
  long total = 0;
  int variant = 0;
  for (auto _ : state) {
    state.PauseTiming();
    draw_page(variant ^= 1, 59);
    measure_step(state, total, [] { screen::show_screen(); });
    state.ResumeTiming();
  }
  report_bytes(state, total, "bytes_per_page");
  set_pty_size(25, 80);
  screen::adopt_terminal_size();
  screen::clear_screen();
  screen::show_screen();
}
BENCHMARK(BM_LargePageChange)->Iterations(50)->Unit(benchmark::kMicrosecond);

void BM_NothingChanged(benchmark::State& state) {
  if (!terminal_ready(state)) return;
  screen::show_screen();
  settled_bytes();
  long total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    measure_step(state, total, [] { screen::show_screen(); });
    state.ResumeTiming();
  }
  report_bytes(state, total, "bytes_per_present");
}
BENCHMARK(BM_NothingChanged)->Iterations(20)->Unit(benchmark::kMicrosecond);

// A scroll step of the reading view (JOH 11:35 after wept), sent: Down and Up in turn, or
// PgDn and PgUp in turn. A step by a verse moves every row's text, so most rows change;
// nothing is sent for the rows that stay.
void BM_ReadingViewStep(benchmark::State& state) {
  if (!terminal_ready(state)) return;
  bench::load_data_or_exit();
  shell::default_settings();
  std::array<char, search::kQueryLineSize> name{};
  search::evaluate_query("wept", 1, 3779, name);
  const int on = state.range(0) == 0 ? screen::kScanDown : screen::kScanPageDown;
  const int back = state.range(0) == 0 ? screen::kScanUp : screen::kScanPageUp;
  const int rows = display::page_geometry().rows;
  static display::ReadingPlace place;
  display::open_reading_place(place, 3414);
  display::remember_screen_end(place, display::draw_reading_view(place.top), rows);
  screen::show_screen();
  long total = 0;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    measure_step(state, total, [&] {
      display::scroll_reading_view(place, (step++ % 2) == 0 ? on : back, rows);
      display::remember_screen_end(place, display::draw_reading_view(place.top), rows);
      screen::show_screen();
    });
    state.ResumeTiming();
  }
  report_bytes(state, total, "bytes_per_step");
  state.SetLabel(state.range(0) == 0 ? "Down, Up" : "PgDn, PgUp");
}
BENCHMARK(BM_ReadingViewStep)->DenseRange(0, 1)->Iterations(40)->Unit(benchmark::kMicrosecond);

// Waiting two seconds for a key that does not come: the CPU time the process used meanwhile.
void BM_IdleKeyWait(benchmark::State& state) {
  if (!terminal_ready(state)) return;
  double cpu_ms = 0;
  for (auto _ : state) {
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    screen::backend().wait_key(2000);
    getrusage(RUSAGE_THREAD, &after);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    cpu_ms += ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
  }
  state.counters["cpu_ms_per_2s_idle"] = cpu_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleKeyWait)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  screen::terminal_close();
  pty.stop = true;
  if (pty.thread.joinable()) pty.thread.join();
  benchmark::Shutdown();
  return 0;
}
