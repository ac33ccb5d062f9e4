// popup_menu and menu_select on the headless backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/headless.h"
#include "screen/key_decoder.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "shell/settings.h"
#include "tests/test_support.h"

namespace {

using screen::Grid;
using screen::KeyCode;

constexpr KeyCode kEnter = screen::kKeyEnter;
constexpr KeyCode kEscape = screen::kKeyEscape;
constexpr KeyCode kSpace = screen::kKeySpace;
constexpr KeyCode kUp = screen::extended_key(screen::kScanUp);
constexpr KeyCode kDown = screen::extended_key(screen::kScanDown);
constexpr KeyCode kRight = screen::extended_key(screen::kScanRight);
constexpr KeyCode kPageDown = screen::extended_key(screen::kScanPageDown);

// Each text is 27 characters wide, a width the tests below rely on when they read columns 11 to
// 37.
const char* const kItems[] = {
    " Display Method      Alt-D ", " Colors              Alt-C ", " Verse Range         Alt-V ",
    " Save Settings       Alt-S ", " Last Saved Settings Alt-L ", " Text Filename       Alt-T ",
    " Help                Alt-H ", " Exit                Alt-E "};
// Runs parallel to kItems: the letter at index 5, 't', picks the item at index 5. Reordering one
// means reordering the other, and the expected results with them.
const char kLetters[] = "dcvslthe";
// Top and left are the frame's corner, so the items start one row and one column further in, at
// row 4, column 11.
constexpr int kCount = 8, kTop = 3, kLeft = 10;

// The cast keeps a character above 127 from turning negative where char is signed.
KeyCode letter(char c) { return screen::key_for_character(static_cast<unsigned char>(c)); }

enum class Mode { kRam, kBios };

class MenuTest : public testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    screen_.open(GetParam() == Mode::kBios);
    screen::color_display = 1;
    // A busy screen under the menu, every Cell different from its neighbours.
    for (int i = 0; i < 80 * 25; ++i) {
      // Characters run from 40 to 119 by column, so a blank is never among them and a cell the
      // menu fails to clear can be told from one it wrote. Row 4, column 11 is i = 250 and holds
      // 0xE532.
      screen::video_buffer[i] = static_cast<screen::Cell>(((i * 5 + 3) & 0xFF) << 8 | (40 + i % 80));
    }
    screen::set_cursor_visible(true);
    screen::set_text_position(1, 7);
  }
  void TearDown() override { screen_.close(); }
  // Queues the keys and runs the menu to its end, so a snapshot has to be asked for before this
  // call. The result is the item's index from 0, or -1 after Esc.
  int run_menu(const std::vector<KeyCode>& keys) {
    for (KeyCode key : keys) backend_.push_key(key);
    return screen::popup_menu(kItems, kLetters, kCount, kTop, kLeft, true, "Main Settings Menu");
  }
  test_support::HeadlessScreen screen_;
  screen::HeadlessBackend& backend_ = screen_.backend;
};

INSTANTIATE_TEST_SUITE_P(BothModes, MenuTest, testing::Values(Mode::kRam, Mode::kBios),
                         [](const testing::TestParamInfo<Mode>& info) {
                           return std::string(info.param == Mode::kRam ? "ram" : "bios");
                         });

TEST_P(MenuTest, KeysChooseItems) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    int result;
  };
  // A hot key ends the menu at once, without Enter and wherever the highlight is: two Downs and
  // 'e' give 7. The shifted 'T' also gives 5 although find_hotkey returns 0 for it, so the case is
  // evened out outside that function.
  const std::vector<Case> cases = {
      {"Enter takes the first item", {kEnter}, 0},
      {"Up on the first item wraps to Exit", {kUp, kEnter}, 7},
      {"Down on Exit wraps to the first", {kUp, kDown, kEnter}, 0},
      {"Space on Exit wraps to the first", {kUp, kSpace, kEnter}, 0},
      {"Eight Downs come round", {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kEnter}, 0},
      {"Space moves down", {kSpace, kSpace, kEnter}, 2},
      {"Up twice", {kUp, kUp, kEnter}, 6},
      {"Hot key", {letter('t')}, 5},
      {"Hot key with Shift", {letter('T')}, 5},
      {"Hot key away from the highlight", {kDown, kDown, letter('e')}, 7},
      {"Hot key of the first item", {kUp, letter('D')}, 0},
      {"Other keys change nothing", {letter('q'), kRight, kPageDown, letter('1'), kEnter}, 0},
      {"Esc", {kDown, kEscape}, -1},
  };
  for (const Case& c : cases) {
    // A new backend and a keyboard reset for each case keep one case's keys from reaching the
    // next; the fixture's own backend_ gets no keys in this test.
    screen::HeadlessBackend script;
    screen::set_backend(&script);
    screen::reset_keyboard();
    for (KeyCode key : c.keys) script.push_key(key);
    const int result = screen::popup_menu(kItems, kLetters, kCount, kTop, kLeft, true, "Main Settings Menu");
    EXPECT_EQ(result, c.result) << c.name;
    // Also catches a menu that ends before the last key of its script.
    EXPECT_EQ(script.keys_left(), 0u) << c.name;
  }
}

TEST_P(MenuTest, EscRestoresTheScreenExactlyAndShowsTheCursorAgain) {
  // A copy, not a reference: the menu draws into video_buffer itself, and a reference would
  // compare equal to whatever is there.
  const Grid before = screen::video_buffer;
  backend_.snapshot_before_key(0);
  EXPECT_EQ(run_menu({kDown, kDown, kEscape}), -1);
  EXPECT_EQ(screen::video_buffer, before);
  EXPECT_TRUE(screen::cursor_shown());
  // Starting at 99 ensures that the 0 and 7 expected below were really written by the call.
  std::uint8_t start = 99, end = 99;
  screen::get_cursor_shape(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 7);
  // While the menu was up the cursor was hidden.
  const Grid& seen = backend_.snapshot();
  // Without this the restore check would also pass for a menu that never drew anything.
  EXPECT_NE(seen, before);
  screen::HeadlessBackend after;
  screen::set_backend(&after);
  // Gives read_key a key to return; the cursor is looked at once that call has run.
  after.push_key(kEnter);
  screen::read_key();
  EXPECT_TRUE(after.cursor_visible());
}

TEST_P(MenuTest, MenuCoversItsRectangleOnly) {
  const Grid before = screen::video_buffer;
  backend_.snapshot_before_key(0);
  EXPECT_EQ(run_menu({kEnter}), 0);
  EXPECT_FALSE(backend_.cursor_visible());
  const Grid& seen = backend_.snapshot();
  // Takes rows and columns from 1, as the menu does: row 3, column 10 is cell 2 * 80 + 9 = 169.
  const auto at = [&](int row, int column) { return seen[(row - 1) * 80 + column - 1]; };
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Eight items and two borders make rows 3 to 12. Two edges, 27 characters of text and one
      // blank column make the 30 columns 10 to 39.
      const bool inside = row >= 3 && row <= 12 && column >= 10 && column <= 39;
      if (!inside) {
        ASSERT_EQ(at(row, column), before[(row - 1) * 80 + column - 1]) << row << "," << column;
      } else {
        // Inside, each cell must have changed, the blank column included, so the old screen does
        // not show through.
        ASSERT_NE(at(row, column), before[(row - 1) * 80 + column - 1]) << row << "," << column;
      }
    }
  }
  EXPECT_EQ(at(3, 10) & 0xFF, 213);
  EXPECT_EQ(at(3, 39) & 0xFF, 184);
  EXPECT_EQ(at(12, 10) & 0xFF, 212);
  EXPECT_EQ(at(12, 39) & 0xFF, 190);
  EXPECT_EQ(at(7, 39), 0x0700 | 179);
  std::string title;
  // The title starts three columns after the corner and takes 18 characters, columns 13 to 30; at
  // column 31 the border goes on.
  for (int column = 13; column < 13 + 18; ++column) title += static_cast<char>(at(3, column) & 0xFF);
  EXPECT_EQ(title, "Main Settings Menu");
  EXPECT_EQ(at(3, 31), 0x0700 | 205);
  // Items at column 11 from row 4; the first highlighted.
  for (int i = 0; i < kCount; ++i) {
    std::string text;
    for (int column = 11; column < 11 + 27; ++column) text += static_cast<char>(at(4 + i, column) & 0xFF);
    EXPECT_EQ(text, kItems[i]);
    // 0x70 is 0x07 with text and background colours swapped. Checking columns 11 and 37 shows that
    // the bar spans the item from end to end.
    EXPECT_EQ(at(4 + i, 11) >> 8, i == 0 ? 0x70 : 0x07) << "item " << i;
    EXPECT_EQ(at(4 + i, 37) >> 8, i == 0 ? 0x70 : 0x07) << "item " << i;
  }
  // The blank column between the items and the right edge.
  EXPECT_EQ(at(4, 38), (GetParam() == Mode::kBios ? 0x0700 : 0x0000) | ' ');
}

TEST_P(MenuTest, HighlightFollowsTheSelection) {
  // Key 3 is the Enter, so the grid shows the menu after three moves: 0 up to 7, up to 6, and
  // Space down to 7.
  backend_.snapshot_before_key(3);
  EXPECT_EQ(run_menu({kUp, kUp, kSpace, kEnter}), 7);
  const Grid& seen = backend_.snapshot();
  for (int i = 0; i < kCount; ++i) {
    for (int column = 11; column < 11 + 27; ++column) {
      // Items 0 and 6 were highlighted on the way and must be back to 0x07 over their full width.
      ASSERT_EQ(seen[(4 + i - 1) * 80 + column - 1] >> 8, i == 7 ? 0x70 : 0x07) << "item " << i;
    }
  }
}

TEST(FindHotkeyTest, PositionOfTheFirstMatchingByte) {
  struct Case {
    const char* letters;
    int character;
    int position;
  };
  // Positions count from 1 so that 0 can mean no match. The search tells capitals from small
  // letters, takes the first of two equal letters, and does not match character 0 with the
  // string's terminator.
  const Case cases[] = {{"dcvslthe", 'd', 1}, {"dcvslthe", 'e', 8}, {"dcvslthe", 't', 6},
                        {"dcvslthe", 'T', 0}, {"dcvslthe", 'x', 0}, {"fbr", 'r', 3},
                        {"abca", 'a', 1},     {"", 'a', 0},         {"dcvslthe", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(screen::find_hotkey(c.letters, c.character), c.position) << c.letters << " " << c.character;
  }
}

TEST(ListMenuItemsTest, WritesItemsInGreyOnBlack) {
  const shell::Settings kept = shell::settings;
  shell::settings.use_bios = 0;
  screen::reset_text_service();
  const char* const items[] = {"  Full text   Alt-F ", "  Brief text  Alt-B "};
  screen::list_menu_items(items, 4, 31, 2);
  // Row 4, column 31 holds the first item's leading blank; the B of the second stands one row down
  // and two columns on, so items go on consecutive rows from the same column.
  EXPECT_EQ(screen::video_buffer[3 * 80 + 30], 0x0700 | ' ');
  EXPECT_EQ(screen::video_buffer[4 * 80 + 30 + 2], 0x0700 | 'B');
  // The Settings are global, so the changed mode would otherwise reach tests that run later.
  shell::settings = kept;
}

}  // namespace
