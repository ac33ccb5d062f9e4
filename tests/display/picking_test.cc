#include "display/picking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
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

using test_support::attribute_at;
using test_support::repeated;
using test_support::row_text;
using test_support::script_keys;
using test_support::verse_lines;
using test_support::verse_of;

constexpr int kBackground = 1, kText = 7, kReference = 14, kWord = 12;
constexpr int kPickColumn = 12;

// The lines of a verse as Full text lays it out, from the verse text: at most 66
// characters each, broken at the last space within reach whenever more than 66 remain.
std::vector<std::string> verse_text_lines(int verse) {
  const std::string& text = verse_lines()[verse].text;
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = text.size();
    if (end - begin > 66) end = text.rfind(' ', begin + 66);
    lines.push_back(text.substr(begin, end - begin));
    if (end == text.size()) return lines;
    begin = end + 1;
  }
}

int verse_rows(int verse) { return static_cast<int>(verse_text_lines(verse).size()); }

// Rows 3..24 of the reading view from start: each verse's reference at column 1 and its
// lines from column 13.
std::vector<std::string> expected_reading_rows(int start, int area_rows = 22) {
  std::vector<std::string> rows(static_cast<std::size_t>(area_rows), std::string(80, ' '));
  std::size_t row = 0;
  for (int v = start; v <= store::kVerseCount && row < rows.size(); ++v) {
    const std::string& reference = verse_lines()[v].reference;
    rows[row].replace(0, reference.size(), reference);
    for (const std::string& line : verse_text_lines(v)) {
      if (row == rows.size()) break;
      rows[row++].replace(12, line.size(), line);
    }
  }
  return rows;
}

// The first verse that a reading view from top does not show whole (3780 when it shows
// JOH 21:25 whole), from the same layout.
int first_verse_not_whole(int top, int area_rows = 22) {
  int rows_left = area_rows;
  int v = top;
  for (; v <= store::kVerseCount; ++v) {
    const int rows = verse_rows(v);
    if (rows > rows_left) return v;
    rows_left -= rows;
  }
  return v;
}

class PickingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::open_data_files();
    screen::set_backend(&backend_);
    shell::default_settings();
    shell::settings.background_color = kBackground;
    shell::settings.text_color = kText;
    shell::settings.reference_color = kReference;
    shell::settings.word_color = kWord;
    shell::settings.display_method = 0;
    shell::settings.use_bios = 0;
    screen::set_background_color(kBackground);
    screen::set_text_color(kText);
    display::close_output_file();
    display::output_file_name.fill(0);
  }
  void TearDown() override {
    display::close_output_file();
    display::output_file_name.fill(0);
    screen::set_backend(nullptr);
  }

  // The result page of a query, as the main loop leaves it before Down is pressed.
  void show_result(const char* line) {
    std::array<char, search::kQueryLineSize> output_name{};
    search::evaluate_query(line, 1, store::kVerseCount, output_name);
    display::page_from(1);
    display::redraw_screen();
    page_ = screen::video_buffer;
  }
  void push(std::initializer_list<screen::KeyCode> keys) {
    for (screen::KeyCode key : keys) backend_.push_key(key);
  }
  static screen::KeyCode key(char character) { return static_cast<screen::KeyCode>(character); }

  // The reading view of verse as the user sees it after the first keys_before of the keys
  // pushed (none: while it waits for its first key); an Esc is pushed to leave it.
  screen::Grid reading_view_of(int verse, std::size_t keys_before = 0) {
    backend_.snapshot_before_key(backend_.keys_taken() + keys_before);
    push({screen::kKeyEscape});
    display::show_reading_view(verse);
    return backend_.snapshot();
  }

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
    int entry;   // where the cursor stands when Esc is taken
  };
  const screen::KeyCode space = screen::kKeySpace;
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
  ASSERT_EQ(display::row_map.count, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (screen::KeyCode k : c.keys) backend_.push_key(k);
    push({screen::kKeyEscape});
    display::pick_verse();
    EXPECT_EQ(backend_.keys_left(), 0u);
    EXPECT_EQ(backend_.cursor_row(), display::row_map.row[c.entry]);
    EXPECT_EQ(backend_.cursor_column(), kPickColumn);
    EXPECT_EQ(row_text(backend_.shown(), 1).substr(0, 17), "Hit <ESC> to exit");
  }
}

TEST_F(PickingTest, UpOnTheFirstEntryLeaves) {
  show_result("wept");
  const std::vector<std::vector<screen::KeyCode>> runs = {
      {kUp}, {kDown, kUp, kUp}, {kDown, kDown, kUp, kUp, kUp}};
  for (const auto& keys : runs) {
    screen::HeadlessBackend backend;
    screen::set_backend(&backend);
    for (screen::KeyCode k : keys) backend.push_key(k);
    backend.push_key(screen::kKeyEscape);
    display::pick_verse();
    EXPECT_EQ(backend.keys_taken(), keys.size());
    screen::set_backend(&backend_);
  }
}

TEST_F(PickingTest, SingleEntryStaysPutUntilUp) {
  search::verse_set_clear(search::current_set);
  search::verse_set_add(verse_of("JOH 11:35"));
  display::page_from(1);
  display::redraw_screen();
  ASSERT_EQ(display::row_map.count, 1);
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
  shell::settings.use_bios = 1;
  const screen::Grid bios = reading_view_of(verse);
  EXPECT_EQ(ram, bios);

  // JOH 11:32 heads the view; JOH 11:35 is the fourth verse, on one row.
  int row = 3;
  while (row_text(ram, row).substr(0, 9) != "JOH 11:35") ASSERT_LE(++row, 24);
  EXPECT_EQ(row_text(ram, row).substr(12, 11), "Jesus wept.");
  EXPECT_EQ(attribute_at(ram, row, 1), kBackground * 16 + kReference);
  EXPECT_EQ(attribute_at(ram, row, 13), kBackground * 16 + kText);     // Jesus
  EXPECT_EQ(attribute_at(ram, row, 19), kBackground * 16 + kWord);     // wept
  EXPECT_EQ(attribute_at(ram, row, 22), kBackground * 16 + kWord);
  EXPECT_EQ(attribute_at(ram, row, 23), kBackground * 16 + kText);     // .
}

TEST_F(PickingTest, ReadingViewTakesOnlyEscOrEnter) {
  show_result("wept");
  for (screen::KeyCode leave : {screen::kKeyEscape, screen::kKeyEnter}) {
    // Up, Down, PgUp, PgDn, Home and End scroll (ReadingViewScreen); these do nothing.
    push({key('x'), key('O'), screen::kKeySpace, screen::extended_key(screen::kScanLeft),
          screen::extended_key(screen::kScanInsert), screen::extended_key(screen::kScanF1),
          screen::kKeyTab, leave});
    backend_.snapshot_before_key(backend_.keys_taken() + 7);
    display::show_reading_view(5);
    EXPECT_EQ(backend_.keys_left(), 0u);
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
  backend_.snapshot_before_key(2);
  display::pick_verse();
  EXPECT_EQ(backend_.keys_left(), 0u);
  EXPECT_EQ(row_text(backend_.snapshot(), 3), expected_reading_rows(second - 3)[0]);

  screen::Grid expected = page_;
  const std::string prompt = "Hit <ESC> to exit";
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    expected[i] = static_cast<screen::Cell>((kBackground * 16 + kText) << 8 | prompt[i]);
  }
  EXPECT_EQ(backend_.shown(), expected);
  EXPECT_EQ(backend_.cursor_row(), display::row_map.row[2]);
  EXPECT_EQ(backend_.cursor_column(), kPickColumn);
  EXPECT_EQ(display::row_map.verse[2], second);
}

TEST_F(PickingTest, LeavingAScrolledReadingViewReturnsToThePickedVerse) {
  show_result("wept");
  ASSERT_EQ(display::row_map.verse[9], verse_of("JOH 11:35"));
  const screen::KeyCode page_down = screen::extended_key(screen::kScanPageDown);
  const screen::KeyCode end = screen::extended_key(screen::kScanEnd);
  struct Case {
    screen::KeyCode leave;
    std::size_t snapshot_key;
    const char* top_seen;
  };
  // Keys 0..7 step to JOH 11:35, 8 opens the view, 9..12 scroll it (End, then Up, puts
  // JOH 21:17 on top), 13 leaves, 14 opens it again and 15 leaves it again.
  const Case cases[] = {
      {screen::kKeyEscape, 13, "JOH 21:17"},   // the view as it was left
      {screen::kKeyEnter, 13, "JOH 21:17"},
      {screen::kKeyEscape, 15, "JOH 11:32"},   // opened again: as it opens, not as it was left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snapshot_key);
    screen::HeadlessBackend backend;
    screen::set_backend(&backend);
    for (int i = 0; i < 8; ++i) backend.push_key(kDown);
    for (screen::KeyCode k : {screen::kKeyEnter, page_down, kDown, end, kUp, c.leave,
                              screen::kKeyEnter, screen::kKeyEscape, screen::kKeyEscape}) {
      backend.push_key(k);
    }
    backend.snapshot_before_key(c.snapshot_key);
    display::pick_verse();
    EXPECT_EQ(backend.keys_left(), 0u);
    EXPECT_EQ(row_text(backend.snapshot(), 3), expected_reading_rows(verse_of(c.top_seen))[0]);
    // Back on the page, drawn as before, with the cursor on JOH 11:35.
    EXPECT_EQ(backend.cursor_row(), display::row_map.row[9]);
    EXPECT_EQ(backend.cursor_column(), kPickColumn);
    EXPECT_EQ(row_text(backend.shown(), 1).substr(0, 17), "Hit <ESC> to exit");
    for (int row = 2; row <= screen::kRows; ++row) {
      EXPECT_EQ(row_text(backend.shown(), row), row_text(page_, row)) << row;
    }
  }
  screen::set_backend(&backend_);
}

// From wept, JOH 11:35 picked: PgDn reads on to the end of John 11, each screen headed by
// the verse that the one before cut off (or the one after its last whole verse), and PgUp
// goes back through the same screens to the view as it opened.
TEST_F(PickingTest, PagingReadsOnToTheEndOfTheChapterAndBack) {
  show_result("wept");
  const int picked = verse_of("JOH 11:35");
  const int chapter_end = verse_of("JOH 11:57");
  const screen::KeyCode page_down = screen::extended_key(screen::kScanPageDown);
  const screen::KeyCode page_up = screen::extended_key(screen::kScanPageUp);

  // The screen after some keys, taken as the user saw it before Esc.
  const auto seen_after = [&](const std::vector<screen::KeyCode>& keys) {
    for (screen::KeyCode k : keys) backend_.push_key(k);
    return reading_view_of(picked, keys.size());
  };
  std::vector<screen::Grid> going_down;
  std::vector<screen::KeyCode> keys;
  int top = picked - 3;
  for (;;) {
    const screen::Grid shown = seen_after(keys);
    const std::vector<std::string> rows = expected_reading_rows(top);
    for (int row = 3; row <= 24; ++row) ASSERT_EQ(row_text(shown, row), rows[row - 3]) << row;
    going_down.push_back(shown);
    const int next = first_verse_not_whole(top);
    if (next > chapter_end) break;   // John 11 ends on this screen
    ASSERT_LT(keys.size(), 6u);
    keys.push_back(page_down);
    top = next;
  }
  EXPECT_EQ(going_down.size(), 3u);   // JOH 11:32, 11:42, 11:52
  for (std::size_t back = 1; back < going_down.size(); ++back) {
    SCOPED_TRACE(back);
    std::vector<screen::KeyCode> there_and_back = keys;
    there_and_back.insert(there_and_back.end(), back, page_up);
    EXPECT_EQ(seen_after(there_and_back), going_down[going_down.size() - 1 - back]);
  }
}

TEST_F(PickingTest, OWritesTheVerseUnderTheCursorAtOnce) {
  show_result("wept");
  std::snprintf(display::output_file_name.data(), display::output_file_name.size(), "picked.txt");
  ASSERT_EQ(display::row_map.verse[9], verse_of("JOH 11:35"));
  std::vector<screen::KeyCode> keys(8, kDown);
  for (screen::KeyCode k : keys) backend_.push_key(k);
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
  const screen::KeyCode alt_t = screen::extended_key(0x14), alt_e = screen::extended_key(0x12);
  backend.push_key(alt_t);
  backend.push_text("picked.txt");
  backend.push_key(screen::kKeyEnter);
  backend.push_text("wept");
  backend.push_key(screen::kKeyEnter);
  backend.push_key(kDown);
  backend.push_key(kDown);
  backend.push_key(static_cast<screen::KeyCode>('O'));
  backend.push_key(screen::kKeyEscape);
  backend.push_key(alt_e);
  const char* argv[] = {"torvel"};
  const int status = shell::run_screen_program(1, argv);
  screen::set_backend(nullptr);

  EXPECT_EQ(backend.keys_left(), 0u);
  EXPECT_EQ(status, 3);   // the two data files and the output text file
  // The second hit; its word marks lie past the first break, so they move nothing.
  EXPECT_EQ(test_support::read_file("picked.txt"),
            "MAR 5:38 And he cometh to the house of the ruler of the synagogue, and seeth\r\n"
            "the tumult, and them that wept and wailed greatly.\r\n\r\n");
}

}  // namespace

// The reading view scrolls: the whole screen program driven by keys, each screen compared
// with a golden fixture tests/golden/reading_*.txt and with the layout worked out from the
// verse text.
namespace {

// wept: ten hits, JOH 11:35 the ninth. Down starts picking on the first, Enter opens.
const std::string kOpenWept = "wept{Enter}" + repeated("{Down}", 9) + "{Enter}";
const std::string kOpenLast = "[JOH 21:25]{Enter}{Down}{Enter}";
const std::string kOpenFirst = "[MAT 1:1]{Enter}{Down}{Enter}";
// LUK 6:42, the longest verse, heads the screen after picking LUK 6:45 and one Down.
const std::string kOpenLongest = "[LUK 6:45]{Enter}{Down}{Enter}";

// What the user saw while the program waited for the key after the script.
struct Seen {
  screen::Grid grid{};
  screen::GridSize size{};
};

// Runs the screen program on script, then Esc (leave the reading view), Esc (leave
// picking) and Alt-E, with distinct colours for text (7), references (14) and search
// words (12) on blue, on a terminal of the size given; at each {Resize} in the script the
// terminal takes the size resized_to. Returns the screen before the first of the closing
// keys.
Seen run_program(const std::string& script, const char* mode = "ram",
                 screen::GridSize terminal = {}, screen::GridSize resized_to = {}) {
  test_support::ScratchDir scratch;
  test_support::write_coloured_config();
  test_support::start_fresh();

  screen::HeadlessBackend backend;
  backend.set_terminal_size(terminal);
  const std::string resize = "{Resize}";
  for (std::size_t from = 0; from <= script.size();) {
    std::size_t mark = script.find(resize, from);
    if (mark == std::string::npos) mark = script.size();
    for (screen::KeyCode k : script_keys(script.substr(from, mark - from))) backend.push_key(k);
    if (mark < script.size()) backend.push_resize(resized_to);
    from = mark + resize.size();
  }
  backend.snapshot_before_key(backend.keys_left());
  for (screen::KeyCode k : script_keys("{Esc}{Esc}{Alt-E}")) backend.push_key(k);
  screen::set_backend(&backend);
  const char* argv[] = {"torvel", mode, nullptr};
  shell::run_screen_program(2, argv);
  screen::set_backend(nullptr);
  EXPECT_EQ(backend.keys_left(), 0u) << script;
  return {backend.snapshot(), backend.snapshot_size()};
}

struct ReadingScreen {
  const char* fixture;   // tests/golden/<fixture>.txt
  const char* about;
  std::string script;
  const char* first_shown;   // the verse the text file says heads the screen; none: picking
  bool owner = true;         // false: another case writes the fixture, this one must match it
};

void PrintTo(const ReadingScreen& s, std::ostream* out) { *out << s.fixture << ": " << s.script; }

const ReadingScreen kReadingScreens[] = {
    {"reading_wept_open", "JOH 11:35 picked from wept: the reading view as it opens", kOpenWept,
     "JOH 11:32"},
    {"reading_first_open", "MAT 1:1 picked: the view begins with it", kOpenFirst, "MAT 1:1"},
    {"reading_last_open", "JOH 21:25 picked: JOH 21:22 to the end, blank below", kOpenLast,
     "JOH 21:22"},
    {"reading_wept_down", "Down: JOH 11:32 leaves the top and more of JOH 11:42 comes in",
     kOpenWept + "{Down}", "JOH 11:33"},
    {"reading_wept_page2", "PgDn: JOH 11:42, cut off at the bottom, heads the next screen",
     kOpenWept + "{PgDn}", "JOH 11:42"},
    {"reading_wept_page3", "PgDn again: the end of John 11 and the start of John 12",
     kOpenWept + "{PgDn}{PgDn}", "JOH 11:52"},
    {"reading_wept_open", "PgUp after PgDn: the screen that PgDn left", kOpenWept + "{PgDn}{PgUp}",
     "JOH 11:32", false},
    {"reading_wept_page2", "PgUp after two PgDn: the screen that the second PgDn left",
     kOpenWept + "{PgDn}{PgDn}{PgUp}", "JOH 11:42", false},
    {"reading_wept_back", "PgUp from the opening view: the screen that ends with JOH 11:31",
     kOpenWept + "{PgUp}", "JOH 11:21"},
    {"reading_wept_open", "Home after paging and scrolling: the view as it opened",
     kOpenWept + "{PgDn}{Down}{PgUp}{Up}{Up}{Home}", "JOH 11:32", false},
    {"reading_wept_end", "End: the screen that ends with JOH 21:25, the end of John", kOpenWept + "{End}",
     "JOH 21:18"},
    {"reading_wept_end", "Down, PgDn and End on it change nothing: JOH 21:25 is shown whole",
     kOpenWept + "{End}{Down}{PgDn}{End}", "JOH 21:18", false},
    {"reading_wept_open", "PgUp, then PgDn: back where it was", kOpenWept + "{PgUp}{PgDn}",
     "JOH 11:32", false},
    {"reading_last_open", "Down and PgDn at JOH 21:25 change nothing", kOpenLast + "{Down}{PgDn}",
     "JOH 21:22", false},
    {"reading_wept_end", "PgDn near the end of John: the screen End shows, not one from JOH 21:20",
     "[JOH 21:16]{Enter}{Down}{Enter}{PgDn}", "JOH 21:18", false},
    {"reading_first_open", "Up and PgUp at MAT 1:1 change nothing", kOpenFirst + "{Up}{PgUp}",
     "MAT 1:1", false},
    {"reading_longest_open", "LUK 6:45 picked: the longest verse, LUK 6:42 (five rows), on top",
     kOpenLongest, "LUK 6:42"},
    {"reading_longest_down", "Down: all five rows of LUK 6:42 leave at once", kOpenLongest + "{Down}",
     "LUK 6:43"},
    {"reading_longest_open", "Up: LUK 6:42 comes back whole at the top", kOpenLongest + "{Down}{Up}",
     "LUK 6:42", false},
    {"reading_wept_open", "keys that do not scroll change nothing",
     kOpenWept + "{Left}{Right}x O{Tab}", "JOH 11:32", false},
    {"reading_wept_left", "Esc after scrolling: the result page again, picking on JOH 11:35",
     kOpenWept + "{PgDn}{End}{Up}{Esc}", nullptr},
    {"reading_wept_left", "picking on JOH 11:35 before the reading view opened: the same screen",
     "wept{Enter}" + repeated("{Down}", 9), nullptr, false},
};

class ReadingViewScreen : public ::testing::TestWithParam<ReadingScreen> {};

TEST_P(ReadingViewScreen, MatchesItsFixtureAndTheText) {
  const ReadingScreen& s = GetParam();
  const std::string header = std::string(s.fixture) + ": " + s.about + "\nkeys: " + s.script +
                             "\ncolours: text 7, references 14, words 12 on background 1" +
                             "\nformat: tests/golden/README\n";
  const Seen ram = run_program(s.script, "ram");
  const Seen bios = run_program(s.script, "bios");
  EXPECT_TRUE(ram.grid == bios.grid) << "\"ram\" and \"bios\" mode drew different grids";
  test_support::expect_golden_screen(ram.grid, s.fixture, header, s.owner);

  if (s.first_shown == nullptr) {
    EXPECT_EQ(row_text(ram.grid, 1).substr(0, 18), "Hit <ESC> to exit ");
    return;
  }
  EXPECT_EQ(row_text(ram.grid, 1).substr(0, 27), "Hit <ESC> or Enter to exit ");
  const std::vector<std::string> rows = expected_reading_rows(verse_of(s.first_shown));
  for (int row = 3; row <= 24; ++row) EXPECT_EQ(row_text(ram.grid, row), rows[row - 3]) << row;
}

INSTANTIATE_TEST_SUITE_P(Golden, ReadingViewScreen, ::testing::ValuesIn(kReadingScreens),
                         [](const auto& info) {
                           std::string name = info.param.fixture;
                           if (!info.param.owner) name += "_again" + std::to_string(info.index);
                           return name;
                         });

}  // namespace

namespace {

// The scroll steps on their own, also on a result area shorter than a verse, which no
// screen of 25 rows has: PgDn must still read on, PgUp still come back.
TEST(ReadingPlace, ScrollKeysMoveTheTopVerse) {
  const int down = screen::kScanDown, up = screen::kScanUp, page_down = screen::kScanPageDown,
            page_up = screen::kScanPageUp, home = screen::kScanHome, end = screen::kScanEnd;
  struct Case {
    const char* name;
    const char* picked;
    int rows;
    std::vector<int> keys;
    const char* top;     // after the keys
    bool last_moved;     // what the last key reported
  };
  const std::vector<Case> cases = {
      {"Down", "JOH 11:35", 22, {down}, "JOH 11:33", true},
      {"Up", "JOH 11:35", 22, {up}, "JOH 11:31", true},
      {"Up at the first verse", "MAT 1:2", 22, {up}, "MAT 1:1", false},
      {"PgUp at the first verse", "MAT 1:1", 22, {page_up}, "MAT 1:1", false},
      {"Down with the last verse whole on screen", "JOH 21:25", 22, {down}, "JOH 21:22", false},
      {"PgDn with the last verse whole on screen", "JOH 21:25", 22, {page_down}, "JOH 21:22", false},
      {"Down and Up across a book end", "MAR 1:1", 22, {down, down, down, up}, "MAT 28:20", true},
      {"PgDn, PgUp", "JOH 11:35", 22, {page_down, page_up}, "JOH 11:32", true},
      {"PgUp, PgDn", "JOH 11:35", 22, {page_up, page_down}, "JOH 11:32", true},
      {"PgDn, Down, PgUp: a screen's worth back", "JOH 11:35", 22, {page_down, down, page_up},
       "JOH 11:33", true},
      {"Home", "JOH 11:35", 22, {page_down, page_down, up, home}, "JOH 11:32", true},
      {"Home on the opening view", "JOH 11:35", 22, {home}, "JOH 11:32", false},
      {"End: the book of the last verse shown, not of the top one", "MAR 1:1", 22, {end},
       "MAR 16:11", true},
      {"End on the opening view of the last verse fills the screen", "JOH 21:25", 22, {end},
       "JOH 21:18", true},
      {"End twice", "JOH 11:35", 22, {end, end}, "JOH 21:18", false},
      // From JOH 21:13 the next screen would begin with JOH 21:20 and end half empty.
      {"PgDn near the end of John stops where End does", "JOH 21:16", 22, {page_down}, "JOH 21:18",
       true},
      {"PgDn there again changes nothing", "JOH 21:16", 22, {page_down, page_down}, "JOH 21:18",
       false},
      {"PgUp after it goes back to the screen PgDn left", "JOH 21:16", 22, {page_down, page_up},
       "JOH 21:13", true},
      {"PgDn one verse above End's screen", "JOH 21:20", 22, {page_down}, "JOH 21:18", true},
      {"PgDn far from the end reads on as before", "JOH 21:12", 22, {page_down}, "JOH 21:17", true},
      {"a key that does not scroll", "JOH 11:35", 22, {screen::kScanLeft}, "JOH 11:32", false},
      // LUK 6:42 takes five rows, more than the screen.
      {"PgDn past a verse taller than the screen", "LUK 6:45", 3, {page_down}, "LUK 6:43", true},
      {"and PgUp back to it", "LUK 6:45", 3, {page_down, page_up}, "LUK 6:42", true},
      {"PgDn onto it, past it, back twice", "LUK 6:44", 3,
       {page_down, page_down, page_up, page_up}, "LUK 6:41", true},
      {"PgUp onto it from below", "LUK 6:46", 3, {page_up}, "LUK 6:42", true},
      {"Down off it", "LUK 6:45", 3, {down}, "LUK 6:43", true},
      {"End on a short screen", "JOH 21:20", 3, {end, down}, "JOH 21:25", false},
  };
  test_support::open_data_files();
  store::clear_highlights();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    static display::ReadingPlace place;
    display::open_reading_place(place, verse_of(c.picked));
    bool moved = false;
    for (int scan_code : c.keys) moved = display::scroll_reading_view(place, scan_code, c.rows);
    EXPECT_EQ(place.top, verse_of(c.top));
    EXPECT_EQ(moved, c.last_moved);
  }
}

// On a taller terminal the result area, and with it each screen of the reading view, runs
// to the grid's last row but one; a new size keeps the top verse and ends the screen where
// the new size lets it.
TEST(ReadingViewSize, ScreensFollowTheTerminalSize) {
  const screen::GridSize tall{40, 80};
  const int tall_rows = tall.rows - 3;   // rows 3..39
  const auto text_rows = [](const Seen& seen, int count) {
    std::vector<std::string> rows;
    for (int row = 3; row < 3 + count; ++row) rows.push_back(row_text(seen.grid, row));
    return rows;
  };
  const int opening = verse_of("JOH 11:32");

  const Seen opened = run_program(kOpenWept, "ram", tall);
  EXPECT_EQ(opened.size, tall);
  EXPECT_EQ(text_rows(opened, tall_rows), expected_reading_rows(opening, tall_rows));

  const int next = first_verse_not_whole(opening, tall_rows);
  ASSERT_GT(next, first_verse_not_whole(opening));   // the tall screen holds more
  const Seen paged = run_program(kOpenWept + "{PgDn}", "ram", tall);
  EXPECT_EQ(text_rows(paged, tall_rows), expected_reading_rows(next, tall_rows));

  const Seen smaller = run_program(kOpenWept + "{PgDn}{Resize}", "ram", tall, {});
  EXPECT_EQ(smaller.size, screen::GridSize{});
  EXPECT_EQ(text_rows(smaller, 22), expected_reading_rows(next));
  EXPECT_EQ(row_text(smaller.grid, 1).substr(0, 26), "Hit <ESC> or Enter to exit");

  // PgDn at the new size goes on from what the new size cut off, and PgUp back to the
  // screen that PgDn left.
  const Seen smaller_paged = run_program(kOpenWept + "{PgDn}{Resize}{PgDn}", "ram", tall, {});
  EXPECT_EQ(text_rows(smaller_paged, 22), expected_reading_rows(first_verse_not_whole(next)));
  const Seen back = run_program(kOpenWept + "{PgDn}{Resize}{PgDn}{PgUp}", "ram", tall, {});
  EXPECT_EQ(text_rows(back, 22), expected_reading_rows(next));
}

}  // namespace

namespace {

// The reading view while the WEB is in use (Alt-W): each verse's WEB text as Full text lays
// it out, and the KJV's below it, indented by two, in lines of 64 (80 columns), or beside
// it from column 81 in lines of 66 (160 columns); row 2 names the texts. Laid out here from
// data/web-gospels.txt and data/kjv-gospels.txt.
std::vector<std::string> web_lines() {
  std::vector<std::string> texts(1);
  std::ifstream in(test_support::source_file("data/web-gospels.txt"));
  std::string line;
  while (std::getline(in, line)) texts.push_back(line.substr(line.find('\t') + 1));
  return texts;
}

std::vector<std::string> broken(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = text.size();
    if (end - begin > width) end = text.rfind(' ', begin + width);
    lines.push_back(text.substr(begin, end - begin));
    if (end == text.size()) return lines;
    begin = end + 1;
  }
}

std::vector<std::string> expected_two_text_rows(int start, int area_rows, int columns, bool side_by_side) {
  static const std::vector<std::string> web = web_lines();
  std::vector<std::string> rows(static_cast<std::size_t>(area_rows), std::string(static_cast<std::size_t>(columns), ' '));
  std::size_t row = 0;
  for (int v = start; v <= store::kVerseCount && row < rows.size(); ++v) {
    const std::string& reference = verse_lines()[v].reference;
    rows[row].replace(0, reference.size(), reference);
    const std::vector<std::string> own = broken(web[static_cast<std::size_t>(v)], 66);
    const std::vector<std::string> other = broken(verse_lines()[v].text, side_by_side ? 66 : 64);
    for (std::size_t i = 0; i < own.size() && row + i < rows.size(); ++i) rows[row + i].replace(12, own[i].size(), own[i]);
    const std::size_t other_row = side_by_side ? row : row + own.size();
    for (std::size_t i = 0; i < other.size() && other_row + i < rows.size(); ++i) {
      rows[other_row + i].replace(side_by_side ? 80 : 14, other[i].size(), other[i]);
    }
    row = side_by_side ? row + std::max(own.size(), other.size()) : other_row + other.size();
  }
  return rows;
}

std::string row_of(const Seen& seen, int row) {
  return test_support::grid_text(seen.grid, row, 1, seen.size.columns);
}

const std::string kOpenWebWept = "{Alt-W}[JOH 11:35-JOH 11:35]{Enter}{Down}{Enter}";

TEST(ReadingViewOfTwoTexts, BelowEachOtherIn80Columns) {
  const std::string script = kOpenWebWept;
  const Seen seen = run_program(script, "ram");
  const Seen bios = run_program(script, "bios");
  EXPECT_TRUE(seen.grid == bios.grid) << "\"ram\" and \"bios\" mode drew different grids";
  test_support::expect_golden_screen(seen.grid, "reading_web_stacked",
                                     "reading_web_stacked: the WEB in use, JOH 11:35 picked: each verse with the KJV "
                                     "below it, indented\nkeys: " + script +
                                         "\ncolours: text 7, references 14, words 12 on background 1"
                                         "\nformat: tests/golden/README\n");
  EXPECT_EQ(row_text(seen.grid, 1).substr(0, 27), "Hit <ESC> or Enter to exit ");
  EXPECT_EQ(row_text(seen.grid, 2), std::string(12, ' ') + "WEB with the KJV below each verse" + std::string(35, ' '));
  const std::vector<std::string> rows = expected_two_text_rows(verse_of("JOH 11:32"), 22, 80, false);
  for (int row = 3; row <= 24; ++row) EXPECT_EQ(row_text(seen.grid, row), rows[static_cast<std::size_t>(row - 3)]) << row;
}

TEST(ReadingViewOfTwoTexts, SideBySideIn160Columns) {
  const screen::GridSize wide{40, 160};
  const std::string script = kOpenWebWept;
  const Seen seen = run_program(script, "ram", wide);
  ASSERT_EQ(seen.size, wide);
  test_support::expect_golden_screen_of_size(seen.grid, "reading_web_side_by_side",
                                             "reading_web_side_by_side: the WEB in use, JOH 11:35 picked, 160 x 40: "
                                             "the KJV beside each verse\nkeys: " + script +
                                                 "\ncolours: text 7, references 14, words 12 on background 1"
                                                 "\nformat: tests/golden/README (160 columns, 40 rows)\n");
  std::string names(160, ' ');
  names.replace(12, 3, "WEB");
  names.replace(80, 3, "KJV");
  EXPECT_EQ(row_of(seen, 2), names);
  const std::vector<std::string> rows = expected_two_text_rows(verse_of("JOH 11:32"), 37, 160, true);
  for (int row = 3; row <= 39; ++row) EXPECT_EQ(row_of(seen, row), rows[static_cast<std::size_t>(row - 3)]) << row;
  // One column less and the texts go below each other.
  const Seen narrower = run_program(script, "ram", {40, 146});
  EXPECT_EQ(row_of(narrower, 2).substr(0, 48), std::string(12, ' ') + "WEB with the KJV below each verse   ");
}

TEST(ReadingViewOfTwoTexts, TheWebsResultPageAndBackToTheKjv) {
  const std::string script = "{Alt-W}wept{Enter}";
  const Seen seen = run_program(script, "ram");
  test_support::expect_golden_screen(seen.grid, "reading_web_wept_page",
                                     "reading_web_wept_page: the WEB in use, wept: its result page, WEB on the status "
                                     "line\nkeys: " + script +
                                         "\ncolours: text 7, references 14, words 12 on background 1"
                                         "\nformat: tests/golden/README\n");
  EXPECT_EQ(row_text(seen.grid, 1).substr(55), "MAT 1:1  JOH 21:25  WEB  ");
  // Switched back, every screen is the KJV's as if the WEB had never been used.
  EXPECT_TRUE(run_program("wept{Enter}{Alt-W}{Alt-W}", "ram").grid == run_program("wept{Enter}", "ram").grid);
  EXPECT_TRUE(run_program("{Alt-W}{Alt-W}" + kOpenWept, "ram").grid == run_program(kOpenWept, "ram").grid);
}

}  // namespace
