// What the terminal backend asks of a real terminal for its run and gives back on every way
// out: Alt keys as Esc and the letter (xterm's mode 1036), a block cursor, the cursor's
// colour, and never a change to the user's palette. Read from the far end of a pseudo-terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "screen/keyboard.h"
#include "screen/platform.h"
#include "screen/terminal.h"

namespace {

using screen::Cell;
using screen::Grid;

constexpr const char* kSaveAltMode = "\x1b[?1036s";
constexpr const char* kSetAltMode = "\x1b[?1036h";
constexpr const char* kRestoreAltMode = "\x1b[?1036r";
constexpr const char* kBlockCursor = "\x1b[2 q";     // xterm's Ss with 2: steady block
constexpr const char* kStartQueryEnd = "\x1b[c";     // the device attributes, asked last
constexpr const char* kShapeQuery = "\x1bP$q q\x1b\\";
// A terminal that tells its cursor: a blinking underline (DECSCUSR 3), blinking on.
const std::string kShapeAnswers = std::string("\x1bP1$r3 q\x1b\\") + "\x1b[?12;1$y" + "\x1b[?64;1c";
constexpr const char* kUsersCursor = "\x1b[3 q\x1b[?12h";   // exactly that, set back
constexpr const char* kCursorColour = "\x1b]12;";
constexpr const char* kCursorColourReset = "\x1b]112\x07";
constexpr const char* kPaletteSlot = "\x1b]4;";
constexpr const char* kPaletteReset = "\x1b]104";

bool holds(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

class TerminalModesTest : public testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("COLORTERM");   // each case says whether the terminal claims 24-bit colour
    unsetenv("COLORFGBG");
  }
  void TearDown() override {
    screen::terminal_close();
    close(master_);
    close(slave_);
  }
  // What the far end has received until it has been quiet for a moment.
  std::string drain(int quiet_ms = 50) {
    std::string bytes;
    std::array<char, 4096> chunk{};
    pollfd watched{master_, POLLIN, 0};
    while (poll(&watched, 1, quiet_ms) > 0) {
      const ssize_t got = read(master_, chunk.data(), chunk.size());
      if (got <= 0) break;
      bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return bytes;
  }
  // What arrives until the part has come (or two seconds have passed).
  std::string read_until(const std::string& part) {
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!holds(bytes, part) && std::chrono::steady_clock::now() < deadline) bytes += drain(20);
    return bytes;
  }
  // What the far end receives while the action runs: read as it comes, so that a large
  // paint never fills the pseudo-terminal's buffer.
  std::string capture(const std::function<void()>& action) {
    std::atomic<bool> done{false};
    std::string bytes;
    std::thread reader([&] {
      for (;;) {
        const bool last = done.load();
        const std::string got = drain(20);
        bytes += got;
        if (last && got.empty()) break;
      }
    });
    action();
    done = true;
    reader.join();
    return bytes;
  }
  // Runs the action while playing a terminal that answers the start's questions (the cursor
  // colour, shape and blinking) with these bytes; returns what the far end received.
  std::string answering(const std::string& answers, const std::function<void()>& action) {
    std::atomic<bool> done{false};
    std::string bytes;
    std::thread reader([&] {
      bool answered = false;
      for (;;) {
        const bool last = done.load();
        const std::string got = drain(20);
        bytes += got;
        if (!answered && holds(bytes, kStartQueryEnd)) {
          answered = write(master_, answers.data(), answers.size()) == static_cast<ssize_t>(answers.size());
        }
        if (last && got.empty()) break;
      }
    });
    action();
    done = true;
    reader.join();
    return bytes;
  }
  // Opens as a terminal that answers the start's questions with these bytes, and lets the
  // backend read them (they come among the keys): what the far end received meanwhile.
  std::string open_answering(const char* type, const std::string& answers) {
    return answering(answers, [&] {
      EXPECT_EQ(screen::terminal_open_on(slave_, slave_, type), screen::kTerminalOpened) << type;
      EXPECT_EQ(screen::backend().wait_key(300), 0);
    });
  }
  std::string open_as(const char* type) {
    return capture([&] { EXPECT_EQ(screen::terminal_open_on(slave_, slave_, type), screen::kTerminalOpened) << type; });
  }
  std::string present(const Grid& grid, int row, int column) {
    return capture([&] { screen::backend().present(grid, row, column, true); });
  }
  std::string close_terminal() {
    return capture([] { screen::terminal_close(); });
  }
  // A screen in every foreground and background colour, the cursor on light grey text.
  static Grid every_colour() {
    Grid grid{};
    for (int i = 0; i < screen::kRows * screen::kColumns; ++i) grid[i] = static_cast<Cell>((i % 256) << 8 | 'x');
    grid[0] = 0x0700 | 'q';
    return grid;
  }
  // A child that runs the terminal on the pseudo-terminal until it reads q; the test
  // stops, continues or ends it from outside.
  pid_t start_child(const char* type) {
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);   // a group of its own, which Ctrl-Z may stop
      if (screen::terminal_open_on(slave_, slave_, type) != screen::kTerminalOpened) _exit(3);
      screen::backend().present(every_colour(), 1, 2, true);
      for (;;) {
        if (screen::key_character(screen::backend().wait_key(-1)) == 'q') break;
      }
      screen::terminal_close();
      _exit(0);
    }
    return child;
  }
  int master_ = -1;
  int slave_ = -1;
};

TEST_F(TerminalModesTest, StartKeepsTheUsersAltModeAndSetsItsOwn) {
  const std::string start = open_answering("xterm-256color", kShapeAnswers);
  const std::size_t saved = start.find(kSaveAltMode);
  ASSERT_NE(saved, std::string::npos) << testing::PrintToString(start);
  EXPECT_NE(start.find(kSetAltMode, saved), std::string::npos) << "set after it was saved";
  EXPECT_TRUE(holds(start, kBlockCursor));
  const std::string end = close_terminal();
  EXPECT_TRUE(holds(end, kRestoreAltMode)) << testing::PrintToString(end);
  EXPECT_FALSE(holds(end, kSetAltMode));
  EXPECT_TRUE(holds(end, kUsersCursor));
}

// Each way out gives the mode back: the normal end, an ending signal, a fault, and Ctrl-Z,
// after which fg takes it again.
TEST_F(TerminalModesTest, EveryWayOutGivesTheAltModeBack) {
  const struct {
    const char* name;
    int signal;   // 0: the child ends by itself on q
  } cases[] = {{"normal end", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGABRT", SIGABRT}};
  for (const auto& c : cases) {
    const pid_t child = start_child("xterm-256color");
    ASSERT_GT(child, 0);
    const std::string start = read_until(kSetAltMode);
    ASSERT_TRUE(holds(start, kSetAltMode)) << c.name;
    drain(100);   // the paint: the child waits for keys once it is over
    if (c.signal == 0) {
      ASSERT_EQ(write(master_, "q", 1), 1);
    } else {
      kill(child, c.signal);
    }
    const std::string end = read_until(kRestoreAltMode);
    EXPECT_TRUE(holds(end, kRestoreAltMode)) << c.name << ": " << testing::PrintToString(end);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name;
    }
    drain();
  }
}

// Every signal whose default action ends the program gives the terminal back first: mode
// 1036, the cursor shown, the alternate screen left and the line modes (cooked) restored;
// the program then ends by that signal.
TEST_F(TerminalModesTest, EveryEndingSignalGivesTheTerminalBack) {
  const int signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGUSR1, SIGUSR2,      SIGALRM,      SIGPIPE,
                         SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (int number : signals) {
    SCOPED_TRACE(strsignal(number));
    const pid_t child = start_child("xterm-256color");
    ASSERT_GT(child, 0);
    ASSERT_TRUE(holds(read_until(kSetAltMode), kSetAltMode));
    drain(100);
    termios raw{};
    tcgetattr(slave_, &raw);
    ASSERT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "the program runs in raw mode";
    kill(child, number);
    const std::string end = read_until("\x1b[?1049l");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << "status " << status;
    EXPECT_TRUE(holds(end, kRestoreAltMode)) << testing::PrintToString(end);
    EXPECT_TRUE(holds(end, "\x1b[?25h")) << "the cursor shown: " << testing::PrintToString(end);
    EXPECT_TRUE(holds(end, "\x1b[?1049l")) << "the alternate screen left: " << testing::PrintToString(end);
    termios after{};
    tcgetattr(slave_, &after);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), ICANON | ECHO) << "cooked mode again";
    drain();
  }
}

volatile std::sig_atomic_t own_handler_calls = 0;
void own_handler(int) { own_handler_calls = own_handler_calls + 1; }

// A signal that something else in the process handles (a profiler's SIGPROF, a library's
// real-time signal) stays with it: the terminal does not take it over, and it ends nothing.
TEST_F(TerminalModesTest, SignalsHandledElsewhereStayWithTheirHandler) {
  for (int number : {SIGPROF, SIGRTMIN + 1}) {
    SCOPED_TRACE(strsignal(number));
    struct sigaction own {};
    own.sa_handler = own_handler;
    sigemptyset(&own.sa_mask);
    struct sigaction kept {};
    ASSERT_EQ(sigaction(number, &own, &kept), 0);
    own_handler_calls = 0;
    open_as("xterm-256color");
    std::raise(number);
    EXPECT_EQ(own_handler_calls, 1);
    EXPECT_EQ(screen::backend().wait_key(0), 0) << "still running";
    EXPECT_TRUE(screen::terminal_is_open());
    close_terminal();
    struct sigaction after {};
    sigaction(number, nullptr, &after);
    EXPECT_EQ(after.sa_handler, own_handler);
    sigaction(number, &kept, nullptr);
  }
}

// A signal the caller ignores (nohup's SIGHUP, a background job's) stays ignored, ending
// nothing; the handlers go in with every signal blocked, and none is left blocked.
TEST_F(TerminalModesTest, IgnoredSignalsStayIgnoredAndNoneIsLeftBlocked) {
  for (int number : {SIGHUP, SIGUSR1, SIGRTMIN + 2}) {
    SCOPED_TRACE(strsignal(number));
    sigset_t mask_before{};
    ASSERT_EQ(sigprocmask(SIG_SETMASK, nullptr, &mask_before), 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction kept {};
    ASSERT_EQ(sigaction(number, &ignore, &kept), 0);
    open_as("xterm-256color");
    struct sigaction during {};
    sigaction(number, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    sigset_t mask_open{};
    sigprocmask(SIG_SETMASK, nullptr, &mask_open);
    for (int other : {SIGINT, SIGTERM, SIGWINCH, SIGTSTP, number}) {
      EXPECT_EQ(sigismember(&mask_open, other), sigismember(&mask_before, other)) << strsignal(other);
    }
    std::raise(number);
    EXPECT_EQ(screen::backend().wait_key(0), 0) << "still running";
    EXPECT_TRUE(screen::terminal_is_open());
    close_terminal();
    struct sigaction after {};
    sigaction(number, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    sigaction(number, &kept, nullptr);
  }
}

TEST_F(TerminalModesTest, CtrlZGivesTheModeBackAndFgTakesItAgain) {
  const pid_t child = start_child("xterm-256color");
  ASSERT_GT(child, 0);
  read_until(kStartQueryEnd);
  ASSERT_EQ(write(master_, kShapeAnswers.data(), kShapeAnswers.size()), static_cast<ssize_t>(kShapeAnswers.size()));
  read_until(kSetAltMode);
  drain(100);
  kill(child, SIGTSTP);
  const std::string stopped = read_until(kRestoreAltMode);
  EXPECT_TRUE(holds(stopped, kRestoreAltMode)) << testing::PrintToString(stopped);
  EXPECT_TRUE(holds(stopped, kUsersCursor));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(WIFSTOPPED(status));
  kill(child, SIGCONT);
  const std::string continued = read_until(kSetAltMode);
  const std::size_t saved = continued.find(kSaveAltMode);
  EXPECT_NE(saved, std::string::npos) << testing::PrintToString(continued);
  EXPECT_NE(continued.find(kSetAltMode, saved == std::string::npos ? 0 : saved), std::string::npos);
  EXPECT_TRUE(holds(continued, kBlockCursor));
  // ncurses takes the screen back with the entry's palette reset (xterm's OSC 104), which
  // would wipe every colour the user set, though the program never changed one.
  const std::string repainted = continued + drain(100);
  EXPECT_FALSE(holds(repainted, kPaletteReset)) << testing::PrintToString(repainted);
  kill(child, SIGTERM);
  EXPECT_TRUE(holds(read_until(kRestoreAltMode), kRestoreAltMode));
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

// With direct colour the cursor has the VGA colour itself.
TEST_F(TerminalModesTest, DirectColourCursorIsTheVgaColour) {
  setenv("COLORTERM", "truecolor", 1);
  std::string bytes = open_as("xterm-256color");
  unsetenv("COLORTERM");
  bytes += present(every_colour(), 1, 1);
  EXPECT_TRUE(holds(bytes, "\x1b]12;rgb:aa/aa/aa\x07")) << testing::PrintToString(bytes.substr(0, 300));
}

// The cursor takes the colour of the text under it where the terminal can colour its cursor
// (terminfo Cs, or rxvt-unicode, known to take OSC 12), and is reset at the end; a terminal
// that cannot is sent nothing of the kind.
TEST_F(TerminalModesTest, CursorColourOnlyWhereTheTerminalTakesIt) {
  const struct {
    const char* type;
    bool colours_cursor;
  } cases[] = {{"xterm-256color", true}, {"rxvt-unicode-256color", true}, {"tmux-256color", true},
               {"screen-256color", false}, {"linux", false}, {"vt100", false}};
  for (const auto& c : cases) {
    std::string bytes = open_as(c.type);
    Grid grid = every_colour();
    bytes += present(grid, 1, 1);
    // Picking: the cursor on yellow text on blue; and a cell as dark as its background.
    grid[80] = 0x1E00 | 'M';
    grid[160] = 0x0000 | ' ';
    const std::string on_yellow = present(grid, 2, 1);
    const std::string on_black = present(grid, 3, 1);
    const std::string end = close_terminal();
    bytes += on_yellow + on_black + end;
    EXPECT_EQ(holds(bytes, kCursorColour), c.colours_cursor) << c.type << ": " << testing::PrintToString(bytes.substr(0, 300));
    if (c.colours_cursor) {
      EXPECT_TRUE(holds(bytes, "\x1b]12;rgb:a8/a8/a8\x07")) << c.type << ": light grey, as the 256-colour palette shows it";
      EXPECT_TRUE(holds(on_yellow, "\x1b]12;rgb:ff/ff/5f\x07")) << c.type << ": " << testing::PrintToString(on_yellow);
      EXPECT_TRUE(holds(on_black, "\x1b]12;rgb:a8/a8/a8\x07")) << c.type << ": black on black takes light grey";
      EXPECT_TRUE(holds(end, kCursorColourReset)) << c.type;
    } else {
      EXPECT_FALSE(holds(bytes, "\x1b]112")) << c.type;
    }
  }
}

// Where the terminal answers the cursor colour query, exactly that colour is set again on
// every way out, before the reset (which rxvt-unicode ignores); the answers never reach the
// keys.
TEST_F(TerminalModesTest, TheCursorColourFoundAtStartComesBack) {
  const std::string answer = "\x1b]12;rgb:1234/5678/9abc\x1b\\";
  const std::string attributes = "\x1b[?64;1;22c";
  for (const char* type : {"rxvt-unicode-256color", "xterm-256color"}) {
    SCOPED_TRACE(type);
    const std::string asked = answering(answer + attributes, [&] {
      EXPECT_EQ(screen::terminal_open_on(slave_, slave_, type), screen::kTerminalOpened);
    });
    EXPECT_TRUE(holds(asked, "\x1b]12;?\x07")) << testing::PrintToString(asked);
    EXPECT_LT(asked.find("\x1b]12;?\x07"), asked.find(kStartQueryEnd)) << "the device attributes asked last";
    Grid grid = every_colour();
    std::string bytes = present(grid, 1, 1);
    ASSERT_EQ(write(master_, "x", 1), 1);
    EXPECT_EQ(screen::key_character(screen::backend().wait_key(2000)), 'x') << "the answers are no keys";
    const std::string end = close_terminal();
    const std::size_t colour = end.find("\x1b]12;rgb:1234/5678/9abc\x07");
    ASSERT_NE(colour, std::string::npos) << testing::PrintToString(end);
    const std::size_t reset = end.find(kCursorColourReset);
    ASSERT_NE(reset, std::string::npos) << testing::PrintToString(end);
    EXPECT_LT(colour, reset) << "the colour first, then the reset that most terminals honour";
    drain();
  }
  // The same from a signal's way out and from Ctrl-Z, whose bytes are made ready at start.
  for (int number : {SIGTSTP, SIGTERM}) {
    SCOPED_TRACE(strsignal(number));
    pid_t child = -1;
    answering(answer + attributes, [&] {
      child = start_child("rxvt-unicode-256color");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));   // started and painted
    });
    ASSERT_GT(child, 0);
    kill(child, number);
    const std::string end = read_until(kCursorColourReset);
    EXPECT_TRUE(holds(end, "\x1b]12;rgb:1234/5678/9abc\x07")) << testing::PrintToString(end);
    if (number == SIGTSTP) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
      kill(child, SIGCONT);
      drain(100);
      kill(child, SIGTERM);
      EXPECT_TRUE(holds(read_until(kCursorColourReset), "\x1b]12;rgb:1234/5678/9abc\x07")) << "after fg";
    }
    waitpid(child, nullptr, 0);
    drain();
  }
}

// rxvt-unicode answers no colour query and ignores the reset; its cursor is drawn in its
// foreground colour, whose palette number it tells in COLORFGBG: that number is set again.
// An answer, where one comes, wins; other terminals are not given it.
TEST_F(TerminalModesTest, RxvtGetsItsForegroundCursorBack) {
  const struct {
    const char* type;
    const char* colorfgbg;
    std::string answers;
    const char* expected;   // nullptr: nothing of the kind
  } cases[] = {{"rxvt-unicode-256color", "0;default;15", "\x1b[?1;2c", "\x1b]12;0\x07"},
               {"rxvt-unicode-256color", "15;default;0", "\x1b[?1;2c", "\x1b]12;15\x07"},
               {"rxvt-unicode-256color", "15;0", "", "\x1b]12;15\x07"},
               {"rxvt-unicode-256color", "default;default", "\x1b[?1;2c", nullptr},
               {"rxvt-unicode-256color", "99;0", "\x1b[?1;2c", nullptr},
               {"rxvt-unicode-256color", "0;default;15", "\x1b]12;rgb:0000/ffff/0000\x07\x1b[?1;2c",
                "\x1b]12;rgb:0000/ffff/0000\x07"},
               {"xterm-256color", "0;default;15", "\x1b[?1;2c", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " COLORFGBG=" + c.colorfgbg);
    setenv("COLORFGBG", c.colorfgbg, 1);
    answering(c.answers, [&] { EXPECT_EQ(screen::terminal_open_on(slave_, slave_, c.type), screen::kTerminalOpened); });
    present(every_colour(), 1, 1);
    const std::string end = close_terminal();
    if (c.expected != nullptr) {
      const std::size_t colour = end.find(c.expected);
      EXPECT_NE(colour, std::string::npos) << testing::PrintToString(end);
      EXPECT_LT(colour, end.find(kCursorColourReset)) << "the colour before the reset";
    } else {
      EXPECT_FALSE(holds(end, "\x1b]12;")) << testing::PrintToString(end);
    }
  }
  unsetenv("COLORFGBG");
}

// The first picture does not wait for the answers (the Escape wait, 100 ms, is far off);
// an answer that comes later, among the keys, is no key and is the colour set again.
TEST_F(TerminalModesTest, ACursorColourQueryNobodyAnswersCostsTheStartNothing) {
  const auto start = std::chrono::steady_clock::now();
  const std::string opening = open_as("rxvt-unicode-256color");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(holds(opening, "\x1b]12;?")) << testing::PrintToString(opening);
  EXPECT_LT(took, std::chrono::milliseconds(80)) << "the start waited for an answer";
  // The answer comes late, while the user types: it is swallowed, the keys come through.
  const std::string late = "a\x1b]12;rgb:ffff/0000/0000\x07" "b\x1b[?62c" "c";
  ASSERT_EQ(write(master_, late.data(), late.size()), static_cast<ssize_t>(late.size()));
  for (char expected : {'a', 'b', 'c'}) {
    EXPECT_EQ(screen::key_character(screen::backend().wait_key(2000)), expected);
  }
  const std::string end = close_terminal();
  EXPECT_TRUE(holds(end, "\x1b]12;rgb:ffff/0000/0000\x07")) << testing::PrintToString(end);
  // A terminal that cannot colour its cursor is not asked.
  EXPECT_FALSE(holds(open_as("linux"), "\x1b]12;?"));
}

// The colours come from the standard 256-colour palette or the sixteen the terminal has; no
// slot is ever set, and none reset at the end (xterm's reset wipes every colour the user set).
TEST_F(TerminalModesTest, ThePaletteIsNeverRedefinedNorReset) {
  const struct {
    const char* type;
    const char* colorterm;   // nullptr: unset
    const char* blue_text;   // how DOS blue (1) on black is asked for
  } cases[] = {{"xterm-256color", nullptr, "38;5;19"},
               {"rxvt-unicode-256color", nullptr, "38;5;19"},
               {"xterm-direct", nullptr, "38:2::0:0:170"},
               // 24-bit colour claimed: drawn through the family's direct-colour entry.
               {"xterm-256color", "truecolor", "38:2::0:0:170"},
               {"vte-256color", "24bit", "38;2;0;0;170"},
               {"tmux-256color", "truecolor", "38:2::0:0:170"},
               // No direct-colour entry for the family, or a claim not understood.
               {"screen-256color", "truecolor", "38;5;19"},
               {"xterm-256color", "yes", "38;5;19"},
               {"xterm-16color", nullptr, "34m"},
               {"linux", nullptr, "34"}};
  for (const auto& c : cases) {
    if (c.colorterm != nullptr) {
      setenv("COLORTERM", c.colorterm, 1);
    } else {
      unsetenv("COLORTERM");
    }
    std::string bytes = open_as(c.type);
    Grid grid = every_colour();
    grid[0] = 0x0100 | 'b';
    bytes += present(grid, 1, 1);
    bytes += close_terminal();
    EXPECT_FALSE(holds(bytes, kPaletteSlot)) << c.type << ": " << testing::PrintToString(bytes.substr(0, 300));
    EXPECT_FALSE(holds(bytes, kPaletteReset)) << c.type;
    EXPECT_FALSE(holds(bytes, "\x1b]P")) << c.type << ": the Linux console's palette";
    EXPECT_FALSE(holds(bytes, "\x1b]R")) << c.type;
    EXPECT_TRUE(holds(bytes, c.blue_text)) << c.type << " " << (c.colorterm != nullptr ? c.colorterm : "")
                                           << ": " << testing::PrintToString(bytes.substr(0, 200));
  }
  unsetenv("COLORTERM");
}

// The cursor is steady while the program runs: a steady block where terminfo can set the
// shape, and never a sequence that turns blinking on (xterm's mode 12, screen's and tmux's
// "very visible" cursor, the blinking DECSCUSR shapes), not even when a menu hid it and it
// comes back. The Linux console keeps its block "very visible" cursor, which does not blink.
TEST_F(TerminalModesTest, TheCursorIsASteadyBlock) {
  const struct {
    const char* type;
    const char* shape;   // nullptr: terminfo sets no shape
  } cases[] = {{"xterm-256color", kBlockCursor}, {"vte-256color", kBlockCursor},
               {"tmux-256color", kBlockCursor},  {"st-256color", kBlockCursor},
               {"screen-256color", nullptr},     {"rxvt-unicode-256color", nullptr},
               {"linux", nullptr}};
  const char* const blinking[] = {"\x1b[?12h", "\x1b[?12;25h", "\x1b[34l", "\x1b[0 q",
                                  "\x1b[1 q",  "\x1b[3 q",     "\x1b[5 q"};
  for (const auto& c : cases) {
    std::string bytes = open_answering(c.type, kShapeAnswers);
    Grid grid = every_colour();
    bytes += present(grid, 1, 1);
    grid[0] = 0x0700 | 'm';
    bytes += capture([&] { screen::backend().present(grid, 1, 1, false); });   // a menu is up
    grid[0] = 0x0700 | 'q';
    bytes += present(grid, 1, 2);
    close_terminal();
    if (c.shape != nullptr) {
      EXPECT_TRUE(holds(bytes, c.shape)) << c.type << ": " << testing::PrintToString(bytes.substr(0, 200));
    }
    for (const char* blink : blinking) {
      EXPECT_FALSE(holds(bytes, blink)) << c.type << " turns blinking on with " << testing::PrintToString(std::string(blink));
    }
    EXPECT_TRUE(holds(bytes, "\x1b[?25h")) << c.type << ": the cursor is shown";
    if (std::string(c.type) == "linux") {
      EXPECT_TRUE(holds(bytes, "\x1b[?8c")) << "the console's block cursor";
    }
  }
}

// The cursor's shape and blinking are asked for where terminfo can set the shape (DECRQSS
// for DECSCUSR, DECRQM for mode 12); exactly what the terminal told is set back at the end,
// after everything else given back (whose normal-cursor string turns mode 12 off). Where the
// terminal tells no shape (GNOME Terminal's VTE, tmux), the shape is left alone: neither the
// program's block nor the entry's reset is sent. The answers never reach the keys.
TEST_F(TerminalModesTest, TheCursorShapeFoundAtStartComesBack) {
  const std::string attributes = "\x1b[?64;1c";
  const struct {
    const char* name;
    const char* type;
    std::string answers;
    const char* back;   // what ends the give back; nullptr: no shape sent at all
  } cases[] = {
      {"blinking underline, blinking on", "xterm-256color", kShapeAnswers, kUsersCursor},
      {"steady bar, blinking off", "xterm-256color", std::string("\x1bP1$r6 q\x1b\\\x1b[?12;2$y") + attributes,
       "\x1b[6 q\x1b[?12l"},
      {"default shape, blinking not told", "kitty", std::string("\x1bP1$r0 q\x1b\\\x1b[?12;0$y") + attributes, "\x1b[0 q"},
      {"blinking mode permanently set is left alone", "xterm-256color",
       std::string("\x1bP1$r1 q\x1b\\\x1b[?12;3$y") + attributes, "\x1b[1 q"},
      {"shape not known to the terminal", "xterm-256color", std::string("\x1bP0$r\x1b\\") + attributes, nullptr},
      {"no answer but the attributes, as VTE", "vte-256color", attributes, nullptr},
      {"a shape past DECSCUSR's", "xterm-256color", std::string("\x1bP1$r9 q\x1b\\") + attributes, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string start = open_answering(c.type, c.answers);
    EXPECT_TRUE(holds(start, kShapeQuery)) << testing::PrintToString(start);
    EXPECT_TRUE(holds(start, "\x1b[?12$p"));
    present(every_colour(), 1, 2);
    ASSERT_EQ(write(master_, "x", 1), 1);
    EXPECT_EQ(screen::key_character(screen::backend().wait_key(2000)), 'x') << "the answers are no keys";
    const std::string end = close_terminal();
    if (c.back != nullptr) {
      EXPECT_TRUE(holds(start, kBlockCursor)) << "the program's block, once the shape is known";
      const std::size_t back = end.rfind(c.back);
      ASSERT_NE(back, std::string::npos) << testing::PrintToString(end);
      EXPECT_EQ(end.find("\x1b[?12l", back + std::strlen(c.back)), std::string::npos)
          << "nothing turns blinking off after it: " << testing::PrintToString(end);
      EXPECT_EQ(end.find(" q", back + std::strlen(c.back)), std::string::npos) << testing::PrintToString(end);
    } else {
      EXPECT_FALSE(holds(start + end, kBlockCursor)) << testing::PrintToString(start + end);
      EXPECT_EQ((start + end).find(" q", start.find(kShapeQuery) + std::strlen(kShapeQuery)), std::string::npos)
          << "no shape set or reset: " << testing::PrintToString(end);
    }
    drain();
  }
  // A terminal whose entry cannot set the shape is not asked about it.
  EXPECT_FALSE(holds(open_as("linux"), kShapeQuery));
  close_terminal();
  EXPECT_FALSE(holds(open_as("screen-256color"), kShapeQuery));
}

// The same from a signal's way out, whose bytes are made ready at start.
TEST_F(TerminalModesTest, AnEndingSignalSetsTheFoundShapeBack) {
  const pid_t child = start_child("xterm-256color");
  ASSERT_GT(child, 0);
  read_until(kStartQueryEnd);
  ASSERT_EQ(write(master_, kShapeAnswers.data(), kShapeAnswers.size()), static_cast<ssize_t>(kShapeAnswers.size()));
  read_until(kSetAltMode);
  drain(100);
  kill(child, SIGTERM);
  const std::string end = read_until(kUsersCursor);
  EXPECT_TRUE(holds(end, kUsersCursor)) << testing::PrintToString(end);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

// A bright foreground (8 to 15) is drawn bold in every palette, so that marked words (15 by
// default) stand out from light grey text; other colours are not bold.
TEST_F(TerminalModesTest, BrightForegroundsAreBold) {
  const struct {
    const char* type;
    const char* colorterm;
  } cases[] = {{"xterm-256color", nullptr}, {"xterm-256color", "truecolor"}, {"xterm-16color", nullptr},
               {"xterm", nullptr}, {"linux", nullptr}};
  for (const auto& c : cases) {
    if (c.colorterm != nullptr) {
      setenv("COLORTERM", c.colorterm, 1);
    } else {
      unsetenv("COLORTERM");
    }
    std::string bytes = open_as(c.type);
    Grid grid{};
    grid.fill(0x0720);
    const char* text = "plain WORD text";
    for (int i = 0; text[i] != '\0'; ++i) grid[80 * 3 + i] = static_cast<Cell>((i >= 6 && i < 10 ? 0x0F00 : 0x0700) | text[i]);
    bytes += present(grid, 1, 1);
    close_terminal();
    const std::size_t word = bytes.find("WORD");
    ASSERT_NE(word, std::string::npos) << c.type << ": " << testing::PrintToString(bytes);
    const std::size_t escape_before = bytes.rfind('\x1b', word);
    const std::string look = bytes.substr(escape_before > 40 ? escape_before - 40 : 0, word - (escape_before > 40 ? escape_before - 40 : 0));
    EXPECT_TRUE(holds(look, "\x1b[1m") || holds(look, ";1m") || holds(look, "[1;")) << c.type << " " << (c.colorterm ? c.colorterm : "")
                                                                                  << ": " << testing::PrintToString(look);
    const std::size_t after = bytes.find("text", word);
    ASSERT_NE(after, std::string::npos);
    const std::string between = bytes.substr(word + 4, after - word - 4);
    EXPECT_TRUE(holds(between, "\x1b[0m") || holds(between, "\x1b(B\x1b[m") || holds(between, "\x1b[m") || holds(between, "22m") ||
                holds(between, "\x1b[22;"))
        << c.type << ": bold ends after the word: " << testing::PrintToString(between);
  }
  unsetenv("COLORTERM");
}

// Where terminfo names no cursor shape (Ss, Se), none is sent; a terminal that does not
// speak CSI sequences is not sent mode 1036.
TEST_F(TerminalModesTest, OnlyWhatTheTerminalTypeOffers) {
  std::string bytes = open_as("rxvt-unicode-256color");
  bytes += close_terminal();
  EXPECT_FALSE(holds(bytes, " q")) << testing::PrintToString(bytes);
  EXPECT_TRUE(holds(bytes, kSetAltMode));
  bytes = open_as("vt52");
  bytes += close_terminal();
  EXPECT_FALSE(holds(bytes, "1036")) << testing::PrintToString(bytes);
}

}  // namespace
