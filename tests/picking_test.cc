/*
 * Runs verse picking and the reading view against a headless backend whose keys are queued
 * beforehand, then compares the screen, the cursor and the output file with what the keys should
 * have produced. The fixture puts the shared globals (settings, result set, page, output file)
 * into a known state; a test then shows a result page, queues its keys and calls the display code,
 * which returns once it has taken a leaving key. Keys therefore have to be queued before the call,
 * and a snapshot of an intermediate screen has to be requested before it too. The last test drives
 * the whole program from its command line instead.
 */
#include "display/picking.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "display/output_file.h"
#include "display/views.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "search/query.h"
#include "shell/program.h"
#include "search/verse_set.h"
#include "shell/settings.h"
#include "store/highlight.h"
#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

using test_support::verse_of;

using test_support::verse_lines;

// Three different foregrounds, so that an attribute tells which kind of text was drawn. An
// attribute is background * 16 + foreground: plain text is 1 * 16 + 7 = 23, a reference 30 and a
// marked word 28.
constexpr int kBackground = 1, kText = 7, kReference = 14, kWord = 12;
// The cursor rests in the column just before the verse text, which starts at column 13.
constexpr int kPickColumn = 12;

std::string row_text(const screen::Grid& grid, int row) {
  return test_support::grid_text(grid, row, 1, screen::kColumns);
}

// Rows and columns count from 1, the grid is a flat array from 0, row after row. Row 3, column 13
// is cell 2 * 80 + 12 = 172. The attribute is the high byte of the cell, the character the low
// byte.
int attribute_at(const screen::Grid& grid, int row, int column) {
  return grid[(row - 1) * screen::kColumns + column - 1] >> 8;
}

// Rows 3..24 of the reading view from start, laid out from the verse text: the reference
// at column 1, lines of at most 66 characters from column 13, broken at the last space
// within reach whenever more than 66 characters remain.
std::vector<std::string> expected_reading_rows(int start) {
  // One string for each of the rows 3 to 24, so screen row r is rows[r - 3]. Rows that no verse
  // reaches stay blank, which is the expected picture after the last verse.
  std::vector<std::string> rows(22, std::string(80, ' '));
  std::size_t row = 0;
  for (int v = start; v <= store::kVerseCount && row < rows.size(); ++v) {
    const auto& line = verse_lines()[v];
    rows[row].replace(0, line.reference.size(), line.reference);
    const std::string& text = line.text;
    std::size_t begin = 0;
    for (;;) {
      std::size_t end = text.size();
      // The search for a space starts at begin + 66, one past the longest line, so a line of
      // exactly 66 characters followed by a space is kept whole. With begin at 0 and a space at
      // 66, characters 0 to 65 are printed.
      if (end - begin > 66) end = text.rfind(' ', begin + 66);
      rows[row].replace(12, end - begin, text.substr(begin, end - begin));
      ++row;
      // Leaves when the verse is finished or the screen is full; in the second case the verse is
      // cut off at row 24 and the outer loop ends as well.
      if (end == text.size() || row == rows.size()) break;
      // The space at the break is dropped, so a continuation line starts with a letter at column
      // 13.
      begin = end + 1;
    }
  }
  return rows;
}

// Screen, settings and output file are globals that outlive a single test, so each test starts
// from values set here and not from what the one before it left.
class PickingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::open_data_files();
    screen::set_backend(&backend_);
    // Defaults come first, then the values the tests rely on; the other way round they would be
    // overwritten.
    shell::default_settings();
    shell::settings.background_color = kBackground;
    shell::settings.text_color = kText;
    shell::settings.reference_color = kReference;
    shell::settings.word_color = kWord;
    shell::settings.display_method = 0;
    shell::settings.use_bios = 0;
    // The screen layer receives the two colours separately from the settings, and both must agree
    // for the attribute checks to hold.
    screen::set_background_color(kBackground);
    screen::set_text_color(kText);
    display::close_output_file();
    // Clearing the name matters as much as closing the file: with a name left over, O would have a
    // file to write to and the test for the missing text file would not see its message.
    display::output_file_name.fill(0);
  }
  void TearDown() override {
    display::close_output_file();
    display::output_file_name.fill(0);
    // The backend is a member that is destroyed after this method, so the global pointer must let
    // go of it first.
    screen::set_backend(nullptr);
  }

  // The result page of a query, as the main loop leaves it before Down is pressed.
  void show_result(const char* line) {
    // Searches from the first verse to the last. The output name is a by-product that the tests
    // ignore.
    std::array<char, search::kQueryLineSize> output_name{};
    search::evaluate_query(line, 1, store::kVerseCount, output_name);
    display::page_start = 1;
    display::redraw_screen();
    // Keeps a copy of the finished page, so that a test can check that the page comes back
    // unchanged after a view or a message covered it.
    page_ = screen::video_buffer;
  }
  void push(std::initializer_list<screen::KeyCode> keys) {
    for (screen::KeyCode key : keys) backend_.push_key(key);
  }
  // Gives a key with the character alone and scan code 0, so the code under test has to recognise
  // letters by the low byte.
  static screen::KeyCode key(char character) { return static_cast<screen::KeyCode>(character); }

  // The reading view of verse as the user sees it while it waits for its first key.
  screen::Grid reading_view_of(int verse) {
    // The number counts the keys taken so far, from 0, so keys_taken() names the next one. Asking
    // before the Esc is queued and the view is run catches the screen as it waits for that Esc;
    // afterwards the view is already gone.
    backend_.snapshot_before_key(backend_.keys_taken());
    push({screen::kKeyEscape});
    display::show_reading_view(verse);
    return backend_.snapshot();
  }

  // Declared first, so the scratch folder exists before SetUp opens the data files and outlives
  // the backend.
  test_support::ScratchDir scratch_;
  screen::HeadlessBackend backend_;
  screen::Grid page_{};
};

const screen::KeyCode kUp = screen::extended_key(screen::kScanUp);
const screen::KeyCode kDown = screen::extended_key(screen::kScanDown);

TEST_F(PickingTest, CursorStepsOverTheEntriesAndWraps) {
  struct Case {
    const char* name;
    std::vector<screen::KeyCode> keys;
    // Entries count from 1, as in row_map.
    int entry;   // where the cursor stands when Esc is taken
  };
  const screen::KeyCode space = screen::kKeySpace;
  // Nine steps from entry 1 reach 10, the tenth wraps to 1, and eleven spaces end at 2. Page Down
  // and unknown characters must be taken without moving the cursor.
  const std::vector<Case> cases = {
      {"no key", {}, 1},
      {"down", {kDown}, 2},
      {"space", {space}, 2},
      {"down to the last", std::vector<screen::KeyCode>(9, kDown), 10},
      {"down past the last", std::vector<screen::KeyCode>(10, kDown), 1},
      {"space past the last", std::vector<screen::KeyCode>(11, space), 2},
      {"down, down, up", {kDown, kDown, kUp}, 2},
      {"other keys", {key('x'), screen::extended_key(screen::kScanPageDown), key('1')}, 1},
  };
  show_result("wept");
  // The wrapping cases are worked out for ten entries, so going on with another count would make
  // no sense.
  ASSERT_EQ(display::row_map.count, 10);
  // The page is drawn once for all cases. Each call to pick_verse begins at entry 1 again, so a
  // case does not depend on where the previous one stopped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (screen::KeyCode k : c.keys) backend_.push_key(k);
    push({screen::kKeyEscape});
    display::pick_verse();
    EXPECT_EQ(backend_.keys_left(), 0u);
    EXPECT_EQ(backend_.cursor_row(), display::row_map.row[c.entry]);
    EXPECT_EQ(backend_.cursor_column(), kPickColumn);
    // The prompt covers the first 17 columns of row 1, so no more than that part is compared.
    EXPECT_EQ(row_text(backend_.shown(), 1).substr(0, 17), "Hit <ESC> to exit");
  }
}

// Up leaves from entry 1 without Esc. The third run goes 1, 2, 3, 2, 1 and then out.
TEST_F(PickingTest, UpOnTheFirstEntryLeaves) {
  show_result("wept");
  const std::vector<std::vector<screen::KeyCode>> runs = {
      {kUp}, {kDown, kUp, kUp}, {kDown, kDown, kUp, kUp, kUp}};
  for (const auto& keys : runs) {
    // A new backend for each run, since the unused Esc stays in its queue and would end the next
    // run early. It also makes keys_taken() start from 0.
    screen::HeadlessBackend backend;
    screen::set_backend(&backend);
    for (screen::KeyCode k : keys) backend.push_key(k);
    // A spare key that must not be used: if Up failed to leave, this Esc would still end the call,
    // and the count below would be one too high.
    backend.push_key(screen::kKeyEscape);
    display::pick_verse();
    EXPECT_EQ(backend.keys_taken(), keys.size());
    screen::set_backend(&backend_);
  }
}

TEST_F(PickingTest, SingleEntryStaysPutUntilUp) {
  // Builds a one-verse result by hand instead of through a query, then draws it from the first
  // entry.
  search::verse_set_clear(search::current_set);
  search::verse_set_add(verse_of("JOH 11:35"));
  display::page_start = 1;
  display::redraw_screen();
  ASSERT_EQ(display::row_map.count, 1);
  // Down and Space wrap from the only entry back to itself. Up then leaves, so of the five keys
  // the Esc remains.
  push({kDown, screen::kKeySpace, kDown, kUp, screen::kKeyEscape});
  display::pick_verse();
  EXPECT_EQ(backend_.keys_left(), 1u);
  EXPECT_EQ(backend_.cursor_row(), 3);
}

TEST_F(PickingTest, ReadingViewStartsThreeVersesBefore) {
  struct Case {
    const char* picked;
    const char* first_shown;
  };
  // The start is verse number minus 3, but not below the first verse: MAT 1:5 starts at 1:2, while
  // 1:1 to 1:4 all start at 1:1. The numbers run on from book to book, so MAR 1:1 goes back to MAT
  // 28:18.
  const Case cases[] = {
      {"MAT 1:1", "MAT 1:1"}, {"MAT 1:3", "MAT 1:1"}, {"MAT 1:4", "MAT 1:1"},
      {"MAT 1:5", "MAT 1:2"}, {"MAR 1:1", "MAT 28:18"},   // across the book boundary
      {"JOH 21:25", "JOH 21:22"},                         // the last verse: blank below
  };
  show_result("wept");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked);
    const screen::Grid shown = reading_view_of(verse_of(c.picked));
    EXPECT_EQ(row_text(shown, 1).substr(0, 26), "Hit <ESC> or Enter to exit");
    EXPECT_EQ(row_text(shown, 2), std::string(80, ' '));
    const std::vector<std::string> rows = expected_reading_rows(verse_of(c.first_shown));
    for (int row = 3; row <= 24; ++row) EXPECT_EQ(row_text(shown, row), rows[row - 3]) << row;
    EXPECT_EQ(row_text(shown, 25), std::string(80, ' '));
  }
}

TEST_F(PickingTest, ReadingViewLooksTheSameInBothOutputModes) {
  show_result("wept");
  const int verse = verse_of("JOH 11:35");
  const screen::Grid ram = reading_view_of(verse);
  // The one setting that differs between the two views. Comparing whole grids checks the colours
  // together with the characters.
  shell::settings.use_bios = 1;
  const screen::Grid bios = reading_view_of(verse);
  EXPECT_EQ(ram, bios);

  // JOH 11:32 heads the view; JOH 11:35 is the fourth verse, on one row.
  int row = 3;
  while (row_text(ram, row).substr(0, 9) != "JOH 11:35") ASSERT_LE(++row, 24);
  // The text starts at column 13, so Jesus stands in columns 13 to 17, wept in 19 to 22 and the
  // full stop in 23.
  EXPECT_EQ(row_text(ram, row).substr(12, 11), "Jesus wept.");
  EXPECT_EQ(attribute_at(ram, row, 1), kBackground * 16 + kReference);
  EXPECT_EQ(attribute_at(ram, row, 13), kBackground * 16 + kText);     // Jesus
  EXPECT_EQ(attribute_at(ram, row, 19), kBackground * 16 + kWord);     // wept
  EXPECT_EQ(attribute_at(ram, row, 22), kBackground * 16 + kWord);
  // The word colour must end with the word and not run on into the punctuation.
  EXPECT_EQ(attribute_at(ram, row, 23), kBackground * 16 + kText);     // .
}

// Seven keys that the view must ignore come before the one that leaves it, among them O and the
// arrows, which do have a meaning while picking.
TEST_F(PickingTest, ReadingViewTakesOnlyEscOrEnter) {
  show_result("wept");
  for (screen::KeyCode leave : {screen::kKeyEscape, screen::kKeyEnter}) {
    push({key('x'), key('O'), screen::kKeySpace, kUp, kDown,
          screen::extended_key(screen::kScanPageDown), screen::kKeyTab, leave});
    // Aims at the eighth key, the leaving one, when the seven others have been handled. Adding
    // keys_taken() is needed for the second round, which starts with eight keys already used.
    backend_.snapshot_before_key(backend_.keys_taken() + 7);
    display::show_reading_view(5);
    EXPECT_EQ(backend_.keys_left(), 0u);
    // Verse 5 opens the view at verse 2. The same first row after the arrow and page keys shows
    // that the view has not scrolled.
    EXPECT_EQ(row_text(backend_.snapshot(), 3), expected_reading_rows(2)[0]);
    EXPECT_EQ(backend_.bells(), 0);   // the O wrote nothing and asked for no file
    // Back on the result page, drawn as before.
    EXPECT_EQ(screen::video_buffer, page_);
  }
}

TEST_F(PickingTest, AfterTheReadingViewPickingGoesOnAtTheSameEntry) {
  show_result("wept");
  const int second = display::row_map.verse[2];
  push({kDown, screen::kKeyEnter, key('z'), screen::kKeyEscape, screen::kKeyEscape});
  // Counting from 0, key 2 is the z, the first key the reading view receives after Down and Enter.
  backend_.snapshot_before_key(2);
  display::pick_verse();
  EXPECT_EQ(backend_.keys_left(), 0u);
  // Plain subtraction is enough here, as the second hit lies well past verse 3.
  EXPECT_EQ(row_text(backend_.snapshot(), 3), expected_reading_rows(second - 3)[0]);

  screen::Grid expected = page_;
  const std::string prompt = "Hit <ESC> to exit";
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    // The expected screen is the result page with the prompt laid over its first 17 cells, each
    // with the text attribute in the high byte and the character in the low one.
    expected[i] = static_cast<screen::Cell>((kBackground * 16 + kText) << 8 | prompt[i]);
  }
  EXPECT_EQ(backend_.shown(), expected);
  EXPECT_EQ(backend_.cursor_row(), display::row_map.row[2]);
  EXPECT_EQ(backend_.cursor_column(), kPickColumn);
  // Drawing the view and redrawing the page must leave the row map as it was, or the next key
  // would act on another verse.
  EXPECT_EQ(display::row_map.verse[2], second);
}

TEST_F(PickingTest, OWritesTheVerseUnderTheCursorAtOnce) {
  show_result("wept");
  std::snprintf(display::output_file_name.data(), display::output_file_name.size(), "picked.txt");
  // JOH 11:35 is entry 9, which eight steps down from entry 1 reach. If the hits changed, this
  // stops the test before it compares the wrong verse.
  ASSERT_EQ(display::row_map.verse[9], verse_of("JOH 11:35"));
  std::vector<screen::KeyCode> keys(8, kDown);
  for (screen::KeyCode k : keys) backend_.push_key(k);
  // Capital and small letter both write, and writing does not move the cursor, so the same verse
  // appears twice.
  push({key('O'), key('o'), screen::kKeyEscape});
  display::pick_verse();
  EXPECT_EQ(backend_.keys_left(), 0u);
  // On disk before the file is closed: a kill now would lose nothing.
  EXPECT_EQ(test_support::read_file("picked.txt"),
            "JOH 11:35 Jesus wept.\r\n\r\nJOH 11:35 Jesus wept.\r\n\r\n");
  EXPECT_EQ(display::output_file_open, 1);
}

TEST_F(PickingTest, OWithoutATextFileShowsTheMessageAndGoesOn) {
  show_result("wept");
  push({kDown, key('o'), screen::kKeyEnter, screen::kKeyEscape});
  // Key 2 is the Enter, so the snapshot shows the message while it waits to be dismissed.
  backend_.snapshot_before_key(2);
  display::pick_verse();
  EXPECT_EQ(backend_.keys_left(), 0u);
  EXPECT_EQ(row_text(backend_.snapshot(), 4).substr(54, 21), "Text file not defined");
  EXPECT_EQ(backend_.bells(), 1);
  // The Enter went to the message, not to a reading view; the page and cursor are back.
  EXPECT_EQ(row_text(backend_.shown(), 4), row_text(page_, 4));
  EXPECT_EQ(backend_.cursor_row(), display::row_map.row[2]);
}

}  // namespace

namespace {

// The whole road from the query line: Alt-T names the file, Down picks, O writes, and the
// file stays open to the end, where it is counted among the files closed.
TEST(PickingProgramTest, PickedVerseGoesToTheFileNamedWithAltT) {
  test_support::ScratchDir scratch;
  screen::HeadlessBackend backend;
  screen::set_backend(&backend);
  // Alt-T opens the prompt for the file name, and Alt-E at the end of the script leaves the
  // program.
  const screen::KeyCode alt_t = screen::extended_key(0x14), alt_e = screen::extended_key(0x12);
  backend.push_key(alt_t);
  backend.push_text("picked.txt");
  backend.push_key(screen::kKeyEnter);
  backend.push_text("wept");
  backend.push_key(screen::kKeyEnter);
  // The first Down goes from the query line into picking, at entry 1; the second one steps to
  // entry 2.
  backend.push_key(kDown);
  backend.push_key(kDown);
  backend.push_key(static_cast<screen::KeyCode>('O'));
  backend.push_key(screen::kKeyEscape);
  backend.push_key(alt_e);
  const char* argv[] = {"torvel"};
  const int status = shell::run_screen_program(1, argv);
  // The backend is local to this test, so the global pointer is cleared before it goes out of
  // scope, and before any check is made.
  screen::set_backend(nullptr);

  EXPECT_EQ(backend.keys_left(), 0u);
  EXPECT_EQ(status, 3);   // the two data files and the output text file
  // The second hit; its word marks lie past the first break, so they move nothing.
  EXPECT_EQ(test_support::read_file("picked.txt"),
            "MAR 5:38 And he cometh to the house of the ruler of the synagogue, and seeth\r\n"
            "the tumult, and them that wept and wailed greatly.\r\n\r\n");
}

}  // namespace
