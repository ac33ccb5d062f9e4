// The text screen layer on the headless backend, in both output modes.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "screen/text_service.h"
#include "shell/settings.h"
#include "tests/test_support.h"

namespace {

using screen::Cell;
using screen::Grid;
using screen::KeyCode;

enum class Mode { kRam, kBios };

std::string mode_name(const testing::TestParamInfo<Mode>& info) {
  return info.param == Mode::kRam ? "ram" : "bios";
}

Cell cell(int row, int column) { return screen::video_buffer[(row - 1) * 80 + (column - 1)]; }
int char_at(int row, int column) { return cell(row, column) & 0xFF; }
int attr_at(int row, int column) { return cell(row, column) >> 8; }

// A screen where every Cell differs from its neighbours, so a misplaced copy shows.
void fill_pattern() {
  for (int i = 0; i < 80 * 25; ++i) {
    screen::video_buffer[i] = static_cast<Cell>(((i * 7 + 1) & 0xFF) << 8 | (33 + i % 90));
  }
}

class ScreenTest : public testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    screen_.open(GetParam() == Mode::kBios);
    screen::color_display = 1;
  }
  void TearDown() override { screen_.close(); }
  bool bios() const { return GetParam() == Mode::kBios; }

  test_support::HeadlessScreen screen_;
  screen::HeadlessBackend& backend_ = screen_.backend;
};

INSTANTIATE_TEST_SUITE_P(BothModes, ScreenTest, testing::Values(Mode::kRam, Mode::kBios), mode_name);

TEST_P(ScreenTest, WriteTextPutsAttributeAndLeavesPositionAfterText) {
  struct Case {
    int foreground;
    std::int32_t background;
    int attribute;
  };
  const Case cases[] = {{14, 1, 0x1E}, {7, 7, 0x77}, {7, 0, 0x07}, {15, 4, 0x4F},
                        {3, 0x12345671, 0x13}};   // only the low bits of a wide background count
  for (const Case& c : cases) {
    screen::reset_text_service();
    screen::set_text_color(2);
    screen::set_background_color(5);
    screen::write_text("Hello", 5, 10, c.foreground, c.background);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(char_at(5, 10 + i), "Hello"[i]);
      EXPECT_EQ(attr_at(5, 10 + i), c.attribute) << "fg " << c.foreground << " bg " << c.background;
    }
    EXPECT_EQ(cell(5, 9), 0x0720);
    EXPECT_EQ(cell(5, 15), 0x0720);
    EXPECT_EQ(screen::text_row(), 5);
    EXPECT_EQ(screen::text_column(), 15);
    EXPECT_EQ(screen::get_text_color(), 2);
    EXPECT_EQ(screen::get_background_color(), 5);
  }
}

TEST_P(ScreenTest, WriteTextOfEmptyStringOnlyMovesThePosition) {
  const Grid before = screen::video_buffer;
  screen::write_text("", 7, 33, 14, 1);
  EXPECT_EQ(screen::video_buffer, before);
  EXPECT_EQ(screen::text_row(), 7);
  EXPECT_EQ(screen::text_column(), 33);
}

TEST_P(ScreenTest, WriteTextKeepsCodePage437Bytes) {
  const char text[] = {static_cast<char>(0xFB), static_cast<char>(0xCD), static_cast<char>(0x80), 0};
  screen::write_text(text, 2, 1, 7, 0);
  EXPECT_EQ(char_at(2, 1), 0xFB);
  EXPECT_EQ(char_at(2, 2), 0xCD);
  EXPECT_EQ(char_at(2, 3), 0x80);
}

TEST_P(ScreenTest, WriteAttrTextUsesRawAttributeAndKeepsServiceColours) {
  screen::set_text_color(11);
  screen::set_background_color(2);
  screen::write_attr_text(12, 70, "Menu", 0x70);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(char_at(12, 70 + i), "Menu"[i]);
    EXPECT_EQ(attr_at(12, 70 + i), 0x70);
  }
  EXPECT_EQ(screen::get_text_color(), 11);
  EXPECT_EQ(screen::get_background_color(), 2);
}

TEST_P(ScreenTest, TextRunningOffTheLastRowIsDropped) {
  screen::write_text("abcdef", 25, 78, 7, 0);
  EXPECT_EQ(char_at(25, 78), 'a');
  EXPECT_EQ(char_at(25, 80), 'c');
  screen::write_attr_text(25, 80, "xyz", 0x1F);
  EXPECT_EQ(char_at(25, 80), 'x');
  screen::set_text_position(26, 1);
  screen::output_text("beyond");
  screen::write_cell_at_cursor('q', 7);
  EXPECT_EQ(screen::read_cell_at_cursor(), 0x0720);
}

TEST_P(ScreenTest, SaveAreaBlanksTheRectangleAndRestoreGivesItBack) {
  fill_pattern();
  const Grid before = screen::video_buffer;
  std::array<std::uint8_t, 450 * 2> buffer{};
  // rows 4..8, columns 20..31
  screen::save_area(4, 9, 20, 32, buffer);
  const int blank_attribute = bios() ? 7 : 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool inside = row >= 4 && row <= 8 && column >= 20 && column <= 31;
      if (inside) {
        ASSERT_EQ(cell(row, column), blank_attribute << 8 | ' ') << row << "," << column;
      } else {
        ASSERT_EQ(cell(row, column), before[(row - 1) * 80 + column - 1]) << row << "," << column;
      }
    }
  }
  // Column by column, character byte first.
  const auto saved = [&](int row, int column) { return before[(row - 1) * 80 + column - 1]; };
  EXPECT_EQ(buffer[0], saved(4, 20) & 0xFF);
  EXPECT_EQ(buffer[1], saved(4, 20) >> 8);
  EXPECT_EQ(buffer[2], saved(5, 20) & 0xFF);
  EXPECT_EQ(buffer[10], saved(4, 21) & 0xFF);
  EXPECT_EQ(buffer[11], saved(4, 21) >> 8);
  screen::restore_area(4, 9, 20, 32, buffer);
  EXPECT_EQ(screen::video_buffer, before);
}

TEST_P(ScreenTest, RectanglesOffScreenOrTooLargeAreLeftAlone) {
  fill_pattern();
  const Grid before = screen::video_buffer;
  struct Rect {
    int first_row, end_row, first_column, end_column;
  };
  // message_save_buffer holds 110 Cells.
  const Rect refused[] = {
      {1, 4, 1, 38},    // 3 x 37 = 111 Cells
      {0, 2, 1, 2},     // row 0
      {25, 27, 1, 2},   // row 26
      {1, 2, 80, 82},   // column 81
      {-3, 2, 1, 2},
  };
  for (const Rect& r : refused) {
    screen::message_save_buffer.fill(0xAA);
    screen::save_area(r.first_row, r.end_row, r.first_column, r.end_column,
                      screen::message_save_buffer);
    EXPECT_EQ(screen::video_buffer, before) << r.first_row << " " << r.end_row;
    for (std::uint8_t byte : screen::message_save_buffer) ASSERT_EQ(byte, 0xAA);
    screen::restore_area(r.first_row, r.end_row, r.first_column, r.end_column,
                         screen::message_save_buffer);
    EXPECT_EQ(screen::video_buffer, before);
  }
  // Exactly 110 Cells fit, and the bottom-right corner of the screen is reachable.
  screen::save_area(15, 26, 71, 81, screen::message_save_buffer);
  EXPECT_EQ(cell(25, 80), (bios() ? 7 : 0) << 8 | ' ');
  screen::restore_area(15, 26, 71, 81, screen::message_save_buffer);
  EXPECT_EQ(screen::video_buffer, before);
}

// The expected frame character at (row, column) for the box 3,53 .. 5,78, or 0 inside/outside.
int frame_char(int row, int column) {
  const bool top = row == 3, bottom = row == 5, left = column == 53, right = column == 78;
  if (top && left) return 213;
  if (top && right) return 184;
  if (bottom && left) return 212;
  if (bottom && right) return 190;
  if ((top || bottom) && column > 53 && column < 78) return 205;
  if ((left || right) && row == 4) return 179;
  return 0;
}

TEST_P(ScreenTest, DrawBoxPutsTheFrameOnTheBorderOnly) {
  fill_pattern();
  const Grid before = screen::video_buffer;
  screen::draw_box(3, 53, 5, 78);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const int expected = frame_char(row, column);
      if (expected != 0) {
        ASSERT_EQ(cell(row, column), 0x0700 | expected) << row << "," << column;
      } else {
        ASSERT_EQ(cell(row, column), before[(row - 1) * 80 + column - 1]) << row << "," << column;
      }
    }
  }
}

TEST_P(ScreenTest, ShowMessageTakesAnyKeyAndRestoresTheScreen) {
  const KeyCode keys[] = {'a' | 0x1E00, screen::kKeyEnter, screen::kKeyEscape,
                          screen::extended_key(0x2D) /* Alt-X */, screen::extended_key(screen::kScanUp),
                          screen::extended_key(screen::kScanF1)};
  for (KeyCode key : keys) {
    screen::HeadlessBackend script;
    screen::set_backend(&script);
    screen::reset_keyboard();
    fill_pattern();
    const Grid before = screen::video_buffer;
    script.push_key(key);
    script.push_key('z' | 0x2C00);
    script.snapshot_before_key(0);
    screen::show_message("File error");
    EXPECT_EQ(screen::video_buffer, before) << std::hex << key;
    EXPECT_EQ(script.bells(), 1);
    EXPECT_EQ(script.keys_taken(), 1u);
    // What the user saw while the message waited.
    const Grid& seen = script.snapshot();
    const auto seen_char = [&](int row, int column) { return seen[(row - 1) * 80 + column - 1] & 0xFF; };
    for (int column = 53; column <= 78; ++column) {
      for (int row = 3; row <= 5; ++row) {
        const int expected = frame_char(row, column);
        if (expected != 0) {
          ASSERT_EQ(seen_char(row, column), expected);
        }
      }
    }
    EXPECT_EQ(std::string(1, static_cast<char>(seen_char(4, 54))), " ");
    std::string text;
    for (int column = 55; column < 65; ++column) text += static_cast<char>(seen_char(4, column));
    EXPECT_EQ(text, "File error");
    // The key went to the message, the next one reaches the caller.
    EXPECT_EQ(screen::read_key(), 'z' | 0x2C00);
  }
}

TEST_P(ScreenTest, ShowMessageKeepsLongTextInsideTheFrame) {
  backend_.push_key(screen::kKeyEnter);
  backend_.snapshot_before_key(0);
  screen::show_message("A message far longer than the box allows");
  const Grid& seen = backend_.snapshot();
  EXPECT_EQ(seen[(4 - 1) * 80 + 78 - 1] & 0xFF, 179);
  EXPECT_EQ(seen[(4 - 1) * 80 + 77 - 1] & 0xFF, 'h');   // the 23rd character
}

TEST_P(ScreenTest, ShowMessageWorksWhileADialogHoldsItsBuffer) {
  fill_pattern();
  const Grid before = screen::video_buffer;
  screen::save_area(3, 13, 10, 40, screen::dialog_save_buffer);
  screen::draw_box(3, 10, 12, 39);
  const Grid with_dialog = screen::video_buffer;
  backend_.push_key(screen::kKeyEscape);
  screen::show_message("File already exists");
  EXPECT_EQ(screen::video_buffer, with_dialog);
  screen::restore_area(3, 13, 10, 40, screen::dialog_save_buffer);
  EXPECT_EQ(screen::video_buffer, before);
}

TEST(DisplayTest, VideoModeSetsColourFlagAndBlockCursor) {
  struct Case {
    int mode;
    int color_display;
    int block_end_line;
  };
  const Case cases[] = {{7, 0, 14}, {3, 1, 7}, {2, 1, 7}};
  for (const Case& c : cases) {
    screen::HeadlessBackend display(c.mode);
    screen::set_backend(&display);
    screen::reset_text_service();
    screen::detect_display();
    EXPECT_EQ(screen::color_display, c.color_display) << "mode " << c.mode;
    screen::save_cursor_shape();
    screen::set_cursor_visible(true);
    std::uint8_t start = 99, end = 99;
    screen::get_cursor_shape(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, c.block_end_line);
    EXPECT_TRUE(screen::cursor_shown());
    screen::set_cursor_visible(false);
    screen::get_cursor_shape(start, end);
    EXPECT_EQ(start & 0x20, 0x20);
    EXPECT_FALSE(screen::cursor_shown());
    screen::show_screen();
    EXPECT_FALSE(display.cursor_visible());
    screen::restore_cursor_shape();
    screen::get_cursor_shape(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 7);
    screen::set_backend(nullptr);
  }
  screen::color_display = 1;
}

// UTF-8 text into the grid: ASCII as Cells of its own, other characters through the side
// table, what cannot stand there as "?", at most the width given.
TEST(WideTextTest, WritesUtf8ThroughTheSideTable) {
  test_support::HeadlessScreen headless;
  headless.open(false);
  struct Case {
    const char* text;
    int width;
    const char16_t* shown;   // per Cell: the character a terminal shows
    int written;
  };
  const Case cases[] = {
      {"ἀγαπάω", 14, u"ἀγαπάω", 6},
      {"φιλέω", 3, u"φιλ", 3},                 // cut at the width
      {"ab Ἰη", 10, u"ab Ἰη", 5},
      {"a\xff\xce", 10, u"a??", 3},          // no UTF-8: one "?" a byte
      {"\xf0\x9f\x99\x82x", 10, u"?x", 2},  // past the side table's characters
      {"\xc0\xafz", 10, u"??z", 3},          // an overlong form
      {"", 10, u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    screen::reset_text_service();
    const int written = screen::write_wide_text(c.text, 3, 5, c.width, 14, 1);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(screen::text_column(), 5 + c.written);
    const std::u16string want = c.shown;
    for (std::size_t k = 0; k < want.size(); ++k) {
      const int index = 2 * 80 + 4 + static_cast<int>(k);
      const Cell cell = screen::video_buffer[index];
      EXPECT_EQ(cell >> 8, 0x1E) << k;
      const char16_t wide = screen::video_buffer.wide_at(index);
      EXPECT_EQ(wide != 0 ? wide : static_cast<char16_t>(cell & 0xFF), want[k]) << k;
    }
    EXPECT_EQ(screen::video_buffer[2 * 80 + 4 + static_cast<int>(want.size())], 0x0720);
  }
  // Grids compare as the terminal shows them: a side-table entry under a Cell of its own
  // character counts for nothing.
  screen::reset_text_service();
  Grid a = screen::video_buffer;
  Grid b = screen::video_buffer;
  b.wide[7] = u'ω';
  EXPECT_TRUE(a == b);
  b[7] = screen::kWideStandIn;
  a[7] = screen::kWideStandIn;
  EXPECT_FALSE(a == b);
  headless.close();
}

TEST(TextServiceTest, ClearScreenUsesCurrentColoursAndHomesTheCursor) {
  screen::reset_text_service();
  screen::set_text_color(14);
  screen::set_background_color(1);
  screen::set_text_position(10, 10);
  screen::clear_screen();
  for (Cell c : screen::video_buffer) ASSERT_EQ(c, 0x1E20);
  EXPECT_EQ(screen::text_row(), 1);
  EXPECT_EQ(screen::text_column(), 1);
  screen::output_text("ok");
  EXPECT_EQ(screen::video_buffer[0], 0x1E00 | 'o');
  EXPECT_EQ(screen::text_column(), 3);
}

// What runs past the row's end is cut there: a picture cut by a narrow window must not
// spill onto the next row.
TEST(TextServiceTest, OutputTextStopsAtTheRowsEnd) {
  screen::reset_text_service();
  screen::set_text_position(3, 79);
  screen::output_text("abc");
  EXPECT_EQ(screen::video_buffer[2 * 80 + 78] & 0xFF, 'a');
  EXPECT_EQ(screen::video_buffer[2 * 80 + 79] & 0xFF, 'b');
  EXPECT_EQ(screen::video_buffer[3 * 80 + 0] & 0xFF, ' ');
  EXPECT_EQ(screen::text_column(), 82) << "the position moves on all the same";
  EXPECT_EQ(screen::cell_index(3, 81), -1);
  EXPECT_EQ(screen::cell_index(4, 0), -1);
}

class KeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    screen::set_backend(&backend_);
    screen::reset_keyboard();
    screen::reset_text_service();
  }
  void TearDown() override { screen::set_backend(nullptr); }
  screen::HeadlessBackend backend_;
};

TEST_F(KeyboardTest, KeyReadyShowsTheScreenAndKeepsTheKeyForReadKey) {
  backend_.push_key(screen::kKeyEnter);
  backend_.push_key(screen::kKeyEscape);
  screen::write_text("shown", 2, 3, 7, 0);
  EXPECT_EQ(screen::key_ready(), screen::kKeyEnter);
  EXPECT_EQ(backend_.shown()[80 + 2] & 0xFF, 's');
  EXPECT_EQ(backend_.cursor_row(), 2);
  EXPECT_EQ(backend_.cursor_column(), 8);
  EXPECT_EQ(screen::key_ready(), screen::kKeyEnter);   // still waiting, not taken
  EXPECT_EQ(screen::read_key(), screen::kKeyEnter);
  EXPECT_EQ(screen::read_key(), screen::kKeyEscape);
  EXPECT_EQ(backend_.keys_left(), 0u);
}

TEST_F(KeyboardTest, ConsoleCharactersSplitExtendedKeys) {
  backend_.push_text("y");
  backend_.push_key(screen::extended_key(screen::kScanPageDown));
  backend_.push_key(screen::kKeyEnter);
  EXPECT_EQ(screen::read_console_char(), 'y');
  EXPECT_EQ(screen::read_console_char(), 0);
  EXPECT_EQ(screen::read_console_char(), screen::kScanPageDown);
  EXPECT_EQ(screen::read_console_char(), 13);
}

TEST_F(KeyboardTest, PushTextGivesUsKeyboardScanCodes) {
  backend_.push_text("aZ1 >\r");
  const KeyCode expected[] = {0x1E61, 0x2C5A, 0x0231, 0x3920, 0x343E, screen::kKeyEnter};
  for (KeyCode key : expected) EXPECT_EQ(screen::read_key(), key);
}

TEST(HeadlessTest, EmptyScriptAnswersTimedWaitsAndAbortsWhenStarved) {
  screen::HeadlessBackend script;
  EXPECT_EQ(script.wait_key(0), 0);
  EXPECT_EQ(script.wait_key(100), 0);
  EXPECT_DEATH(
      {
        screen::set_backend(&script);
        screen::reset_keyboard();
        while (screen::key_ready() == 0) {
        }
      },
      "missing keys");
}


// --- the terminal backend on a pseudo-terminal: what reaches the terminal, what keys come back

namespace terminal_tests {

class TerminalBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    tcgetattr(slave_, &modes_before_);
    setenv("LC_ALL", "C.UTF-8", 1);   // the glyphs are checked as UTF-8, whatever the caller's locale
    unsetenv("COLORTERM");
    ASSERT_EQ(screen::terminal_open_on(slave_, slave_, "xterm-256color"), screen::kTerminalOpened);
    drain();
  }
  void TearDown() override {
    screen::terminal_close();
    close(master_);
    close(slave_);
  }
  // Everything the backend has written, once it has stopped writing for a moment.
  std::string drain() {
    std::string bytes;
    std::array<char, 4096> chunk{};
    pollfd watched{master_, POLLIN, 0};
    while (poll(&watched, 1, 50) > 0) {
      const ssize_t got = read(master_, chunk.data(), chunk.size());
      if (got <= 0) break;
      bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return bytes;
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
    std::raise(SIGWINCH);   // the kernel tells only the terminal's own foreground group
  }
  int master_ = -1;
  int slave_ = -1;
  termios modes_before_{};
};

TEST_F(TerminalBackendTest, KeysArriveAsPcKeyCodes) {
  screen::Backend& terminal = screen::backend();
  struct Case {
    std::string bytes;
    std::vector<KeyCode> keys;
  };
  const Case cases[] = {
      {"\x1b[A", {screen::extended_key(screen::kScanUp)}},
      {"\x1bOB", {screen::extended_key(screen::kScanDown)}},
      {"\x1b[6~", {screen::extended_key(screen::kScanPageDown)}},
      {"\x1b" "e", {screen::extended_key(0x12)}},
      {"ab\r", {0x1E61, 0x3062, screen::kKeyEnter}},
      {"\x7f\x08", {screen::kKeyBackspace, screen::kKeyBackspace}},
      {"\xc3\xa9", {screen::extended_key(0x17)}},   // xterm's Alt-i, passed on by tmux
      {"\xc3\xa0", {0x0085}},
      {"\x1b", {screen::kKeyEscape}},   // alone: Esc after the short wait
      {"\x13q", {0x1F13, 0x1071}},      // Ctrl-S is a key, not a stop of the output
  };
  for (const Case& c : cases) {
    type(c.bytes);
    for (KeyCode expected : c.keys) {
      EXPECT_EQ(terminal.wait_key(2000), expected) << testing::PrintToString(c.bytes);
    }
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(terminal.wait_key(60), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
}

// xterm's eightBitInput Alt-R, passed on as UTF-8 by tmux: Alt-R on the query line, the
// character typed while a dialog's text field waits.
TEST_F(TerminalBackendTest, EighthBitLettersFollowTheTextField) {
  screen::Backend& terminal = screen::backend();
  type("\xc3\xb2");
  EXPECT_EQ(terminal.wait_key(2000), screen::extended_key(0x13));
  screen::set_text_entry(true);
  type("\xc3\xb2");
  EXPECT_EQ(terminal.wait_key(2000), 0x0095);
  screen::set_text_entry(false);
  type("\xc3\xb2");
  EXPECT_EQ(terminal.wait_key(2000), screen::extended_key(0x13));
}

// Bytes written from another thread while the backend waits, with a pause between the pieces.
void type_in_pieces(int master, std::vector<std::string> pieces, int pause_ms) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    [[maybe_unused]] const ssize_t written = write(master, pieces[i].data(), pieces[i].size());
  }
}

// A key's sequence split by a slow link is still the key; a pause longer than ESCDELAY
// (milliseconds, as for ncurses) makes Esc a key of its own.
TEST_F(TerminalBackendTest, EscapeWaitCoversASlowLinkAndFollowsEscdelay) {
  const KeyCode page_down = screen::extended_key(screen::kScanPageDown);
  std::thread split(type_in_pieces, master_, std::vector<std::string>{"\x1b[", "6~"}, 30);
  EXPECT_EQ(screen::backend().wait_key(2000), page_down);
  split.join();
  // A lone lead byte of UTF-8 is dropped once the wait is over; it is no Alt-E.
  std::thread lead(type_in_pieces, master_, std::vector<std::string>{"\xe5", "\x1b[6~"}, 150);
  EXPECT_EQ(screen::backend().wait_key(2000), page_down);
  lead.join();
  screen::terminal_close();
  setenv("ESCDELAY", "10", 1);
  ASSERT_EQ(screen::terminal_open_on(slave_, slave_, "xterm-256color"), screen::kTerminalOpened);
  unsetenv("ESCDELAY");
  std::thread slow(type_in_pieces, master_, std::vector<std::string>{"\x1b", "[6~"}, 60);
  for (KeyCode expected : {screen::kKeyEscape, KeyCode{0x1A5B}, KeyCode{0x0736}, KeyCode{0x297E}}) {
    EXPECT_EQ(screen::backend().wait_key(2000), expected);
  }
  slow.join();
}

TEST_F(TerminalBackendTest, OnlyChangedCellsAreSent) {
  screen::reset_text_service();
  screen::Grid grid = screen::video_buffer;
  for (int i = 0; i < 11; ++i) grid[4 * 80 + 10 + i] = static_cast<Cell>(0x1E00 | static_cast<unsigned char>("Scripture \xfb"[i]));
  screen::backend().present(grid, 5, 22, true);
  const std::string first = drain();
  EXPECT_NE(first.find("Scripture \xe2\x88\x9a"), std::string::npos) << testing::PrintToString(first);
  screen::backend().present(grid, 5, 22, true);
  EXPECT_EQ(drain(), "");
  grid[4 * 80 + 10] = 0x1E00 | 's';
  screen::backend().present(grid, 5, 22, true);
  const std::string change = drain();
  EXPECT_NE(change.find('s'), std::string::npos);
  EXPECT_EQ(change.find("cripture"), std::string::npos);
  // The one Cell, then ncurses puts the cursor back and the colours to normal.
  EXPECT_LT(change.size(), 80u) << testing::PrintToString(change);
}

TEST_F(TerminalBackendTest, BoxDrawingCharactersBecomeUnicode) {
  screen::Grid grid = screen::video_buffer;
  const unsigned char frame[] = {213, 205, 184, 179, 212, 190};
  for (int i = 0; i < 6; ++i) grid[i] = static_cast<Cell>(0x0700 | frame[i]);
  screen::backend().present(grid, 1, 1, false);
  EXPECT_NE(drain().find("╒═╕│╘╛"), std::string::npos);
}

// Characters outside code page 437 from the grid's side table go out as UTF-8 where the
// locale is UTF-8; a side-table entry under a Cell that holds a character of its own shows
// nothing. In a C locale the backend says it shows no such characters.
TEST_F(TerminalBackendTest, WideCharactersGoOutAsUtf8InAUtf8Locale) {
  EXPECT_TRUE(screen::backend().shows_wide_characters());
  screen::Grid grid = screen::video_buffer;
  const std::u16string greek = u"φιλέω";
  for (std::size_t i = 0; i < greek.size(); ++i) {
    grid[static_cast<int>(2 * 80 + 5 + i)] = static_cast<Cell>(0x0700 | screen::kWideStandIn);
    grid.wide[2 * 80 + 5 + i] = greek[i];
  }
  grid.wide[3 * 80 + 5] = u'λ';   // under an "x": stays an "x"
  grid[3 * 80 + 5] = 0x0700 | 'x';
  screen::backend().present(grid, 1, 1, false);
  const std::string sent = drain();
  EXPECT_NE(sent.find("φιλέω"), std::string::npos) << testing::PrintToString(sent);
  EXPECT_EQ(sent.find("λ", sent.find("φιλέω") + std::string("φιλέω").size()), std::string::npos);
  // Only the letter that changed is sent again.
  grid.wide[2 * 80 + 5] = u'Φ';
  screen::backend().present(grid, 1, 1, false);
  const std::string change = drain();
  EXPECT_NE(change.find("Φ"), std::string::npos) << testing::PrintToString(change);
  EXPECT_EQ(change.find("ιλέω"), std::string::npos) << testing::PrintToString(change);
  screen::terminal_close();
  setenv("LC_ALL", "C", 1);
  ASSERT_EQ(screen::terminal_open_on(slave_, slave_, "xterm-256color"), screen::kTerminalOpened);
  EXPECT_FALSE(screen::backend().shows_wide_characters());
  setenv("LC_ALL", "C.UTF-8", 1);
}

TEST_F(TerminalBackendTest, TooSmallTerminalShowsItsSizeAndDropsKeys) {
  screen::Backend& terminal = screen::backend();
  screen::Grid grid = screen::video_buffer;
  grid[0] = 0x0700 | 'Q';
  terminal.present(grid, 1, 2, true);
  drain();
  resize(11, 70);
  EXPECT_EQ(terminal.wait_key(0), 0);
  const std::string notice = drain();
  EXPECT_NE(notice.find("torvel needs a terminal of at least 40 x 12; this one is 70 x 11."), std::string::npos)
      << testing::PrintToString(notice);
  EXPECT_NE(notice.find("Enlarge the window, or press Ctrl-Q to leave."), std::string::npos);
  type("x");
  EXPECT_EQ(terminal.wait_key(100), 0);
  resize(25, 80);
  EXPECT_EQ(terminal.wait_key(0), 0);
  EXPECT_NE(drain().find('Q'), std::string::npos) << "the screen is painted again";
  type("y");
  EXPECT_EQ(terminal.wait_key(2000), 0x1579);
}

int leaves_asked = 0;
void count_leave() { ++leaves_asked; }

// While the notice shows, Ctrl-Q, Alt-E and F10 (in any encoding) leave at once, wherever the program
// is; Esc still backs out; other keys are dropped. On a terminal of the right size they are
// keys as ever.
TEST_F(TerminalBackendTest, TooSmallTerminalLeavesOnTheKeysTheNoticeNames) {
  screen::Backend& terminal = screen::backend();
  terminal.present(screen::video_buffer, 1, 1, true);
  leaves_asked = 0;
  screen::set_leave_action(count_leave);
  resize(11, 70);
  EXPECT_EQ(terminal.wait_key(0), 0);
  drain();
  const struct {
    const char* name;
    std::string bytes;
    KeyCode key;
    int leaves;
  } cases[] = {{"Ctrl-Q", "\x11", screen::kKeyCtrlQ, 1},
               {"Alt-E", "\x1b" "e", screen::extended_key(0x12), 1},
               {"F10 xterm", "\x1b[21~", screen::extended_key(0x44), 1},
               {"Esc", "\x1b", screen::kKeyEscape, 0}};
  for (const auto& c : cases) {
    const int before = leaves_asked;
    type("zq" + c.bytes);
    EXPECT_EQ(terminal.wait_key(2000), c.key) << c.name << ": the letters before it are dropped";
    EXPECT_EQ(leaves_asked - before, c.leaves) << c.name;
  }
  resize(25, 80);
  EXPECT_EQ(terminal.wait_key(0), 0);
  type("\x1b[21~");
  EXPECT_EQ(terminal.wait_key(2000), screen::extended_key(0x44));
  EXPECT_EQ(leaves_asked, 3) << "F10 at a size that shows the screen is the program's to act on";
  screen::set_leave_action(nullptr);
}

// 80 x 24, the size terminals open at: the screen shows, rows 1 to 24 as at 80 x 25, and
// nothing is written to a 25th row.
TEST_F(TerminalBackendTest, TwentyFourRowsShowTheScreenWithoutItsLastRow) {
  screen::Backend& terminal = screen::backend();
  resize(24, 80);
  EXPECT_EQ(terminal.wait_key(0), 0);
  drain();
  screen::Grid grid = screen::video_buffer;
  for (int i = 0; i < 8; ++i) grid[23 * 80 + i] = static_cast<Cell>(0x0700 | "row 24 !"[i]);
  grid[24 * 80] = 0x0700 | 'Z';   // no screen writes row 25; were one to, it is not shown
  terminal.present(grid, 24, 9, true);
  const std::string bytes = drain();
  EXPECT_EQ(bytes.find("needs"), std::string::npos) << testing::PrintToString(bytes);
  EXPECT_NE(bytes.find("row 24 !"), std::string::npos) << testing::PrintToString(bytes);
  EXPECT_EQ(bytes.find('Z'), std::string::npos) << testing::PrintToString(bytes);
  EXPECT_EQ(bytes.find("\x1b[25;"), std::string::npos) << "nothing placed on row 25";
  type("y");
  EXPECT_EQ(terminal.wait_key(2000), 0x1579) << "keys are taken at 80 x 24";
  resize(11, 80);
  EXPECT_EQ(terminal.wait_key(0), 0);
  EXPECT_NE(drain().find("40 x 12; this one is 80 x 11"), std::string::npos);
  resize(25, 80);
  EXPECT_EQ(terminal.wait_key(0), 0);
}

// screen and tmux make the cursor "very visible" without showing a hidden one; the cursor
// hidden by a menu must come back on the query line all the same.
TEST_F(TerminalBackendTest, CursorHiddenByAMenuIsShownAgain) {
  screen::terminal_close();
  drain();
  ASSERT_EQ(screen::terminal_open_on(slave_, slave_, "screen"), screen::kTerminalOpened);
  screen::Grid grid = screen::video_buffer;
  screen::backend().present(grid, 1, 1, true);
  drain();
  grid[0] = 0x0700 | 'm';
  screen::backend().present(grid, 1, 1, false);
  EXPECT_NE(drain().find("\x1b[?25l"), std::string::npos) << "the cursor is hidden";
  grid[0] = 0x0700 | 'q';
  screen::backend().present(grid, 1, 2, true);
  const std::string shown = drain();
  EXPECT_NE(shown.find("\x1b[?25h"), std::string::npos) << testing::PrintToString(shown);
}

// Stopped from outside (SIGSTOP, a debugger) the program never gave the terminal back, and the
// shell has put its own modes on it; when continued the program takes its modes back.
TEST_F(TerminalBackendTest, ContinuedAfterAStopTakesItsModesBack) {
  screen::Grid grid = screen::video_buffer;
  grid[0] = 0x0700 | 'Q';
  screen::backend().present(grid, 1, 2, true);
  drain();
  for (bool resized_meanwhile : {false, true}) {
    termios cooked{};
    tcgetattr(slave_, &cooked);
    ASSERT_EQ(cooked.c_lflag & (ICANON | ECHO), 0u) << "the program runs without line input and echo";
    cooked.c_lflag |= ICANON | ECHO;
    tcsetattr(slave_, TCSANOW, &cooked);
    if (resized_meanwhile) resize(25, 80);
    std::raise(SIGCONT);
    EXPECT_EQ(screen::backend().wait_key(0), 0);
    termios after{};
    tcgetattr(slave_, &after);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), 0u) << "resized " << resized_meanwhile;
    EXPECT_NE(drain().find('Q'), std::string::npos) << "the screen is painted again";
    type("y");
    EXPECT_EQ(screen::backend().wait_key(2000), 0x1579);
  }
}

TEST_F(TerminalBackendTest, TooSmallNoticeFitsANarrowTerminal) {
  screen::Grid grid = screen::video_buffer;
  screen::backend().present(grid, 1, 1, true);
  drain();
  resize(20, 36);
  EXPECT_EQ(screen::backend().wait_key(0), 0);
  const std::string notice = drain();
  EXPECT_NE(notice.find("torvel needs 40 x 12, has 36 x 20."), std::string::npos) << testing::PrintToString(notice);
  // Broken between words over the rows of the narrow terminal.
  EXPECT_NE(notice.find("Enlarge the window, or press Ctrl-Q\r"), std::string::npos) << testing::PrintToString(notice);
  EXPECT_NE(notice.find("to leave."), std::string::npos) << testing::PrintToString(notice);
  resize(25, 80);
  EXPECT_EQ(screen::backend().wait_key(0), 0);
}

TEST_F(TerminalBackendTest, BellAndVideoModeAndModesGivenBack) {
  screen::backend().bell();
  EXPECT_NE(drain().find('\a'), std::string::npos);
  EXPECT_EQ(screen::backend().video_mode(), 3);
  screen::terminal_close();
  termios modes_after{};
  tcgetattr(slave_, &modes_after);
  EXPECT_EQ(modes_after.c_lflag, modes_before_.c_lflag);
  EXPECT_EQ(modes_after.c_iflag, modes_before_.c_iflag);
  EXPECT_EQ(modes_after.c_oflag, modes_before_.c_oflag);
  EXPECT_NE(drain().find("\x1b[?1049l"), std::string::npos) << "the alternate screen is left";
  EXPECT_EQ(screen::terminal_open_on(slave_, slave_, "vt100"), screen::kTerminalOpened);
  EXPECT_EQ(screen::backend().video_mode(), 7) << "a terminal without colours is monochrome";
}

TEST_F(TerminalBackendTest, MonochromeShowsTheMonochromeDefaultsLegibly) {
  screen::terminal_close();
  drain();
  ASSERT_EQ(screen::terminal_open_on(slave_, slave_, "vt100"), screen::kTerminalOpened);
  drain();
  // The monochrome defaults: text 7 on 7, references 0 on 7, words 1 on 7.
  screen::Grid grid = screen::video_buffer;
  const struct {
    int column;
    Cell cell;
  } cells[] = {{1, 0x7700 | 'T'}, {3, 0x7000 | 'R'}, {5, 0x7100 | 'W'}};
  for (const auto& c : cells) grid[static_cast<std::size_t>(c.column - 1)] = c.cell;
  screen::backend().present(grid, 2, 1, true);
  const std::string bytes = drain();
  const auto look_before = [&](char character) {
    const std::size_t at = bytes.find(character);
    return at == std::string::npos ? std::string("(missing)") : bytes.substr(at > 6 ? at - 6 : 0, at > 6 ? 6 : at);
  };
  EXPECT_EQ(look_before('T').find("7m"), std::string::npos) << "text is plain, not reverse: " << testing::PrintToString(bytes);
  EXPECT_NE(look_before('R').find("7m"), std::string::npos) << "references in reverse video: " << testing::PrintToString(bytes);
  EXPECT_NE(look_before('W').find("4m"), std::string::npos) << "words underlined: " << testing::PrintToString(bytes);
}

TEST(TerminalOpenTest, RefusesWhatIsNoTerminal) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_EQ(screen::terminal_open_on(pipe_ends[0], pipe_ends[1], nullptr), screen::kTerminalNotATerminal);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(screen::terminal_open_on(slave, slave, "no-such-terminal-type"), screen::kTerminalUnknownType);
  EXPECT_FALSE(screen::terminal_is_open());
  // A terminal that cannot place its cursor cannot show the screen.
  EXPECT_EQ(screen::terminal_open_on(slave, slave, "dumb"), screen::kTerminalNoCursorMotion);
  EXPECT_FALSE(screen::terminal_is_open());
  EXPECT_NE(std::string(screen::terminal_error_text(screen::kTerminalNoCursorMotion)).find("cursor"),
            std::string::npos);
  // Without TERM, the message says so rather than that terminfo does not know the type.
  const char* kept = std::getenv("TERM");
  const std::string kept_type = kept != nullptr ? kept : "";
  for (const char* unset_or_empty : {static_cast<const char*>(nullptr), ""}) {
    if (unset_or_empty == nullptr) {
      unsetenv("TERM");
    } else {
      setenv("TERM", unset_or_empty, 1);
    }
    EXPECT_EQ(screen::terminal_open_on(slave, slave, nullptr), screen::kTerminalTypeNotSet);
    EXPECT_FALSE(screen::terminal_is_open());
  }
  if (kept != nullptr) setenv("TERM", kept_type.c_str(), 1);
  EXPECT_NE(std::string(screen::terminal_error_text(screen::kTerminalTypeNotSet)).find("TERM is not set"),
            std::string::npos);
  close(master);
  close(slave);
}

// A larger terminal: the backend reports the resize once and its size, sends the whole of a
// grid that size and then only what changes; a grid larger than the terminal loses its rest,
// which must not run on into the rows that are shown.
TEST_F(TerminalBackendTest, LargerTerminalTakesTheLargerGridAndSendsOnlyChanges) {
  screen::Backend& terminal = screen::backend();
  EXPECT_FALSE(terminal.take_resize());
  resize(40, 120);
  EXPECT_EQ(terminal.wait_key(0), 0);
  EXPECT_TRUE(terminal.take_resize());
  EXPECT_FALSE(terminal.take_resize());
  EXPECT_EQ(terminal.terminal_size(), (screen::GridSize{40, 120}));
  drain();

  screen::Grid grid{};
  grid.size = {40, 120};
  grid.fill(0x0720);
  const auto put = [&](int row, int column, const char* text) {
    for (int i = 0; text[i] != '\0'; ++i) grid[(row - 1) * 120 + column - 1 + i] = static_cast<Cell>(0x0700 | text[i]);
  };
  put(39, 100, "Bottom");
  put(3, 113, "Right");
  terminal.present(grid, 1, 1, true);
  const std::string whole = drain();
  EXPECT_NE(whole.find("Bottom"), std::string::npos) << testing::PrintToString(whole);
  EXPECT_NE(whole.find("Right"), std::string::npos) << testing::PrintToString(whole);
  terminal.present(grid, 1, 1, true);
  EXPECT_EQ(drain(), "");
  put(39, 100, "b");
  terminal.present(grid, 1, 1, true);
  const std::string change = drain();
  EXPECT_NE(change.find('b'), std::string::npos);
  EXPECT_EQ(change.find("ottom"), std::string::npos);
  EXPECT_LT(change.size(), 80u) << testing::PrintToString(change);

  // Shrunk under a grid still 120 x 40 (a menu is up): the part that fits, nothing more.
  resize(30, 100);
  EXPECT_EQ(terminal.wait_key(0), 0);
  drain();
  put(30, 95, "Seen");
  put(30, 99, "Gone");
  terminal.present(grid, 1, 1, true);
  const std::string clipped = drain();
  EXPECT_NE(clipped.find("SeenG"), std::string::npos) << testing::PrintToString(clipped);
  EXPECT_EQ(clipped.find("ne"), std::string::npos) << testing::PrintToString(clipped);
  EXPECT_EQ(clipped.find("Right"), std::string::npos) << testing::PrintToString(clipped);
}

}  // namespace terminal_tests

}  // namespace
