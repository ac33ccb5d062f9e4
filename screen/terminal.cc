#include "screen/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "screen/key_decoder.h"
#include "screen/keyboard.h"
#include "screen/terminal_frame.h"
#include "screen/terminal_modes.h"
#include "screen/terminal_paint.h"
#include "screen/terminal_type.h"
#include "screen/curses_api.h"

namespace screen {

namespace {

// A lone Esc and the start of a key's byte sequence look alike; a sequence's bytes arrive
// together, so this long a pause after Esc means the user pressed Esc. A slow link (ssh over
// a poor line) can split a sequence by tens of milliseconds. ESCDELAY sets it, as for ncurses.
constexpr int kEscapeWaitMs = 100;
constexpr int kLongestEscapeWaitMs = 10000;

class TerminalBackend : public Backend {
 public:
  int video_mode() override;
  void present(const Grid& cells, int row, int column, bool cursor_visible) override;
  KeyCode wait_key(int timeout_ms) override;
  bool take_resize() override;
  GridSize terminal_size() override;
  void bell() override;
  bool shows_wide_characters() override;
};

TerminalBackend terminal_backend;

struct TerminalState {
  bool open = false;
  SCREEN* curses_screen = nullptr;
  FILE* input = nullptr;
  FILE* output = nullptr;
  int input_fd = -1;
  int output_fd = -1;
  int video_mode = 3;
  bool utf8 = false;   // the locale's, which is the terminal's as the user has set it up
  bool too_small = false;
  bool size_changed = false;   // a resize that has not yet ended a wait_key
  bool resize_to_take = false; // a resize that has, not yet taken by take_resize
  // What the program last asked to show, for repaints after a resize or suspension.
  Grid wanted{};
  int wanted_row = 1, wanted_column = 1;
  bool wanted_cursor = true;
  bool have_wanted = false;
  static constexpr int kPendingBytes = 256;
  static_assert(kPendingBytes > kLongestSequence, "a cut-short sequence must never fill the buffer");
  std::array<unsigned char, kPendingBytes> pending{};   // input bytes not yet decoded
  int pending_count = 0;
  DecoderState decoder{};
  int escape_wait_ms = kEscapeWaitMs;
  bool colour_answers_awaited = false;   // the cursor colour was asked for; not all answers in
};

TerminalState terminal;

// --- what the signal handlers may touch: plain flags, one pipe, bytes prepared beforehand
volatile std::sig_atomic_t ending_signal = 0;
volatile std::sig_atomic_t resize_requested = 0;
volatile std::sig_atomic_t suspend_requested = 0;
volatile std::sig_atomic_t repaint_requested = 0;
volatile std::sig_atomic_t handlers_armed = 0;
// Set while the program sits in poll waiting for keys, the one place an ending signal can
// be left to the main loop, which then ends tidily.
volatile std::sig_atomic_t waiting_for_keys = 0;
int wake_pipe[2] = {-1, -1};
int signal_output_fd = -1;
int signal_input_fd = -1;
struct termios shell_modes {};
std::array<char, 512> reset_bytes{};   // leaves the alternate screen, shows the cursor, plain colours, the user's modes
std::size_t reset_length = 0;

// Signals that end a program by default with no fault behind them: the main loop gives the
// terminal back, then ends. The program uses none of SIGUSR1, SIGUSR2 and SIGALRM, so one
// sent by someone else would otherwise leave the terminal in raw mode.
// The same for every other signal that ends a program by default (signal(7)): a pipe with
// no reader, the profiling timers, I/O possible, power failure, a coprocessor stack fault,
// and every real-time signal (SIGRTMIN to SIGRTMAX, numbered only at run time).
constexpr std::array<int, 12> kEndingSignals = {SIGINT,  SIGTERM,   SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,
                                                SIGPIPE, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// SIGQUIT (Ctrl-\) among them: it asks for a core dump of the program as it stands.
constexpr std::array<int, 9> kFatalSignals = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE, SIGILL,
                                              SIGTRAP, SIGSYS,  SIGQUIT, SIGXCPU};
constexpr std::array<int, 3> kScreenSignals = {SIGTSTP, SIGCONT, SIGWINCH};
// SIGXFSZ apart: see on_file_size_signal.
constexpr int kHandledSignals = 64;   // every signal number there is (1 to NSIG - 1)
static_assert(NSIG - 1 <= kHandledSignals, "room for every signal");
std::array<int, kHandledSignals> handled_numbers{};
std::array<struct sigaction, kHandledSignals> previous_actions{};
int handled_count = 0;

void wake_up() {
  const int saved_errno = errno;
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

// Only async-signal-safe calls: the terminal modes back and the prepared reset bytes.
void give_terminal_back_from_handler() {
  if (signal_input_fd >= 0) tcsetattr(signal_input_fd, TCSANOW, &shell_modes);
  if (signal_output_fd >= 0 && reset_length > 0) {
    [[maybe_unused]] const ssize_t written = write(signal_output_fd, reset_bytes.data(), reset_length);
  }
}

void on_ending_signal(int number) {
  ending_signal = number;
  if (waiting_for_keys != 0 || handlers_armed == 0) {
    wake_up();
    return;
  }
  // Anywhere but the key wait the program may be blocked for good (a write to a terminal
  // whose output was stopped with Ctrl-S, or that nobody reads) or busy: it ends now, as
  // the signal's own action would, terminal given back. Such a terminal would hold back
  // the reset bytes too, so the output still queued for it is dropped (the screen it
  // would have drawn is left anyway) and stopped output started again, as the shell needs.
  // Keys typed for the program and not yet read are dropped: the shell must not run them.
  if (signal_input_fd >= 0) tcflush(signal_input_fd, TCIFLUSH);
  if (signal_output_fd >= 0) {
    tcflush(signal_output_fd, TCOFLUSH);
    tcflow(signal_output_fd, TCOON);   // stopped by TCOOFF
    // Stopped by Ctrl-S: the terminal starts again when flow control is turned off.
    struct termios modes {};
    if (tcgetattr(signal_output_fd, &modes) == 0 && (modes.c_iflag & IXON) != 0) {
      modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
      tcsetattr(signal_output_fd, TCSANOW, &modes);
    }
  }
  give_terminal_back_from_handler();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(number, &standard, nullptr);
  raise(number);   // blocked while the handler runs: it takes effect as the handler returns
}

void on_screen_signal(int number) {
  if (number == SIGTSTP) suspend_requested = 1;
  if (number == SIGCONT) repaint_requested = 1;
  if (number == SIGWINCH) resize_requested = 1;
  wake_up();
}

// Only async-signal-safe calls: the terminal modes back, the prepared reset bytes, then the
// signal again with its default action (the handler was reset on entry).
void on_fatal_signal(int number) {
  if (handlers_armed != 0) give_terminal_back_from_handler();
  std::signal(number, SIG_DFL);
  std::raise(number);
}

// The kernel sends SIGXFSZ to the writer itself when a write passes the user's file size
// limit (ulimit -f); caught, that write fails with EFBIG instead, and the output text file
// reports it as it reports a full disk rather than the whole session being lost. Sent by
// anyone else, it ends the program as a fault signal does.
void on_file_size_signal(int number, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) return;
  on_fatal_signal(number);
}

// Whether the action found for a signal stays: kept, ours is not installed.
using KeepPrevious = bool (*)(int number, const struct sigaction& previous);

// A signal the caller chose to ignore (nohup, a background job) stays ignored.
bool keeps_ignored(int number, const struct sigaction& previous) {
  return previous.sa_handler == SIG_IGN && number != SIGCONT && number != SIGWINCH;
}

// Ours goes in and the previous action comes out in one call; one that is to stay is put
// back. The signals are blocked meanwhile (install_handlers), so none meets ours between.
void install_action(int number, const struct sigaction& action, KeepPrevious keep = keeps_ignored) {
  if (handled_count >= kHandledSignals) return;
  struct sigaction previous {};
  if (sigaction(number, &action, &previous) != 0) return;
  if (keep(number, previous)) {
    sigaction(number, &previous, nullptr);
    return;
  }
  handled_numbers[handled_count] = number;
  previous_actions[handled_count] = previous;
  ++handled_count;
}

void install_handler(int number, void (*handler)(int), int flags, KeepPrevious keep = keeps_ignored) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  install_action(number, action, keep);
}

// Only where the signal would end the program: one that something else in the process
// handles (a profiler's SIGPROF, a library's real-time signal) stays with it, as does one
// ignored.
bool keeps_handled_or_ignored(int number, const struct sigaction& previous) {
  const bool has_handler = (previous.sa_flags & SA_SIGINFO) != 0 ||
                           (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN);
  return has_handler || keeps_ignored(number, previous);
}

void install_ending_handler(int number) {
  install_handler(number, on_ending_signal, SA_RESTART, keeps_handled_or_ignored);
}

// A stack of its own for the fatal-signal handler: a stack overflow faults with no room
// left on the program's stack, and the terminal must still be given back.
alignas(16) std::array<char, 64 * 1024> fatal_signal_stack{};
stack_t previous_signal_stack{};
bool own_signal_stack = false;

void use_own_signal_stack() {
  stack_t own{};
  own.ss_sp = fatal_signal_stack.data();
  own.ss_size = fatal_signal_stack.size();
  own_signal_stack = sigaltstack(&own, &previous_signal_stack) == 0;
}

void install_handlers() {
  sigset_t all{};
  sigset_t before{};
  sigfillset(&all);
  const bool blocked = sigprocmask(SIG_BLOCK, &all, &before) == 0;
  handled_count = 0;
  use_own_signal_stack();
  for (int number : kEndingSignals) install_ending_handler(number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) install_ending_handler(number);
  for (int number : kScreenSignals) install_handler(number, on_screen_signal, SA_RESTART);
  for (int number : kFatalSignals) install_handler(number, on_fatal_signal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  struct sigaction file_size {};
  file_size.sa_sigaction = on_file_size_signal;
  sigemptyset(&file_size.sa_mask);
  file_size.sa_flags = SA_SIGINFO | SA_RESTART;
  install_action(SIGXFSZ, file_size);
  if (blocked) sigprocmask(SIG_SETMASK, &before, nullptr);
}

void restore_handlers() {
  for (int i = handled_count - 1; i >= 0; --i) sigaction(handled_numbers[i], &previous_actions[i], nullptr);
  handled_count = 0;
  if (own_signal_stack) sigaltstack(&previous_signal_stack, nullptr);
  own_signal_stack = false;
}

void append_capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  const std::size_t length = std::strlen(value);
  if (reset_length + length > reset_bytes.size()) return;
  std::memcpy(reset_bytes.data() + reset_length, value, length);
  reset_length += length;
}

// Not "oc": the palette was never changed, and on xterm it wipes every colour the user set.
void prepare_reset_bytes() {
  reset_length = 0;
  for (const char* name : {"sgr0", "op", "rmcup"}) append_capability(name);
  reset_length += modes_give_back_bytes(reset_bytes.data() + reset_length, reset_bytes.size() - reset_length);
}

// Ctrl-S and Ctrl-Q reach the program as keys instead of stopping the output; Ctrl-C and
// Ctrl-Z keep their signals.
void allow_control_keys(int input_fd) {
  struct termios modes {};
  if (tcgetattr(input_fd, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  tcsetattr(input_fd, TCSANOW, &modes);
  def_prog_mode();
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// ESCDELAY in milliseconds, as ncurses reads it; anything but a plain number is ignored.
int escape_wait_from_environment() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return kEscapeWaitMs;
  long value = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return kEscapeWaitMs;
    value = value * 10 + (*at - '0');
    if (value > kLongestEscapeWaitMs) return kLongestEscapeWaitMs;
  }
  return static_cast<int>(value);
}

// ncurses keeps several screens of the size the terminal reports; the grid never grows past
// kMaxRows x kMaxColumns, so a larger report (a terminal of 4000 x 4000) would only cost
// memory. While one lives, ncurses starting up finds at most that size in LINES and
// COLUMNS, which it takes over the terminal's report; the user's values come back after.
class SizeForLibrary {
 public:
  explicit SizeForLibrary(int output_fd) {
    struct winsize size {};
    if (ioctl(output_fd, TIOCGWINSZ, &size) != 0 || (size.ws_row <= kMaxRows && size.ws_col <= kMaxColumns)) return;
    keep("LINES", lines_);
    keep("COLUMNS", columns_);
    tell("LINES", std::min<int>(size.ws_row, kMaxRows));
    tell("COLUMNS", std::min<int>(size.ws_col, kMaxColumns));
    told_ = true;
  }
  ~SizeForLibrary() {
    if (!told_) return;
    give_back("LINES", lines_);
    give_back("COLUMNS", columns_);
  }
  SizeForLibrary(const SizeForLibrary&) = delete;
  SizeForLibrary& operator=(const SizeForLibrary&) = delete;

 private:
  // Whether the user set a value, and the value.
  using Kept = std::array<char, 64>;
  static void keep(const char* name, Kept& kept) {
    const char* value = std::getenv(name);
    kept[0] = '\0';
    kept[1] = value != nullptr ? 1 : 0;
    if (value != nullptr) std::snprintf(kept.data() + 2, kept.size() - 2, "%s", value);
  }
  static void tell(const char* name, int value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%d", value);
    setenv(name, text.data(), 1);
  }
  static void give_back(const char* name, const Kept& kept) {
    if (kept[1] != 0) {
      setenv(name, kept.data() + 2, 1);
    } else {
      unsetenv(name);
    }
  }
  Kept lines_{};
  Kept columns_{};
  bool told_ = false;
};

bool large_enough() { return LINES >= kLeastRows && COLS >= kLeastColumns; }

void (*leave_action)() = nullptr;

// While the size notice shows, the keys it names leave, and Esc backs out as ever; every
// other key would act on a screen the user cannot see, and is dropped.
KeyCode key_while_too_small(KeyCode key) {
  const bool leave = key == kKeyCtrlQ || key == extended_key(kScanAltE) || key == extended_key(kScanF10);
  if (leave && leave_action != nullptr) leave_action();
  return leave || key == kKeyEscape ? key : 0;
}

// The cursor in the colour of the text under it, as on a PC, so that it shows on any
// background; where that text is as dark as its background, in light grey (on black).
int wanted_cursor_rgb() {
  const int row = terminal.wanted_row, column = terminal.wanted_column;
  const GridSize size = terminal.wanted.size;
  if (row < 1 || row > size.rows || column < 1 || column > size.columns) return -1;
  const int attribute = terminal.wanted[(row - 1) * size.columns + (column - 1)] >> 8 & 0xFF;
  int foreground = attribute & 0x0F;
  const int background = attribute >> 4 & 0x07;
  if (foreground == background) foreground = background == 7 ? 0 : 7;
  return paint_colour_rgb(foreground);
}

void follow_cursor_colour() { modes_cursor_colour(frame_fd(), wanted_cursor_rgb()); }

void paint_wanted() {
  if (!large_enough()) {
    terminal.too_small = true;
    paint_size_notice(LINES, COLS);
    return;
  }
  if (terminal.too_small) {
    terminal.too_small = false;
    paint_forget();
  }
  if (!terminal.have_wanted) return;
  if (paint_in_one_write()) {
    // The cursor colour in the picture's one write.
    std::array<char, 128> colour{};
    const std::size_t length =
        terminal.wanted_cursor ? modes_cursor_colour_bytes(wanted_cursor_rgb(), colour.data(), colour.size()) : 0;
    paint_grid(terminal.wanted, terminal.wanted_row, terminal.wanted_column, terminal.wanted_cursor, colour.data(),
               length);
    return;
  }
  paint_grid(terminal.wanted, terminal.wanted_row, terminal.wanted_column, terminal.wanted_cursor);
  if (terminal.wanted_cursor) follow_cursor_colour();
}

// The picture and the cursor colour that goes with it reach the terminal in one write.
// Where that picture could not be held whole, it is drawn again straight to the terminal.
void show_wanted() {
  if (paint_in_one_write()) {
    paint_wanted();
    return;
  }
  frame_open();
  paint_wanted();
  if (frame_close(terminal.output_fd)) return;
  paint_forget();
  modes_cursor_colour_lost();
  paint_wanted();
}

void repaint_all() {
  paint_forget();
  show_wanted();
}

void follow_resize() {
  struct winsize size {};
  if (ioctl(terminal.output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(std::min<int>(size.ws_row, kMaxRows), std::min<int>(size.ws_col, kMaxColumns));
  }
  terminal.size_changed = true;
  werase(stdscr);
  repaint_all();
}

// Leaves the screen to the shell, stops, and takes it back once continued.
void suspend() {
  paint_hand_back();
  endwin();
  modes_give_back(terminal.output_fd);
  struct sigaction own {};
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &own);
  std::raise(SIGTSTP);
  sigaction(SIGTSTP, &own, nullptr);
  reset_prog_mode();
  modes_take(terminal.output_fd);
  follow_resize();   // the size may have changed while we were stopped
}

[[noreturn]] void end_by_signal(int number) {
  terminal_close();
  std::fflush(nullptr);
  std::signal(number, SIG_DFL);
  std::raise(number);
  std::_Exit(128 + number);
}

void drain_wake_pipe() {
  std::array<char, 64> bytes{};
  while (read(wake_pipe[0], bytes.data(), bytes.size()) > 0) {
  }
}

void handle_signals() {
  drain_wake_pipe();
  if (ending_signal != 0) end_by_signal(ending_signal);
  if (suspend_requested != 0) {
    suspend_requested = 0;
    suspend();
    repaint_requested = 0;   // the SIGCONT that woke us; suspend has repainted already
  }
  const bool continued = repaint_requested != 0;
  repaint_requested = 0;
  // Continued after a stop that was not ours (SIGSTOP, a debugger): the shell has put its
  // own modes on the terminal meanwhile.
  if (continued) reset_prog_mode();
  if (resize_requested != 0) {
    resize_requested = 0;
    follow_resize();
  } else if (continued) {
    repaint_all();
  }
}

long now_ms() {
  timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The answers to the cursor colour question among the bytes not yet decoded: the colour
// is kept, and once they are complete the bytes a signal's way out writes hold it too.
void take_colour_answers() {
  if (!modes_take_answers(terminal.pending.data(), terminal.pending_count)) return;
  terminal.colour_answers_awaited = false;
  // Told its shape, the cursor is the program's steady block from now on.
  if (terminal.open) modes_take_shape(terminal.output_fd);
  sigset_t all {};
  sigset_t kept {};
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &kept);
  prepare_reset_bytes();
  sigprocmask(SIG_SETMASK, &kept, nullptr);
}

bool read_input();

// At the end: answers that came while no key was read yet.
void take_waiting_colour_answers() {
  if (!terminal.colour_answers_awaited) return;
  pollfd watched{terminal.input_fd, POLLIN, 0};
  if (poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN) != 0) read_input();
}

// Reads what the terminal has sent; false when it is gone (hang-up, end of input).
bool read_input() {
  const int room = static_cast<int>(terminal.pending.size()) - terminal.pending_count;
  if (room <= 0) return true;
  const ssize_t got = read(terminal.input_fd, terminal.pending.data() + terminal.pending_count,
                           static_cast<std::size_t>(room));
  if (got > 0) {
    terminal.pending_count += static_cast<int>(got);
    if (terminal.colour_answers_awaited) take_colour_answers();
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

// Asks the terminal for the cursor's colour, shape and blinking, so that exactly those come
// back at the end. The first picture does not wait for the answers: they come among the
// keys, where read_input takes them and the key decoder drops them.
void ask_cursor_state() {
  terminal.colour_answers_awaited = false;
  const char* query = modes_start_query();
  if (query == nullptr) return;
  const std::size_t length = std::strlen(query);
  terminal.colour_answers_awaited = write(terminal.output_fd, query, length) == static_cast<ssize_t>(length);
}

// Waits for input or a signal; returns true when input may be there.
bool wait_for_input(int timeout_ms) {
  std::array<pollfd, 2> watched = {{{terminal.input_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}}};
  waiting_for_keys = 1;
  const int ready = poll(watched.data(), watched.size(), timeout_ms);
  waiting_for_keys = 0;
  if (ready <= 0) return false;
  if ((watched[1].revents & POLLIN) != 0) handle_signals();
  if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (!read_input()) end_by_signal(SIGHUP);
    return true;
  }
  return false;
}

void consume_pending(int length) {
  terminal.pending_count -= length;
  std::memmove(terminal.pending.data(), terminal.pending.data() + length,
               static_cast<std::size_t>(terminal.pending_count));
}

// The next whole key from the bytes read so far, waiting the short Esc pause when a sequence
// may be cut short. 0 when the bytes held no key.
KeyCode take_key() {
  DecoderState& decoder = terminal.decoder;
  decoder.text_entry = text_entry();
  DecodedKey decoded = decode_key(terminal.pending.data(), terminal.pending_count, true, decoder);
  while (decoded.status == DecodeStatus::kNeedMore) {
    if (!wait_for_input(terminal.escape_wait_ms)) {
      decoded = decode_key(terminal.pending.data(), terminal.pending_count, false, decoder);
      break;
    }
    decoded = decode_key(terminal.pending.data(), terminal.pending_count, true, decoder);
  }
  if (decoded.length <= 0) return 0;
  consume_pending(decoded.length);
  return decoded.status == DecodeStatus::kKey ? decoded.key : 0;
}

int TerminalBackend::video_mode() { return terminal.video_mode; }

void TerminalBackend::present(const Grid& cells, int row, int column, bool cursor_visible) {
  terminal.wanted.copy_from(cells);
  terminal.wanted_row = row;
  terminal.wanted_column = column;
  terminal.wanted_cursor = cursor_visible;
  terminal.have_wanted = true;
  if (terminal.open) show_wanted();
}

KeyCode TerminalBackend::wait_key(int timeout_ms) {
  if (!terminal.open) return 0;
  const long deadline = timeout_ms >= 0 ? now_ms() + timeout_ms : 0;
  for (;;) {
    handle_signals();
    if (terminal.size_changed) {
      terminal.size_changed = false;
      terminal.resize_to_take = true;
      return 0;
    }
    while (terminal.pending_count > 0) {
      KeyCode key = take_key();
      if (key != 0 && terminal.too_small) key = key_while_too_small(key);
      if (key != 0) return key;
    }
    int wait_ms = -1;
    if (timeout_ms >= 0) {
      wait_ms = static_cast<int>(deadline - now_ms());
      if (wait_ms < 0) return 0;
    }
    // A control string or long sequence still open: its rest comes at once or not at all,
    // and the keys after a pause are the user's again.
    const bool sequence_open = terminal.decoder.inside != DecoderState::Inside::kNothing;
    if (sequence_open && (wait_ms < 0 || wait_ms > terminal.escape_wait_ms)) wait_ms = terminal.escape_wait_ms;
    if (!wait_for_input(wait_ms) && sequence_open) end_open_sequence(terminal.decoder);
  }
}

bool TerminalBackend::take_resize() {
  const bool resized = terminal.resize_to_take;
  terminal.resize_to_take = false;
  return resized;
}

GridSize TerminalBackend::terminal_size() { return terminal.open ? GridSize{LINES, COLS} : GridSize{}; }

bool TerminalBackend::shows_wide_characters() { return terminal.open && terminal.utf8; }

void TerminalBackend::bell() {
  if (terminal.open) beep();
}

void close_at_exit() { terminal_close(); }

}  // namespace

int terminal_open() { return terminal_open_on(STDIN_FILENO, STDOUT_FILENO, nullptr); }

namespace {

// What the terminal was opening when it ran out of descriptors, for the message.
std::array<char, 96> descriptor_need{};

bool out_of_descriptors(int error, const char* opening, const char* type) {
  if (error != EMFILE && error != ENFILE) return false;
  std::snprintf(descriptor_need.data(), descriptor_need.size(), opening, type != nullptr ? type : "");
  return true;
}

}  // namespace

int terminal_open_on(int input_fd, int output_fd, const char* terminal_type) {
  if (terminal.open) return kTerminalAlreadyOpen;
  if (isatty(input_fd) == 0 || isatty(output_fd) == 0) return kTerminalNotATerminal;
  if (terminal_type == nullptr) {
    const char* named = std::getenv("TERM");
    if (named == nullptr || *named == '\0') return kTerminalTypeNotSet;
  }
  if (!curses_load()) return kTerminalNoLibrary;
  errno = 0;
  const TypeFacts type_facts = terminal_type_facts(terminal_type, output_fd);
  const int type_check = check_terminal_type(type_facts);
  const char* type_named = terminal_type != nullptr ? terminal_type : std::getenv("TERM");
  // terminfo finds no entry it cannot open, so a type it knows seems unknown past the limit.
  if (type_check == kTypeUnknown && out_of_descriptors(errno, "the terminfo entry of %s", type_named)) {
    return kTerminalTooManyFiles;
  }
  if (type_check == kTypeUnknown) return kTerminalUnknownType;
  if (type_check == kTypeNoCursorMotion) return kTerminalNoCursorMotion;
  // The character set alone: every message of the program is in English, strerror's too.
  std::setlocale(LC_CTYPE, "");
  tcgetattr(input_fd, &shell_modes);
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    return out_of_descriptors(errno, "the pipe that wakes the key wait%s", nullptr) ? kTerminalTooManyFiles
                                                                                   : kTerminalNotATerminal;
  }
  ending_signal = 0;
  resize_requested = 0;
  suspend_requested = 0;
  repaint_requested = 0;
  // Our handlers go in before ncurses starts, so that it leaves these signals to us.
  install_handlers();
  terminal.input_fd = input_fd;
  terminal.output_fd = output_fd;
  // A terminal that says it takes 24-bit colour is drawn through the direct-colour entry of
  // its family, so that its colours are exact without touching a slot of its palette.
  char direct_type[kTypeNameBytes] = {};
  const char* curses_type = direct_colour_type(terminal_type, type_facts, output_fd, direct_type) ? direct_type : terminal_type;
  const int input_copy = dup(input_fd);
  int error = errno;
  const int output_copy = input_copy >= 0 ? dup(output_fd) : -1;
  if (input_copy >= 0) error = errno;
  terminal.input = input_copy >= 0 ? fdopen(input_copy, "r") : nullptr;
  terminal.output = output_copy >= 0 ? fdopen(output_copy, "w") : nullptr;
  if (terminal.input == nullptr && input_copy >= 0) close(input_copy);
  if (terminal.output == nullptr && output_copy >= 0) close(output_copy);
  if (terminal.input != nullptr && terminal.output != nullptr) {
    error = 0;
    const SizeForLibrary told(output_fd);
    terminal.curses_screen = newterm(curses_type, terminal.output, terminal.input);
  }
  const char* opening = "the streams of the terminal %s";
  const char* opened_name = ttyname(output_fd);
  if (terminal.curses_screen == nullptr && error == 0) {
    // ncurses reads the entry again and says nothing of why it could not: with no
    // descriptor free, that is why.
    const int probe = dup(output_fd);
    if (probe >= 0) close(probe);
    else error = errno;
    opening = "the terminfo entry of %s";
    opened_name = curses_type != nullptr ? curses_type : type_named;
  }
  if (terminal.curses_screen == nullptr) {
    if (terminal.input != nullptr) std::fclose(terminal.input);
    if (terminal.output != nullptr) std::fclose(terminal.output);
    terminal.input = terminal.output = nullptr;
    restore_handlers();
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
    return out_of_descriptors(error, opening, opened_name) ? kTerminalTooManyFiles : kTerminalUnknownType;
  }
  set_term(terminal.curses_screen);
  frame_prepare(fileno(terminal.output));
  forget_palette_reset();
  cbreak();
  noecho();
  nonl();
  allow_control_keys(input_fd);
  intrflush(stdscr, FALSE);
  typeahead(-1);   // draw every picture whole even while keys are waiting
  const bool utf8 = locale_is_utf8();
  terminal.utf8 = utf8;
  terminal.video_mode = paint_start(utf8, output_fd);
  modes_prepare(terminal_type != nullptr ? terminal_type : std::getenv("TERM"));
  terminal.decoder = DecoderState{};
  terminal.decoder.utf8 = utf8;
  terminal.escape_wait_ms = escape_wait_from_environment();
  terminal.pending_count = 0;
  ask_cursor_state();
  prepare_reset_bytes();
  signal_input_fd = input_fd;
  signal_output_fd = output_fd;
  terminal.too_small = false;
  terminal.size_changed = false;
  terminal.resize_to_take = false;
  terminal.open = true;
  handlers_armed = 1;
  static bool registered = false;
  if (!registered) registered = std::atexit(close_at_exit) == 0;
  set_backend(&terminal_backend);
  modes_take(output_fd);
  repaint_all();
  return kTerminalOpened;
}

void terminal_close() {
  if (!terminal.open) return;
  terminal.open = false;
  take_waiting_colour_answers();
  paint_hand_back();
  curs_set(1);
  endwin();
  modes_give_back(terminal.output_fd);
  handlers_armed = 0;
  tcsetattr(terminal.input_fd, TCSANOW, &shell_modes);
  delscreen(terminal.curses_screen);
  terminal.curses_screen = nullptr;
  frame_release();
  std::fclose(terminal.input);
  std::fclose(terminal.output);
  terminal.input = terminal.output = nullptr;
  restore_handlers();
  close(wake_pipe[0]);
  close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
  set_backend(nullptr);
}

bool terminal_is_open() { return terminal.open; }

void set_leave_action(void (*leave)()) { leave_action = leave; }

const char* terminal_error_text(int result) {
  switch (result) {
    case kTerminalOpened: return "terminal opened";
    case kTerminalNotATerminal: return "standard input and output must be a terminal";
    case kTerminalUnknownType: return "the terminal type (TERM) is not known to terminfo";
    case kTerminalAlreadyOpen: return "the terminal is already open";
    case kTerminalNoCursorMotion: return "the terminal type (TERM) cannot place the cursor";
    case kTerminalNoLibrary: {
      static std::array<char, 320> text{};
      std::snprintf(text.data(), text.size(), "the terminal library could not be loaded (%s)", curses_load_error());
      return text.data();
    }
    case kTerminalTypeNotSet: return "TERM is not set: set it to the type of this terminal (for example xterm-256color)";
    case kTerminalTooManyFiles: {
      static std::array<char, 192> text{};
      std::snprintf(text.data(), text.size(), "too many open files (EMFILE) while opening %s: allow more (ulimit -n)",
                    descriptor_need.data());
      return text.data();
    }
    default: return "the terminal could not be opened";
  }
}

}  // namespace screen
