// The command keys of the query line: what each scan code changes and whether the
// screen is redrawn afterwards.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/views.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "search/verse_set.h"
#include "shell/command_keys.h"
#include "shell/program.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "store/phrase.h"
#include "store/text.h"
#include "tests/test_support.h"

namespace {

constexpr char kCheckMark = static_cast<char>(251);
// A cell that no view, dialog or menu writes; only clearing the screen blanks it.
constexpr int kMarkerCell = 24 * screen::kColumns + 79;
constexpr screen::Cell kMarker = 0x4E00 | 'X';

enum Redraw { kNone, kRedraw };

struct KeyCase {
  const char* name;
  int scan_code;
  std::vector<screen::KeyCode> keys;   // what the dialog or menu the key opens is given
  Redraw redraw;
  int method_after;   // display_method afterwards
  int exit_after;     // exit_requested afterwards
};

int marked_item() {
  int marked = -1;
  for (int i = 0; i < 3; ++i) {
    if (shell::display_method_items[i][0] == kCheckMark) {
      if (marked != -1) return -2;   // two marks
      marked = i;
    }
  }
  return marked;
}

class CommandKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::set_backend(&backend_);
    screen::detect_display();
    shell::settings = shell::Settings{};
    shell::load_settings();
    shell::reset_session();
    test_support::open_data_files();
    display::clear_page();
    display::redraw_screen();
  }

  void query(const char* line) {
    shell::run_query_text(line);
  }

  void press(int scan_code, const std::vector<screen::KeyCode>& keys = {}) {
    for (screen::KeyCode key : keys) backend_.push_key(key);
    screen::video_buffer[kMarkerCell] = kMarker;
    before_ = screen::video_buffer;
    before_[kMarkerCell] = kMarker;
    shell::run_command_key(scan_code);
  }
  bool redrawn() const { return screen::video_buffer[kMarkerCell] != kMarker; }
  bool screen_unchanged() const { return screen::video_buffer == before_; }

  test_support::ScratchDir scratch_;
  screen::HeadlessBackend backend_;
  screen::Grid before_{};
};

TEST_F(CommandKeysTest, EveryKeyOfTheTable) {
  const screen::KeyCode esc = screen::kKeyEscape, enter = screen::kKeyEnter;
  const std::vector<KeyCase> cases = {
      {"Alt-E", 0x12, {}, kNone, 0, 1},
      {"Alt-R", 0x13, {}, kRedraw, 2, 0},
      {"Alt-T then Esc", 0x14, {esc}, kNone, 0, 0},
      {"Alt-S", 0x1F, {}, kNone, 0, 0},
      {"Alt-D then Esc", 0x20, {esc}, kNone, 0, 0},
      {"Alt-D then b", 0x20, {0x3062}, kRedraw, 1, 0},
      {"Alt-F while Full text", 0x21, {}, kRedraw, 0, 0},
      {"Alt-H then Esc", 0x23, {esc}, kRedraw, 0, 0},
      {"Alt-L", 0x26, {}, kRedraw, 0, 0},
      {"Alt-C then Esc", 0x2E, {esc}, kRedraw, 0, 0},
      {"Alt-V, both fields left, Enter", 0x2F, {esc, esc, enter}, kNone, 0, 0},
      {"Alt-B", 0x30, {}, kRedraw, 1, 0},
      {"Alt-M then Esc", 0x32, {esc}, kNone, 0, 0},
      {"Alt-W: the WEB's result of the same line", 0x11, {}, kRedraw, 0, 0},
      {"PgUp with a result", 0x49, {}, kRedraw, 0, 0},
      {"PgDn with a next page", 0x51, {}, kRedraw, 0, 0},
      {"Down with verses shown, then Esc", 0x50, {esc}, kNone, 0, 0},
      // The function keys beside the Alt keys they stand for.
      {"F1 then Esc, as Alt-H", 0x3B, {esc}, kRedraw, 0, 0},
      {"F2 then Esc, as Alt-M", 0x3C, {esc}, kNone, 0, 0},
      {"F2, d, b, Esc: Brief text from the menu, as Alt-M", 0x3C, {0x2064, 0x3062, esc}, kRedraw, 1, 0},
      {"F10, as Alt-E", 0x44, {}, kNone, 0, 1},
      // Keys that are not commands.
      {"F3", 0x3D, {}, kNone, 0, 0},
      {"F9", 0x43, {}, kNone, 0, 0},
      {"F11", 0x85, {}, kNone, 0, 0},
      {"Home", 0x47, {}, kNone, 0, 0},
      {"End", 0x4F, {}, kNone, 0, 0},
      {"Ins", 0x52, {}, kNone, 0, 0},
      {"Del", 0x53, {}, kNone, 0, 0},
      {"Left", 0x4B, {}, kNone, 0, 0},
      {"Right", 0x4D, {}, kNone, 0, 0},
      {"Up", 0x48, {}, kNone, 0, 0},
      {"Alt-Q", 0x10, {}, kNone, 0, 0},
      {"Alt-A", 0x1E, {}, kNone, 0, 0},
      {"Alt-G", 0x22, {}, kNone, 0, 0},
      {"Alt-N", 0x31, {}, kNone, 0, 0},
      {"Alt-X", 0x2D, {}, kNone, 0, 0},
      {"Alt-Z", 0x2C, {}, kNone, 0, 0},
      {"scan code 0", 0x00, {}, kNone, 0, 0},
      {"scan code 255", 0xFF, {}, kNone, 0, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& item : shell::display_method_items) item[0] = ' ';
    shell::select_display_method(0);
    shell::reset_session();
    query("love");   // more than one page of Full text
    const int first_page = display::page_start;
    const int next_page = display::next_page_start;
    ASSERT_NE(first_page, 0);
    ASSERT_NE(next_page, 0);

    press(c.scan_code, c.keys);
    EXPECT_EQ(backend_.keys_left(), 0u) << "keys the command did not read";
    EXPECT_EQ(redrawn(), c.redraw == kRedraw);
    if (c.redraw == kNone && c.scan_code != 0x50) {
      EXPECT_TRUE(screen_unchanged());
    }
    EXPECT_EQ(shell::settings.display_method, c.method_after);
    EXPECT_EQ(marked_item(), c.method_after);
    EXPECT_EQ(shell::exit_requested, c.exit_after);
    if (c.scan_code == 0x51) {
      EXPECT_EQ(display::page_start, next_page);
    } else {
      EXPECT_EQ(display::page_start, first_page);
    }
    if (!store::is_current(store::kjv_text)) shell::switch_text();   // the KJV for the next case
  }
}

// A phrase past the bound of a chain is refused with a message, and the page of the
// chain so far stays as it was, the page turned to included.
TEST_F(CommandKeysTest, PhrasePastTheBoundOfAChainIsRefusedWithAMessage) {
  const std::vector<std::string> lines = test_support::phrase_chain(store::kStoredPhrases + 1);
  for (int i = 0; i < store::kStoredPhrases; ++i) query(lines[static_cast<std::size_t>(i)].c_str());
  shell::run_command_key(screen::kScanPageDown);
  const int page = display::page_start;
  ASSERT_GT(page, 1);
  const screen::Grid shown = screen::video_buffer;
  const int bells = backend_.bells();
  backend_.snapshot_before_key(backend_.keys_taken());
  backend_.push_key(screen::kKeyEscape);
  query(lines.back().c_str());
  EXPECT_EQ(backend_.bells(), bells + 1);
  EXPECT_EQ(test_support::grid_text(backend_.snapshot(), 4, 55, 16), "Too many phrases");
  EXPECT_EQ(screen::video_buffer, shown);
  EXPECT_EQ(display::page_start, page);
  EXPECT_EQ(store::stored_phrase_count(), store::kStoredPhrases);
}

TEST_F(CommandKeysTest, PagingKeysDoNothingWithoutAPageToGoTo) {
  // No result yet: PgUp, PgDn and Down leave everything as it is.
  for (int scan : {0x49, 0x51, 0x50}) {
    SCOPED_TRACE(scan);
    backend_.push_key(screen::kKeyEscape);   // a picking that wrongly started would take it
    press(scan);
    EXPECT_FALSE(redrawn());
    EXPECT_TRUE(screen_unchanged());
    EXPECT_EQ(backend_.keys_left(), 1u);
    EXPECT_EQ(display::page_start, 0);
    backend_.wait_key(0);
  }

  // A single page: PgDn on it changes nothing, PgUp redraws the first page.
  query("jesus");
  ASSERT_EQ(display::page_start, 1);   // MAT 1:1 holds the word
  query("[MAT 1:1-MAT 1:3] jesus");
  ASSERT_NE(display::page_start, 0);
  ASSERT_EQ(display::next_page_start, 0);
  press(0x51);
  EXPECT_FALSE(redrawn());
  EXPECT_TRUE(screen_unchanged());
  press(0x49);
  EXPECT_TRUE(redrawn());
}

TEST_F(CommandKeysTest, PgUpReturnsToTheFirstHitFromAnyPage) {
  query("love");
  const int first_page = display::page_start;
  press(0x51);
  press(0x51);
  ASSERT_NE(display::page_start, first_page);
  const screen::Grid later_page = screen::video_buffer;
  press(0x49);
  EXPECT_TRUE(redrawn());
  EXPECT_EQ(display::page_start, first_page);
  EXPECT_NE(screen::video_buffer, later_page);
}

TEST_F(CommandKeysTest, AltVRedrawsOnlyTheStatusLine) {
  query("love");
  const screen::Grid page = screen::video_buffer;
  backend_.push_text("MAT 5");
  backend_.push_key(screen::kKeyEnter);
  backend_.push_text("MAT 7");
  backend_.push_key(screen::kKeyEnter);
  backend_.push_key(screen::kKeyEnter);
  press(0x2F);
  EXPECT_EQ(backend_.keys_left(), 0u);
  EXPECT_FALSE(redrawn());
  EXPECT_EQ(search::current_range.first, shell::settings.first_verse);
  EXPECT_GT(shell::settings.first_verse, 1);
  // Row 1 shows the new range; the hits below are the old page, untouched.
  auto cell_text = [](const screen::Grid& grid, int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(grid[(row - 1) * 80 + column - 1 + i] & 0xFF);
    return text;
  };
  EXPECT_EQ(cell_text(screen::video_buffer, 1, 56, 7), "MAT 5:1");
  EXPECT_EQ(cell_text(screen::video_buffer, 1, 69, 8), "MAT 7:29");
  for (int cell = 2 * 80; cell < 24 * 80; ++cell) {
    ASSERT_EQ(screen::video_buffer[cell], page[cell]) << "cell " << cell;
  }
}

TEST_F(CommandKeysTest, AltLBringsBackTheFileOrTheDefaults) {
  shell::settings.text_color = 3;
  shell::settings.use_bios = 1;
  shell::select_display_method(2);
  press(0x26);
  EXPECT_TRUE(redrawn());
  EXPECT_EQ(shell::settings.text_color, 7);
  EXPECT_EQ(shell::settings.use_bios, 0);
  EXPECT_EQ(marked_item(), 0);

  shell::settings.text_color = 12;
  press(0x1F);   // Alt-S
  EXPECT_FALSE(redrawn());
  EXPECT_EQ(test_support::read_file("TORVEL.CFG").size(), 17u);
  shell::settings.text_color = 1;
  press(0x26);
  EXPECT_EQ(shell::settings.text_color, 12);
}

// The user must not believe the settings kept: a failed save says "File error", and the
// screen is as before once the message is gone.
TEST_F(CommandKeysTest, AltSThatCannotWriteShowsFileError) {
  ASSERT_EQ(::mkdir("TORVEL.CFG", 0755), 0);
  query("love");
  backend_.snapshot_before_key(backend_.keys_taken());
  press(0x1F, {screen::kKeySpace});
  EXPECT_EQ(backend_.keys_left(), 0u);
  EXPECT_EQ(test_support::grid_text(backend_.snapshot(), 4, 55, 10), "File error");
  EXPECT_TRUE(screen_unchanged());
  EXPECT_EQ(backend_.bells(), 1);
}

TEST_F(CommandKeysTest, SelectingAMethodMovesTheOneCheckMark) {
  for (int method : {2, 1, 1, 0}) {
    shell::select_display_method(method);
    EXPECT_EQ(shell::settings.display_method, method);
    EXPECT_EQ(marked_item(), method);
  }
  // From a damaged method there is no mark to take away, and the new one is the only mark.
  shell::settings.display_method = 9;
  for (auto& item : shell::display_method_items) item[0] = ' ';
  shell::select_display_method(1);
  EXPECT_EQ(marked_item(), 1);
  // A method that does not exist changes nothing.
  shell::select_display_method(3);
  shell::select_display_method(-1);
  EXPECT_EQ(shell::settings.display_method, 1);
  EXPECT_EQ(marked_item(), 1);
}

}  // namespace
