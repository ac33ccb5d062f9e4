// The settings menu, the display method menu, the colours, verse range and text filename
// dialogs and the help screens, driven with typed keys on the headless screen.
//
// Golden screens live in tests/golden/dialogs_*.txt (format: tests/golden/README).
// TORVEL_UPDATE_GOLDEN=1 rewrites them from what the program shows; read them afterwards.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/output_file.h"
#include "display/views.h"
#include "screen/cp437.h"
#include "screen/headless.h"
#include "screen/key_decoder.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "shell/dialogs.h"
#include "shell/program.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "store/data_files.h"
#include "store/reference.h"
#include "tests/test_support.h"

namespace {

using test_support::verse_of;

using screen::Grid;
using screen::KeyCode;

// Extended keys carry the scan code in the high byte and 0 in the low byte: Alt-M, scan code 0x32,
// is 0x3200.
constexpr KeyCode kAltM = 0x3200, kAltE = 0x1200, kAltC = 0x2E00, kAltV = 0x2F00;
constexpr KeyCode kAltT = 0x1400, kAltD = 0x2000, kAltH = 0x2300, kAltB = 0x3000;
constexpr KeyCode kEnter = screen::kKeyEnter, kEsc = screen::kKeyEscape;
constexpr KeyCode kTab = screen::kKeyTab;
constexpr KeyCode kUp = screen::extended_key(screen::kScanUp);
constexpr KeyCode kDown = screen::extended_key(screen::kScanDown);
constexpr KeyCode kLeft = screen::extended_key(screen::kScanLeft);
constexpr KeyCode kRight = screen::extended_key(screen::kScanRight);
constexpr KeyCode kF1 = screen::extended_key(screen::kScanF1);
constexpr KeyCode kPageDown = screen::extended_key(screen::kScanPageDown);
constexpr char kCheckMark = static_cast<char>(251);
// The largest index there is, which no script reaches, so such a run takes no snapshot.
constexpr std::size_t kNoSnapshot = static_cast<std::size_t>(-1);

// --- screens as text --------------------------------------------------------------------

// Compares the screen with its golden fixture, under a header that tells what it shows.
void expect_golden(const char* name, const std::string& about, const std::string& keys,
                   const Grid& grid) {
  const std::string header = std::string(name) + ": " + about + "\nkeys: " + keys +
                             "\nformat: tests/golden/README\n";
  test_support::expect_golden_screen(grid, name, header);
}

using test_support::grid_text;

// Rows and columns count from 1. The high byte of a cell is its attribute, with the background in
// the upper four bits: 0x71 is text 1 on background 7.
std::uint8_t attribute_at(const Grid& grid, int row, int column) {
  return static_cast<std::uint8_t>(grid[(row - 1) * screen::kColumns + column - 1] >> 8);
}

// Both rows are included: with 80 columns, rows 2 to 25 are cells 80 to 1999.
bool rows_equal(const Grid& a, const Grid& b, int first_row, int last_row) {
  for (int i = (first_row - 1) * screen::kColumns; i < last_row * screen::kColumns; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// --- scripture expectations ---------------------------------------------------------------

std::string last_reference_of_book(const char* book) {
  // Each match replaces the one before, so the last verse in text order remains. An unknown book
  // gives an empty string.
  const auto& lines = test_support::verse_lines();
  std::string last;
  for (std::size_t v = 1; v < lines.size(); ++v) {
    if (lines[v].reference.compare(0, 3, book) == 0) last = lines[v].reference;
  }
  return last;
}

// The block a short verse (one line of text) makes in the output text file.
std::string short_verse_block(int verse) {
  const auto& line = test_support::verse_lines()[verse];
  return line.reference + " " + line.text + "\r\n\r\n";
}

// --- key scripts and runs of the screen program -------------------------------------------

struct Script {
  std::vector<KeyCode> keys;
  // Returns the script itself, so that keys, text and lines can be chained in the order they are
  // typed.
  Script& key(KeyCode k) {
    keys.push_back(k);
    return *this;
  }
  Script& text(const char* typed) {
    for (const char* p = typed; *p != 0; ++p) {
      // The cast keeps characters above 127 from reaching key_for_character as negative numbers.
      keys.push_back(screen::key_for_character(static_cast<unsigned char>(*p)));
    }
    return *this;
  }
  Script& line(const char* typed) { return text(typed).key(kEnter); }
  // Handed to run_program or screen_before, this index picks the screen as it stands once all keys
  // added so far have been dealt with and the next one is about to be read.
  std::size_t mark() const { return keys.size(); }   // the index of the next key
  // The keys before index, as a fixture header shows them: typed text, {names} for keys.
  std::string typed_before(std::size_t index) const;
};

std::string key_name(KeyCode key) {
  struct Named {
    KeyCode key;
    const char* name;
  };
  static const Named named[] = {
      {kEnter, "{Enter}"}, {kEsc, "{Esc}"},     {kTab, "{Tab}"},     {kUp, "{Up}"},
      {kDown, "{Down}"},   {kLeft, "{Left}"},   {kRight, "{Right}"}, {kF1, "{F1}"},
      {kPageDown, "{PgDn}"}, {kAltM, "{Alt-M}"}, {kAltE, "{Alt-E}"}, {kAltC, "{Alt-C}"},
      {kAltV, "{Alt-V}"},  {kAltT, "{Alt-T}"},  {kAltD, "{Alt-D}"},  {kAltH, "{Alt-H}"},
      {kAltB, "{Alt-B}"},
  };
  for (const Named& n : named) {
    if (n.key == key) return n.name;
  }
  const int character = screen::key_character(key);
  // Printable ASCII stands for itself; any key without a name or a printable character is shown by
  // its number, so that no key vanishes from a fixture header.
  if (character >= 32 && character < 127) return std::string(1, static_cast<char>(character));
  return "{key " + std::to_string(key) + "}";
}

std::string Script::typed_before(std::size_t index) const {
  std::string out;
  // An index past the end gives the whole script.
  for (std::size_t i = 0; i < index && i < keys.size(); ++i) out += key_name(keys[i]);
  return out;
}

// What remains of a run once its backend is gone. keys_left counts the scripted keys the program
// never read, so 0 means that it took them all.
struct ProgramRun {
  int status;
  Grid snapshot;
  std::size_t keys_left;
};

// The program keeps its state in globals that outlive a run. Without this, settings, the open
// output file or the session of one run would show up in the next.
void reset_program_state() {
  screen::reset_text_service();
  screen::reset_keyboard();
  shell::settings = shell::Settings{};
  display::reset_page();
  display::close_output_file();
  display::output_file_name.fill(0);
  shell::reset_session();
}

ProgramRun run_program(const Script& script, std::size_t snapshot_at = kNoSnapshot,
                       bool bios = false) {
  // Reset before the run and not after it, so that a test can still look at the settings and the
  // session the run left behind.
  reset_program_state();
  screen::HeadlessBackend backend;
  // All keys are queued before the program starts, so a script has to contain whatever ends the
  // program; the scripts here finish with Alt-E.
  for (KeyCode k : script.keys) backend.push_key(k);
  backend.snapshot_before_key(snapshot_at);
  screen::set_backend(&backend);
  // The argument "bios" selects the other output mode. The counts passed below leave out the
  // closing null pointer.
  const char* argv_ram[] = {"torvel", nullptr};
  const char* argv_bios[] = {"torvel", "bios", nullptr};
  const int status = bios ? shell::run_screen_program(2, argv_bios)
                          : shell::run_screen_program(1, argv_ram);
  // The backend is local to this function, so the screen must let go of it before it is destroyed.
  screen::set_backend(nullptr);
  return {status, backend.snapshot(), backend.keys_left()};
}

Grid screen_before(const Script& script, std::size_t index, bool bios = false) {
  // Every call plays the whole script from a fresh start, not just the keys up to index.
  // Afterwards the globals therefore hold the state at the end of the script, which is what the
  // tests check after taking a screen. Files written by one run are not removed before the next.
  return run_program(script, index, bios).snapshot;
}

class DialogsProgramTest : public ::testing::Test {
 protected:
  void TearDown() override { reset_program_state(); }
  test_support::ScratchDir scratch_;
};

// --- the main settings menu ---------------------------------------------------------------

TEST_F(DialogsProgramTest, MainMenuShowsItsItemsOverTheScreen) {
  Script s;
  s.key(kAltM);
  const std::size_t menu = s.mark();
  // The keys after the mark only close the menu and end the program; the snapshot is already taken
  // when Esc is read.
  s.key(kEsc).key(kAltE);
  expect_golden("dialogs_main_menu", "the main settings menu over the start screen",
                s.typed_before(menu), screen_before(s, menu));
}

TEST_F(DialogsProgramTest, EscInTheMainMenuRestoresTheScreen) {
  Script s;
  s.line("wept");
  const std::size_t before = s.mark();
  s.key(kAltM);
  const std::size_t menu = s.mark();
  s.key(kEsc);
  const std::size_t after = s.mark();
  s.key(kAltE);
  const Grid page = screen_before(s, before);
  // Two empty pages would also compare equal, so the test first makes sure that there is a result
  // to restore.
  ASSERT_NE(grid_text(page, 3, 1, 9), std::string(9, ' ')) << "the result page is not shown";
  // Shows that the menu really covered something, without which the next check would prove
  // nothing.
  EXPECT_NE(screen_before(s, menu), page);
  EXPECT_EQ(screen_before(s, after), page);
}

TEST_F(DialogsProgramTest, ExitItemEndsTheProgram) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
  };
  const std::vector<Case> cases = {
      {"hot key e", {screen::key_for_character('e')}},
      {"hot key E", {screen::key_for_character('E')}},
      {"Up to the last item, Enter", {kUp, kEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script s;
    s.key(kAltM);
    for (KeyCode k : c.keys) s.key(k);
    s.key(kAltE);   // only read if the Exit item did not end the program
    const ProgramRun run = run_program(s);
    // Only the closing Alt-E may be left: more would mean that a key of the case was not read,
    // none that the item did not end the program.
    EXPECT_EQ(run.keys_left, 1u);
    EXPECT_EQ(run.status, 2);   // the two data files
    EXPECT_EQ(shell::exit_requested, 1);
  }
}

TEST_F(DialogsProgramTest, MenuItemsSaveAndReloadTheSettings) {
  Script s;
  // The hot key c opens the colours dialog on the text row; Enter closes it and the main menu
  // takes the next hot key.
  s.key(kAltM).text("c").key(kRight).key(kEnter);   // text colour 7 -> 8
  s.text("s");                                      // saved
  s.text("c").key(kRight).key(kEnter);              // 8 -> 9, not saved
  s.text("l");                                      // back to 8
  s.key(kEsc).key(kAltE);
  const ProgramRun run = run_program(s);
  EXPECT_EQ(run.keys_left, 0u);
  // The 9 was never saved, so 8 can only have come back from the file.
  EXPECT_EQ(shell::settings.text_color, 8);
  const std::string saved = test_support::read_file("TORVEL.CFG");
  ASSERT_EQ(saved.size(), 17u);
  // default_settings fills the global settings, so the reloaded ones are put aside while the
  // expected value is built from it, and then put back.
  const shell::Settings reloaded = shell::settings;
  shell::settings = shell::Settings{};
  shell::default_settings();
  shell::Settings expected = shell::settings;
  shell::settings = reloaded;
  // The text colour is the only difference from the defaults, so comparing the whole file also
  // shows that no other setting was changed on the way.
  expected.text_color = 8;
  const shell::SettingsBytes bytes = shell::settings_to_bytes(expected);
  EXPECT_EQ(saved, std::string(bytes.begin(), bytes.end()));
}

TEST_F(DialogsProgramTest, VerseRangeItemShowsTheNewRangeOnTheStatusLine) {
  Script s;
  // A book name alone means its first verse in the first field and its last verse in the second.
  s.key(kAltM).text("v").line("LUK").line("LUK").text("y");
  const std::size_t menu_again = s.mark();
  s.key(kEsc).key(kAltE);
  const Grid shown = screen_before(s, menu_again);
  EXPECT_EQ(grid_text(shown, 1, 56, 7), "LUK 1:1");
  const std::string last = last_reference_of_book("LUK");
  EXPECT_EQ(grid_text(shown, 1, 69, static_cast<int>(last.size())), last);
  // The main menu is open again after the dialog, and the status line above it shows the new range
  // already, without waiting for the menu to close.
  EXPECT_EQ(grid_text(shown, 3, 13, 18), "Main Settings Menu");
}

// --- the display method menu --------------------------------------------------------------

TEST_F(DialogsProgramTest, DisplayMethodMenuMovesTheCheckMark) {
  Script s;
  s.key(kAltD).text("b");
  // The screen after Brief text was chosen and before the menu is opened again, which Esc has to
  // bring back exactly.
  const std::size_t bare = s.mark();
  s.key(kAltD);
  const std::size_t menu = s.mark();
  s.key(kEsc);
  const std::size_t after = s.mark();
  s.key(kAltE);
  expect_golden("dialogs_display_method_menu",
                "the display method menu after Brief text was chosen: the check mark on it",
                s.typed_before(menu), screen_before(s, menu));
  EXPECT_EQ(screen_before(s, after), screen_before(s, bare));
  // State at the end of the last run above: the choice made by b survives the Esc of the second
  // visit.
  EXPECT_EQ(shell::settings.display_method, 1);
  EXPECT_EQ(shell::display_method_items[0][0], ' ');
  EXPECT_EQ(shell::display_method_items[1][0], kCheckMark);
  EXPECT_EQ(shell::display_method_items[2][0], ' ');
}

TEST_F(DialogsProgramTest, ChoosingAMethodRedrawsTheResultInIt) {
  Script full;
  // Three scripts show the same query: in the default method, in Brief text chosen from the menu,
  // and in Brief text by Alt-B.
  full.line("wept");
  const std::size_t full_page = full.mark();
  full.key(kAltE);
  Script menu;
  menu.line("wept").key(kAltD).text("b");
  const std::size_t chosen = menu.mark();
  menu.key(kAltE);
  Script key;
  key.line("wept").key(kAltB);
  const std::size_t by_key = key.mark();
  key.key(kAltE);
  const Grid brief = screen_before(key, by_key);
  EXPECT_EQ(screen_before(menu, chosen), brief);
  // If Full and Brief text looked alike, the equality above would say nothing about the redraw.
  EXPECT_NE(screen_before(full, full_page), brief);

  Script esc;
  esc.line("wept");
  const std::size_t before = esc.mark();
  esc.key(kAltD).key(kEsc);
  const std::size_t after = esc.mark();
  esc.key(kAltE);
  EXPECT_EQ(screen_before(esc, after), screen_before(esc, before));
  // Left by the run of the esc script: the default method and its check mark are untouched.
  EXPECT_EQ(shell::settings.display_method, 0);
  EXPECT_EQ(shell::display_method_items[0][0], kCheckMark);
}

TEST_F(DialogsProgramTest, EscInTheDisplayMethodMenuShowsTheMainMenuAgain) {
  Script s;
  s.key(kAltM);
  const std::size_t main_menu = s.mark();
  // Opened with d from the main menu, the display method menu goes back one level on Esc; the
  // second Esc then closes the main menu.
  s.text("d").key(kEsc);
  const std::size_t again = s.mark();
  s.key(kEsc).key(kAltE);
  EXPECT_EQ(screen_before(s, again), screen_before(s, main_menu));
  EXPECT_EQ(shell::settings.display_method, 0);
}

// --- the colours dialog -------------------------------------------------------------------

// Text colour 7 up to 15 and over to 0; background 0 down to 7; Tab from the last row
// and Up from the first row both wrap, shown by which colour the next Right changes.
Script colour_keys(std::size_t& first_step, std::size_t& dialog, std::size_t& after) {
  Script s;
  s.line("wept").key(kAltC).key(kRight);
  // Taken after a single Right, when the text colour has gone from 7 to 8.
  first_step = s.mark();
  // From 8, seven steps reach 15 and the eighth wraps to 0.
  for (int i = 0; i < 8; ++i) s.key(kRight);   // text 15, then 0
  s.key(kDown).key(kLeft);                     // background 7
  s.key(kDown).key(kDown).key(kTab).key(kRight);   // row 7, Tab to row 4: text 1
  s.key(kUp).key(kRight);                      // row 4, Up to row 7: word 15 -> 0
  dialog = s.mark();
  s.key(kEsc);
  after = s.mark();
  s.key(kAltE);
  return s;
}

TEST_F(DialogsProgramTest, ColoursWrapAtBothEndsAndTheScreenIsRedrawnInThem) {
  std::size_t first_step = 0, dialog = 0, after = 0;
  const Script s = colour_keys(first_step, dialog, after);

  const Grid stepped = screen_before(s, first_step);
  // Background 0 and text 8, while the dialog is still open: the sample does not wait for the
  // dialog to close.
  EXPECT_EQ(attribute_at(stepped, 4, 5), 0x08) << "the preview follows each key";
  EXPECT_EQ(grid_text(stepped, 4, 5, 10), "Bible text");

  expect_golden("dialogs_colors",
                "the colours dialog after the changes: text 1, background 7, references 15, "
                "word 0; the cursor is on the Word row",
                s.typed_before(dialog), screen_before(s, dialog));
  // The settings at the end of the run. The cursor only passes over the reference row, so that
  // colour keeps its 15.
  EXPECT_EQ(shell::settings.text_color, 1);
  EXPECT_EQ(shell::settings.background_color, 7);
  EXPECT_EQ(shell::settings.reference_color, 15);
  EXPECT_EQ(shell::settings.word_color, 0);

  const Grid redrawn = screen_before(s, after);
  expect_golden("dialogs_colors_redrawn", "the result page redrawn in the new colours",
                s.typed_before(after), redrawn);
  // Row 25, column 1 has background 7 in the upper half and text 1 in the lower, so the redraw
  // reached the last row as well.
  EXPECT_EQ(attribute_at(redrawn, 25, 1), 0x71) << "cleared in the new colours";
}

TEST_F(DialogsProgramTest, ColourPreviewIsTheSameInBothOutputModes) {
  std::size_t first_step = 0, dialog = 0, after = 0;
  const Script s = colour_keys(first_step, dialog, after);
  // The blanked inside of the frame differs by mode (attribute 0 or 7); the preview does not.
  const Grid bios = screen_before(s, dialog, true), ram = screen_before(s, dialog, false);
  // Only the ten sample cells of the four colour rows are compared, cell by cell with their
  // attributes.
  for (int row = 4; row <= 7; ++row) {
    SCOPED_TRACE(row);
    for (int column = 5; column <= 14; ++column) {
      EXPECT_EQ(bios[(row - 1) * screen::kColumns + column - 1],
                ram[(row - 1) * screen::kColumns + column - 1]);
    }
  }
  // Once the dialog is closed, the difference inside the frame must be gone and the whole screen
  // the same.
  EXPECT_EQ(screen_before(s, after, true), screen_before(s, after, false));
}

// --- the verse range dialog ---------------------------------------------------------------

TEST_F(DialogsProgramTest, VerseRangeAnsweredNoKeepsWhatWasEntered) {
  Script s;
  // As a first verse MAT 5 stands for 5:1; as a last verse MAT 7 stands for the last verse of
  // chapter 7.
  s.key(kAltV).line("MAT 5").line("MAT 7");
  const std::size_t question = s.mark();
  s.text("x").key(kUp).text("N");   // x and both halves of Up are not answers
  const std::size_t again = s.mark();
  // In turn: a bad reference in the first field, F1 in the second, and n to the question. A
  // lower-case n counts like the N above.
  s.line("Mk 3").key(kF1).text("n");   // not a reference; an extended key
  // Both fields are left once more, which brings the question back with the verses entered at the
  // start.
  s.key(kEsc).key(kEsc);
  const std::size_t kept = s.mark();
  s.text("y");
  const std::size_t done = s.mark();
  s.key(kAltE);

  expect_golden("dialogs_range_question", "both verses entered: the question Range OK?",
                s.typed_before(question), screen_before(s, question));
  expect_golden("dialogs_range_again",
                "answered N: the labels again and an empty first field, in the same frame",
                s.typed_before(again), screen_before(s, again));
  expect_golden("dialogs_range_kept",
                "fields left with a bad reference, an extended key, then Esc twice: the "
                "verses entered first are kept and shown",
                s.typed_before(kept), screen_before(s, kept));

  const int first = verse_of("MAT 5:1");
  // Verse numbers run on without gaps, so the distance between the first verses of two chapters is
  // the length of the earlier one: 29 for chapter 7, hence MAT 7:29.
  const std::string last_reference = "MAT 7:" + std::to_string(
      verse_of("MAT 8:1") - verse_of("MAT 7:1"));
  const int last = verse_of(last_reference);
  ASSERT_NE(last, 0);
  EXPECT_EQ(shell::settings.first_verse, first);
  EXPECT_EQ(shell::settings.last_verse, last);
  // The range used by searches has to follow the settings, not just the numbers that are saved.
  EXPECT_EQ(search::current_range.first, first);
  EXPECT_EQ(search::current_range.last, last);

  const Grid closed = screen_before(s, done);
  EXPECT_EQ(grid_text(closed, 1, 56, 7), "MAT 5:1");
  EXPECT_EQ(grid_text(closed, 1, 69, static_cast<int>(last_reference.size())), last_reference);
  // A run with nothing but Alt-E gives the start screen. Row 1 is left out of the comparison
  // because the status line now shows another range.
  Script untouched;
  untouched.key(kAltE);
  EXPECT_TRUE(rows_equal(closed, screen_before(untouched, 0), 2, 25))
      << "the dialog's rectangle is restored";
}

// A chapter or verse number past 255 means what one just past the end means: the last
// verse of the book or of the chapter, however many digits it has.
TEST_F(DialogsProgramTest, VerseRangeNumbersPastTheEndClampToTheLastVerse) {
  struct Case {
    const char* first_typed;
    const char* last_typed;
    const char* first;   // the verses they stand for, from the text
    const char* last;
  };
  // Several numbers would look valid if cut to fewer bits: 261 is 256 + 5 and would become chapter
  // 5, 272 would become verse 16, and 65536 would become 0 in sixteen bits. Each must give the
  // last verse instead.
  const Case cases[] = {
      {"MAT 5:1", "MAT 5:9999", "MAT 5:1", "MAT 5:48"},
      {"MAT 261", "MAT 261", "MAT 28:20", "MAT 28:20"},
      {"JOH 3:272", "JOH 3:272", "JOH 3:36", "JOH 3:36"},
      {"MAT 5:256", "MAT 256:1", "MAT 5:48", "MAT 28:20"},
      {"LUK 1:1000000", "MAR 65536:3", "LUK 1:80", "MAR 16:20"},
      {"MAT 5:255", "MAT 255", "MAT 5:48", "MAT 28:20"},   // up to 255 as before
      {"JOH 3:16", "JOH 3:16", "JOH 3:16", "JOH 3:16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first_typed) + " - " + c.last_typed);
    Script s;
    s.key(kAltV).line(c.first_typed).line(c.last_typed).text("y").key(kAltE);
    // The result of the run is not needed; the settings it leaves in the globals are what is
    // checked.
    run_program(s);
    EXPECT_EQ(shell::settings.first_verse, verse_of(c.first));
    EXPECT_EQ(shell::settings.last_verse, verse_of(c.last));
  }
}

TEST_F(DialogsProgramTest, VerseRangeLeftWithEscShowsTheCurrentVerses) {
  Script s;
  s.key(kAltV).key(kEsc).key(kEsc);
  const std::size_t shown = s.mark();
  // Enter accepts the range at the question, as y does.
  s.key(kEnter).key(kAltE);
  const Grid grid = screen_before(s, shown);
  // The trailing blanks are part of the check: the field is twelve cells wide and nothing may be
  // left behind the reference.
  EXPECT_EQ(grid_text(grid, 4, 22, 12), "MAT 1:1     ");
  EXPECT_EQ(grid_text(grid, 5, 22, 12), "JOH 21:25   ");
  EXPECT_EQ(shell::settings.first_verse, 1);
  EXPECT_EQ(shell::settings.last_verse, store::kVerseCount);
}

// --- help through the program -------------------------------------------------------------

TEST_F(DialogsProgramTest, HelpShowsBothScreensOfTheHelpFile) {
  Script s;
  s.key(kAltH);
  const std::size_t first = s.mark();
  s.key(kEnter);
  const std::size_t second = s.mark();
  s.key(kEnter).key(kAltE);
  const Grid one = screen_before(s, first);
  const Grid two = screen_before(s, second);
  expect_golden("dialogs_help_1", "the first help screen: lines 1..24 of TORVEL.HLP",
                s.typed_before(first), one);
  expect_golden("dialogs_help_2", "the second help screen: lines 25..48 of TORVEL.HLP",
                s.typed_before(second), two);

  const std::string file = test_support::read_file(test_support::build_file("TORVEL.HLP"));
  // 48 lines of 80 characters, each followed by CR and LF, make 82 bytes a line.
  ASSERT_EQ(file.size(), 48u * 82u);
  for (int row = 1; row <= 24; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(grid_text(one, row, 1, 80), file.substr((row - 1) * 82, 80));
    EXPECT_EQ(grid_text(two, row, 1, 80), file.substr((row + 23) * 82, 80));
    EXPECT_EQ(attribute_at(one, row, 80), 0x07);
  }
  EXPECT_EQ(screen_before(s, first, true), one) << "bios mode";
  EXPECT_EQ(screen_before(s, second, true), two) << "bios mode";
}

TEST_F(DialogsProgramTest, HelpEndsWithTheResultPageRedrawn) {
  // Help can be left by Esc on the first screen, or by going on to the second with Enter and
  // pressing Esc there.
  for (KeyCode first_key : {kEsc, kEnter}) {
    SCOPED_TRACE(first_key == kEsc ? "Esc on the first screen" : "Enter, then Esc");
    Script s;
    s.line("wept");
    const std::size_t page = s.mark();
    s.key(kAltH);
    const std::size_t help = s.mark();
    // Had x or PgDn turned the page or closed the help, the keys after them would meet another
    // screen and the page at the end would differ.
    s.key(screen::key_for_character('x')).key(kPageDown).key(first_key);   // ignored keys first
    if (first_key == kEnter) s.key(kEsc);
    const std::size_t after = s.mark();
    s.key(kAltE);
    const ProgramRun run = run_program(s, after);
    // Even Alt-E was read, so the help gave control back to the query line.
    EXPECT_EQ(run.keys_left, 0u);
    EXPECT_EQ(run.snapshot, screen_before(s, page));
    EXPECT_NE(screen_before(s, help), run.snapshot);
  }
}

// --- dialogs called directly --------------------------------------------------------------

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These tests do not go through run_screen_program, so display, settings and data files are
    // set up here. The backend is set before the display is detected and drawn to.
    reset_program_state();
    screen::set_backend(&backend_);
    screen::detect_display();
    shell::load_settings();
    test_support::open_data_files();
    display::redraw_screen();
  }
  void TearDown() override {
    // backend_ is destroyed with the fixture, after this function, so the screen must not keep
    // pointing to it.
    screen::set_backend(nullptr);
    reset_program_state();
  }

  void type(const char* text) { backend_.push_text(text); }
  void press(KeyCode key) { backend_.push_key(key); }
  // The snapshot is taken before the next key pushed, whatever has been read so far.
  void snapshot_at_next_key() {
    // Keys are numbered from 0 over the life of the backend: with 3 taken and 10 waiting, the next
    // one pushed is number 13. Call this just before pushing that key.
    backend_.snapshot_before_key(backend_.keys_taken() + backend_.keys_left());
  }

  // Opens first.txt as the output text file with one verse in it.
  void open_first_file() {
    std::strcpy(display::output_file_name.data(), "first.txt");
    // The name alone opens nothing; the first verse written creates the file. That verse may still
    // be in the buffer until the file is closed.
    display::write_verse_to_file(wept_);
    ASSERT_EQ(display::output_file_open, 1);
  }

  test_support::ScratchDir scratch_;
  screen::HeadlessBackend backend_;
  const int wept_ = verse_of("JOH 11:35");
  const int second_verse_ = verse_of("JOH 3:16");
};

// Right wraps only past the top of the range and Left only below 0, so a colour that a
// damaged TORVEL.CFG put outside the range just steps; at the ends of the stored widths
// nothing overflows.
TEST_F(DialogsTest, ColourStepsWrapOnlyPastTheirOwnEnd) {
  struct Case {
    const char* about;
    int row;   // 4 text, 5 background
    // Wide enough for both fields: the text colour is stored in 16 bits, the background colour in
    // 32.
    std::int32_t stored;
    KeyCode key;
    std::int32_t after;
  };
  // The lowest value is written as a difference because 2147483648 does not fit a 32-bit int, so
  // the literal cannot simply be negated.
  constexpr std::int32_t kMax32 = 2147483647, kMin32 = -kMax32 - 1;
  const Case cases[] = {
      {"text 15 Right", 4, 15, kRight, 0},
      {"text 0 Left", 4, 0, kLeft, 15},
      {"text 20 Left steps down", 4, 20, kLeft, 19},
      {"text 20 Right wraps", 4, 20, kRight, 0},
      {"text -5 Right steps up", 4, -5, kRight, -4},
      {"text -5 Left wraps", 4, -5, kLeft, 15},
      {"text at the 16-bit top, Right", 4, 32767, kRight, 0},
      {"text at the 16-bit bottom, Left", 4, -32768, kLeft, 15},
      {"background 7 Right", 5, 7, kRight, 0},
      {"background 0 Left", 5, 0, kLeft, 7},
      {"background 9 Left steps down", 5, 9, kLeft, 8},
      {"background at the 32-bit top, Right", 5, kMax32, kRight, 0},
      {"background at the 32-bit bottom, Left", 5, kMin32, kLeft, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.about);
    if (c.row == 4) shell::settings.text_color = static_cast<std::int16_t>(c.stored);
    else shell::settings.background_color = c.stored;
    // The dialog opens on row 4, so the background row takes one Down first.
    if (c.row == 5) press(kDown);
    press(c.key);
    press(kEsc);
    // The dialog returns only when it reads Esc, so all of its keys are pushed before the call.
    shell::edit_colors();
    EXPECT_EQ(backend_.keys_left(), 0u);
    EXPECT_EQ(c.row == 4 ? shell::settings.text_color : shell::settings.background_color,
              c.after);
  }
}

TEST_F(DialogsTest, ExistingFileNameIsRefused) {
  test_support::write_file("notes.txt", "keep");
  std::strcpy(display::output_file_name.data(), "old.txt");
  const Grid before = screen::video_buffer;
  type("notes.txt");
  press(kEnter);
  // The next key is the one that takes the message away, so the snapshot shows the message over
  // the dialog.
  snapshot_at_next_key();
  type("k");   // takes the message away
  // After the message the name field is active again, so leaving the dialog takes an Esc of its
  // own.
  press(kEsc);
  shell::text_filename_dialog();
  EXPECT_EQ(backend_.keys_left(), 0u);
  expect_golden("dialogs_filename_exists",
                "the text filename dialog refusing a file that exists (called directly)",
                "notes.txt{Enter}", backend_.snapshot());
  EXPECT_EQ(backend_.bells(), 1);
  // A refused name changes neither the recorded name nor the file it belongs to, and the dialog
  // leaves no trace on the screen.
  EXPECT_STREQ(display::output_file_name.data(), "old.txt");
  EXPECT_EQ(test_support::read_file("notes.txt"), "keep");
  EXPECT_EQ(screen::video_buffer, before);
}

TEST_F(DialogsTest, NameWhoseLookupFailsIsAFileError) {
  test_support::write_file("notes.txt", "keep");
  // A missing folder, a plain file used as a folder, and a missing folder inside a missing folder.
  // None of them is simply a free name in a folder that exists.
  for (const char* name : {"nodir/x.txt", "notes.txt/x", "a/b/c"}) {
    SCOPED_TRACE(name);
    std::strcpy(display::output_file_name.data(), "old.txt");
    type(name);
    press(kEnter);
    snapshot_at_next_key();
    type("k");
    press(kEsc);
    shell::text_filename_dialog();
    EXPECT_EQ(grid_text(backend_.snapshot(), 4, 55, 10), "File error");
    EXPECT_STREQ(display::output_file_name.data(), "old.txt");
  }
  EXPECT_EQ(test_support::read_file("notes.txt"), "keep");
}

// A link to nowhere cannot be created as a new file, so it is refused as taken rather
// than recorded and then refused with every verse written.
TEST_F(DialogsTest, DanglingLinkIsAnExistingName) {
  // A lookup that follows links finds nothing here, since the target does not exist; the name is
  // only seen as taken when the link itself is looked at.
  ASSERT_EQ(::symlink("nowhere.txt", "dangling"), 0);
  std::strcpy(display::output_file_name.data(), "old.txt");
  type("dangling");
  press(kEnter);
  snapshot_at_next_key();
  type("k");
  press(kEsc);
  shell::text_filename_dialog();
  EXPECT_EQ(grid_text(backend_.snapshot(), 4, 55, 19), "File already exists");
  EXPECT_STREQ(display::output_file_name.data(), "old.txt");
}

TEST_F(DialogsTest, NewNameIsRecordedAndTheOtherFileClosed) {
  open_first_file();
  // The folder has to exist, or the name would be refused with a file error.
  mkdir("sub", 0755);
  type("sub/second.txt");
  press(kEnter);
  shell::text_filename_dialog();
  EXPECT_EQ(backend_.bells(), 0);
  EXPECT_STREQ(display::output_file_name.data(), "sub/second.txt");
  // Recording a new name closes the old file at once, so no later verse can go to it; the new file
  // is created when its first verse is written.
  EXPECT_EQ(display::output_file_open, 0);
  EXPECT_EQ(test_support::read_file("first.txt"), short_verse_block(wept_))
      << "closed, so all of it reached the file";
  struct stat info {};
  EXPECT_NE(::stat("sub/second.txt", &info), 0) << "only recorded, not created";
}

TEST_F(DialogsTest, EnterOnAnEmptyNameClosesTheFileAndForgetsItsName) {
  open_first_file();
  // Enter on an empty field is an answer, unlike Esc, which keeps the old name.
  press(kEnter);
  shell::text_filename_dialog();
  EXPECT_EQ(display::output_file_open, 0);
  EXPECT_EQ(display::output_file_name[0], 0);

  // The next verse has no file to go to; the saved verse stays as it was.
  snapshot_at_next_key();
  type("k");
  // With no name recorded the verse is refused with a message, which takes the k pushed above.
  display::write_verse_to_file(second_verse_);
  EXPECT_EQ(grid_text(backend_.snapshot(), 4, 55, 21), "Text file not defined");
  EXPECT_EQ(test_support::read_file("first.txt"), short_verse_block(wept_));
}

// FIRST.TXT is not first.txt: the open file is closed and the next verse goes to the new
// name, so that verses land in the file the user named.
TEST_F(DialogsTest, NameInOtherLetterCaseIsANewFile) {
  // Needs a file system that tells letter case apart. Elsewhere FIRST.TXT would be the existing
  // first.txt, and the name would be refused.
  open_first_file();
  type("FIRST.TXT");
  press(kEnter);
  shell::text_filename_dialog();
  EXPECT_EQ(backend_.bells(), 0);
  EXPECT_STREQ(display::output_file_name.data(), "FIRST.TXT");
  EXPECT_EQ(display::output_file_open, 0);
  const int lot = verse_of("LUK 17:32");
  display::write_verse_to_file(lot);   // as "o" does
  display::close_output_file();
  EXPECT_EQ(test_support::read_file("first.txt"), short_verse_block(wept_));
  EXPECT_EQ(test_support::read_file("FIRST.TXT"), short_verse_block(lot));
}

// A close the user asks for is reported when the file's last bytes cannot be written:
// the verse still buffered from open_first_file is lost, and saying nothing would let the
// user believe it reached the file.
TEST_F(DialogsTest, CloseThatFailsInTheDialogIsAFileError) {
  struct Case {
    const char* typed;
    const char* name_after;
  };
  // Both answers that close the open file: no name at all and a new name. The answer is recorded
  // even though the close failed.
  for (const Case& c : {Case{"", ""}, Case{"second.txt", "second.txt"}}) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    ::unlink("first.txt");
    // Done before the limit is set, so that opening the file and buffering the verse succeed and
    // only the close has bytes it cannot write.
    open_first_file();
    const int bells = backend_.bells();
    {
      test_support::FileSizeLimit limit(0);
      type(c.typed);
      press(kEnter);
      snapshot_at_next_key();
      type("k");   // takes the message away
      shell::text_filename_dialog();
    }
    // One bell more than before this round; the backend keeps counting through the loop.
    EXPECT_EQ(backend_.bells(), bells + 1);
    EXPECT_EQ(grid_text(backend_.snapshot(), 4, 55, 10), "File error");
    EXPECT_EQ(display::output_file_open, 0);
    EXPECT_STREQ(display::output_file_name.data(), c.name_after);
  }
}

TEST_F(DialogsTest, ExtendedKeyInTheNameFieldChangesNothing) {
  // An extended key leaves the dialog as Esc does, even with letters already typed: name, open
  // file and screen stay as they were.
  for (KeyCode key : {kF1, kUp, kPageDown, kAltE}) {
    SCOPED_TRACE(key);
    open_first_file();
    const Grid before = screen::video_buffer;
    type("abc");
    press(key);
    shell::text_filename_dialog();
    EXPECT_EQ(backend_.bells(), 0);
    EXPECT_STREQ(display::output_file_name.data(), "first.txt");
    EXPECT_EQ(display::output_file_open, 1);
    EXPECT_EQ(screen::video_buffer, before);
    // Closed and removed so that the next round starts with a new first.txt and not an old one
    // still open.
    display::close_output_file();
    std::remove("first.txt");
  }
}

TEST_F(DialogsTest, NameFieldHoldsTwentyNineCharacters) {
  type(std::string(35, 'a').c_str());
  press(kEnter);
  shell::text_filename_dialog();
  // 35 letters typed into 29 places: the six that do not fit each ring the bell, and Enter still
  // takes the first 29.
  EXPECT_EQ(backend_.bells(), 6);
  EXPECT_STREQ(display::output_file_name.data(), std::string(29, 'a').c_str());
}

// A refused name and then Esc: the file open before stays the one that both "o" and a
// blank after '>' write to, under its own name.
TEST_F(DialogsTest, RefusedNameThenEscKeepsTheOpenFileAndItsName) {
  struct Case {
    const char* typed;
    const char* message;
  };
  test_support::write_file("existing.txt", "keep");
  const Case cases[] = {{"existing.txt", "File already exists"}, {"nodir/x.txt", "File error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The first of the three verse blocks counted at the end of this case.
    open_first_file();
    type(c.typed);
    press(kEnter);
    snapshot_at_next_key();
    type("k");
    press(kEsc);
    shell::text_filename_dialog();
    EXPECT_EQ(backend_.keys_left(), 0u);
    EXPECT_EQ(grid_text(backend_.snapshot(), 4, 55, static_cast<int>(std::strlen(c.message))),
              c.message);
    EXPECT_STREQ(display::output_file_name.data(), "first.txt");
    ASSERT_EQ(display::output_file_open, 1);

    display::write_verse_to_file(wept_);   // as "o" does
    // The set and the page are reduced to this one verse, so the output of the hits adds exactly
    // one block.
    search::verse_set_clear(search::current_set);
    search::verse_set_add(wept_);
    display::page_from(1);
    const int bells = backend_.bells();
    display::output_hits_to_file("");      // as "wept> " does
    EXPECT_EQ(backend_.bells(), bells) << "a message instead of the output";
    display::close_output_file();
    // One block each from open_first_file, from the single verse and from the hits. All three in
    // first.txt show that the refused name diverted none of them.
    EXPECT_EQ(test_support::read_file("first.txt"),
              short_verse_block(wept_) + short_verse_block(wept_) + short_verse_block(wept_));
    EXPECT_EQ(test_support::read_file("existing.txt"), "keep");
    std::remove("first.txt");
  }
}

TEST_F(DialogsTest, EscLeavesTheNameAsItWas) {
  std::strcpy(display::output_file_name.data(), "old.txt");
  const Grid before = screen::video_buffer;
  type("new.txt");
  press(kEsc);
  shell::text_filename_dialog();
  EXPECT_STREQ(display::output_file_name.data(), "old.txt");
  EXPECT_EQ(screen::video_buffer, before);
}

int open_descriptors() {
  // The count includes the entries for the folder itself and its parent, and the descriptor that
  // opendir holds. These are the same each time, so only the difference between two counts means
  // anything. Relies on the Linux /proc folder; gives -1 where it cannot be opened.
  int count = 0;
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  while (readdir(folder) != nullptr) ++count;
  closedir(folder);
  return count;
}

// 30 whole lines and 40 bytes of a 31st: the second screen runs out on its seventh row.
std::string short_help_file() {
  std::string file;
  for (int line = 1; line <= 30; ++line) {
    std::string text = "help line " + std::to_string(line);
    // Padded with dots to the full 80 columns; with CR and LF each line takes the 82 bytes of a
    // real help line.
    text.resize(80, '.');
    file += text + "\r\n";
  }
  return file + std::string(40, '#');
}

TEST_F(DialogsTest, ShortHelpFileShowsBlankRowsPastItsEnd) {
  for (int bios : {0, 1}) {
    SCOPED_TRACE(bios != 0 ? "bios" : "ram");
    // SetUp has run only once, so each mode starts again from a clean state with settings of its
    // own.
    reset_program_state();
    shell::load_settings();
    shell::settings.use_bios = static_cast<std::uint8_t>(bios);
    shell::settings.background_color = 1;   // blue, so blank rows show their colour
    screen::set_background_color(1);
    display::redraw_screen();
    test_support::write_file("TORVEL.HLP", short_help_file());
    // The help covers rows 1 to 24; this line lies below them and has to survive both screens.
    screen::write_text("row 25 stays", 25, 1, 14, 4);

    const int descriptors = open_descriptors();
    press(kEnter);
    snapshot_at_next_key();
    press(kEsc);
    shell::show_help();
    EXPECT_EQ(backend_.keys_left(), 0u);
    EXPECT_EQ(open_descriptors(), descriptors) << "TORVEL.HLP is closed again";

    const Grid& two = backend_.snapshot();
    for (int row = 1; row <= 6; ++row) {
      EXPECT_EQ(grid_text(two, row, 1, 12), "help line " + std::to_string(row + 24));
    }
    // The part of the row that the file does not fill must be blank, not left over from the first
    // screen.
    EXPECT_EQ(grid_text(two, 7, 1, 80), std::string(40, '#') + std::string(40, ' '));
    for (int row = 8; row <= 24; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(grid_text(two, row, 1, 80), std::string(80, ' '));
      // Background 1 and text 7: rows past the end of the file are cleared in the current colours.
      EXPECT_EQ(attribute_at(two, row, 1), 0x17);
    }
    EXPECT_EQ(grid_text(two, 25, 1, 12), "row 25 stays");
    std::remove("TORVEL.HLP");
  }
}

TEST_F(DialogsTest, MissingHelpFileShowsNothing) {
  setenv(store::kDataDirVariable, "", 1);   // the current folder only, where there is none
  const Grid before = screen::video_buffer;
  const int presents = backend_.presents();
  // Pushed so that a help screen opened by mistake would take it; it must still be there after the
  // call.
  press(kEsc);
  shell::show_help();
  unsetenv(store::kDataDirVariable);
  EXPECT_EQ(backend_.keys_left(), 1u);
  EXPECT_EQ(screen::video_buffer, before);
  // Nothing was even sent to the display, so no help screen could flash up and be restored.
  EXPECT_EQ(backend_.presents(), presents);
}

}  // namespace
