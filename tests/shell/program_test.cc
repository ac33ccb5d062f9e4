// The screen program as a whole on the headless screen: start-up, the main loop's
// hand-over of lines and keys, shutdown and its exit status.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/output_file.h"
#include "display/views.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "search/verse_set.h"
#include "shell/program.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "store/data_files.h"
#include "tests/test_support.h"

namespace {

constexpr int kAltE = 0x12, kAltH = 0x23;

// Points the data lookup at one folder (or none) for the life of the guard.
class DataFolderGuard {
 public:
  explicit DataFolderGuard(const char* folder) { ::setenv(store::kDataDirVariable, folder, 1); }
  ~DataFolderGuard() { ::unsetenv(store::kDataDirVariable); }
};

using test_support::grid_text;

bool holds_word(const std::string& text, const std::string& word) {
  // Words are runs of letters and apostrophes, as the dictionary holds them.
  auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; };
  std::string lower;
  for (char c : text) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
    const bool starts = at == 0 || !is_letter(lower[at - 1]);
    const bool ends = at + word.size() == lower.size() || !is_letter(lower[at + word.size()]);
    if (starts && ends) return true;
  }
  return false;
}

int first_verse_with(const std::string& word) {
  const auto& lines = test_support::verse_lines();
  for (std::size_t v = 1; v < lines.size(); ++v) {
    if (holds_word(lines[v].text, word)) return static_cast<int>(v);
  }
  return 0;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::set_backend(&backend_);
    shell::settings = shell::Settings{};
    display::clear_page();
    // The colours that the program finds at start and must leave behind.
    screen::set_background_color(2);
    screen::set_text_color(3);
  }
  void keys(std::initializer_list<screen::KeyCode> codes) {
    for (screen::KeyCode key : codes) backend_.push_key(key);
  }
  int run() {
    const char* argv[] = {"torvel"};
    return shell::run_screen_program(1, argv);
  }
  void expect_screen_left_cleared_in_start_colours() {
    EXPECT_EQ(screen::get_background_color(), 2);
    EXPECT_EQ(screen::get_text_color(), 3);
    const screen::Cell blank = (2 * 16 + 3) << 8 | ' ';
    for (screen::Cell cell : screen::video_buffer) ASSERT_EQ(cell, blank);
    EXPECT_EQ(backend_.shown(), screen::video_buffer) << "the cleared screen was never shown";
  }

  test_support::ScratchDir scratch_;
  screen::HeadlessBackend backend_;
};

TEST_F(StartupTest, MissingDataFileShowsTheMessageAndEnds) {
  struct Case {
    const char* name;
    const char* copied;   // data file put in the current folder
    int status;
  };
  for (const Case& c : {Case{"no data file", nullptr, 0}, Case{"only gospels.ndx", "gospels.ndx", 1},
                        Case{"only gospels.dat", "gospels.dat", 1}}) {
    SCOPED_TRACE(c.name);
    DataFolderGuard no_data_folder("");
    std::filesystem::remove("gospels.ndx");
    std::filesystem::remove("gospels.dat");
    if (c.copied != nullptr) {
      std::filesystem::copy_file(test_support::build_file(c.copied), c.copied);
    }
    backend_ = screen::HeadlessBackend();
    screen::set_backend(&backend_);
    screen::set_background_color(2);
    screen::set_text_color(3);
    backend_.snapshot_before_key(0);
    keys({screen::kKeySpace});   // the key that closes the message box
    const int bells = backend_.bells();

    EXPECT_EQ(run(), c.status);
    EXPECT_EQ(backend_.keys_left(), 0u);
    EXPECT_EQ(backend_.bells(), bells + 1);
    // The status line of the empty screen, with the message box over it.
    EXPECT_EQ(grid_text(backend_.snapshot(), 1, 56, 7), "MAT 1:1");
    EXPECT_EQ(grid_text(backend_.snapshot(), 1, 69, 9), "JOH 21:25");
    EXPECT_EQ(grid_text(backend_.snapshot(), 4, 55, 18), "Data files missing");
    EXPECT_EQ(shell::exit_requested, 1);
    expect_screen_left_cleared_in_start_colours();
  }
}

// A damaged copy is no copy: with no good one left the program says so and ends as with
// a missing file; the file that was good still counts in the exit status.
TEST_F(StartupTest, DamagedDataFileShowsTheMessageAndEnds) {
  struct Case {
    const char* name;
    const char* damaged;   // put in the current folder, cut by one byte
    const char* good;      // put there whole, or nullptr
    int status;
  };
  const Case cases[] = {
      {"gospels.dat cut short", "gospels.dat", "gospels.ndx", 1},
      {"gospels.ndx cut short", "gospels.ndx", "gospels.dat", 1},
      {"gospels.ndx cut short, no gospels.dat", "gospels.ndx", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolderGuard no_data_folder("");
    std::filesystem::remove("gospels.ndx");
    std::filesystem::remove("gospels.dat");
    std::string bytes = test_support::read_file(test_support::build_file(c.damaged));
    bytes.pop_back();
    test_support::write_file(c.damaged, bytes);
    if (c.good != nullptr) std::filesystem::copy_file(test_support::build_file(c.good), c.good);
    backend_ = screen::HeadlessBackend();
    screen::set_backend(&backend_);
    screen::set_background_color(2);
    screen::set_text_color(3);
    backend_.snapshot_before_key(0);
    keys({screen::kKeySpace});
    const int bells = backend_.bells();

    EXPECT_EQ(run(), c.status);
    EXPECT_EQ(backend_.keys_left(), 0u);
    EXPECT_EQ(backend_.bells(), bells + 1);
    EXPECT_EQ(grid_text(backend_.snapshot(), 4, 55, 18), "Data files damaged");
    EXPECT_EQ(shell::exit_requested, 1);
    expect_screen_left_cleared_in_start_colours();
  }
}

TEST_F(StartupTest, DataFolderVariableReplacesTheProgramFolder) {
  std::filesystem::create_directory("data");
  for (const char* name : {"gospels.ndx", "gospels.dat"}) {
    std::filesystem::copy_file(test_support::build_file(name), std::string("data/") + name);
  }
  {
    DataFolderGuard data_folder("data");
    keys({screen::extended_key(kAltE)});
    EXPECT_EQ(run(), 2);
  }
  // A folder without them: the copies beside the program are not looked at.
  std::filesystem::create_directory("empty");
  DataFolderGuard empty_folder("empty");
  keys({screen::kKeySpace});   // closes "Data files missing"
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(backend_.keys_left(), 0u);
}

TEST_F(StartupTest, AltEEndsANormalRunWithBothDataFilesClosed) {
  keys({screen::extended_key(kAltE)});
  EXPECT_EQ(run(), 2);   // the data files lie beside the test binary
  EXPECT_EQ(backend_.keys_left(), 0u);
  expect_screen_left_cleared_in_start_colours();
}

// Ctrl-Q leaves from the query line, as Alt-E does; in a menu and in a dialog's field it
// is a key those take for nothing, as before.
TEST_F(StartupTest, CtrlQOnTheQueryLineLeaves) {
  struct Case {
    const char* name;
    std::vector<screen::KeyCode> keys;   // the last one, Ctrl-Q on the query line, leaves
  };
  const Case cases[] = {
      {"at once", {screen::kKeyCtrlQ}},
      {"after typing", {0x1E61, screen::kKeyCtrlQ}},
      {"not in the menu", {screen::extended_key(0x32), screen::kKeyCtrlQ, screen::kKeyEscape, screen::kKeyCtrlQ}},
      {"not in the file name field",
       {screen::extended_key(0x14), screen::kKeyCtrlQ, screen::kKeyEscape, screen::kKeyCtrlQ}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend_ = screen::HeadlessBackend();
    screen::set_backend(&backend_);
    for (screen::KeyCode key : c.keys) backend_.push_key(key);
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(backend_.keys_left(), 0u);
    EXPECT_EQ(shell::exit_requested, 1);
  }
}

TEST_F(StartupTest, EscOnTheQueryLineIsIgnored) {
  backend_.push_text("love");
  keys({screen::kKeyEscape, screen::kKeyEnter, screen::extended_key(kAltE)});
  EXPECT_EQ(run(), 2);
  // Esc threw "love" away, so the Enter after it was an empty field: no result.
  EXPECT_EQ(display::page_start, 0);
}

TEST_F(StartupTest, TwoCharactersAndEnterAreAQuery) {
  const int first = first_verse_with("he");
  ASSERT_NE(first, 0);
  backend_.push_text("he");
  keys({screen::kKeyEnter});
  backend_.snapshot_before_key(3);
  keys({screen::extended_key(kAltE)});
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(display::page_start, first);
  EXPECT_EQ(search::verse_set_next(1), first);
  char reference[16];
  std::snprintf(reference, sizeof reference, "%-9s", test_support::verse_lines()[first].reference.c_str());
  EXPECT_EQ(grid_text(backend_.snapshot(), 3, 1, 9), reference);
}

TEST_F(StartupTest, EnterOnAnEmptyFieldIsAQueryNotACommand) {
  backend_.push_text("love");
  keys({screen::kKeyEnter, screen::kKeyEnter});
  backend_.snapshot_before_key(6);
  keys({screen::extended_key(kAltE)});
  EXPECT_EQ(run(), 2);
  // The empty line is looked up as a word, finds nothing and clears the result.
  EXPECT_EQ(display::page_start, 0);
  EXPECT_EQ(search::verse_set_next(1), 0);
  for (int row = 3; row <= 24; ++row) EXPECT_EQ(grid_text(backend_.snapshot(), row, 1, 80), std::string(80, ' '));
}

TEST_F(StartupTest, TextThenAltHDiscardsTheTextAndShowsHelp) {
  backend_.push_text("love");
  keys({screen::extended_key(kAltH)});
  backend_.snapshot_before_key(5);   // the help is up, waiting for Esc
  keys({screen::kKeyEscape});
  keys({screen::extended_key(kAltE)});
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(display::page_start, 0);   // "love" was never evaluated
  const std::string help = test_support::read_file(test_support::build_file("TORVEL.HLP"));
  ASSERT_GE(help.size(), 80u);
  EXPECT_EQ(grid_text(backend_.snapshot(), 1, 1, 80), help.substr(0, 80));
}

TEST_F(StartupTest, OutputFileOpenAtTheEndCountsAsAThirdFile) {
  keys({screen::extended_key(0x14)});   // Alt-T names the output text file
  backend_.push_text("hits.txt");
  keys({screen::kKeyEnter});
  backend_.push_text("love> ");         // a blank after '>' means that file
  keys({screen::kKeyEnter, screen::extended_key(kAltE)});
  EXPECT_EQ(run(), 3);
  EXPECT_EQ(display::output_file, -1);
  const std::string written = test_support::read_file("hits.txt");
  const int first = first_verse_with("love");
  EXPECT_NE(written.find(test_support::verse_lines()[first].reference), std::string::npos);
}

// A word on the command line other than "ram" or "bios", or the word after one of them, is
// a query line run at start as if typed and entered; then everything goes on as ever.
TEST_F(StartupTest, AQueryWordOnTheCommandLineRunsAtStart) {
  struct Case {
    const char* name;
    std::vector<const char*> words;   // after the program name
    const char* found;                // the word whose first verse heads the page, or nullptr
    int use_bios;
  };
  const Case cases[] = {
      {"a word alone", {"love"}, "love", 0},
      {"after ram", {"ram", "love"}, "love", 0},
      {"after bios in capitals", {"BIOS", "wept"}, "wept", 1},
      {"a third word is ignored", {"ram", "wept", "love"}, "wept", 0},
      {"a second word after a query is ignored", {"wept", "love"}, "wept", 0},
      {"refused characters dropped as the editor drops them", {"we{p}t"}, "wept", 0},
      {"ram alone runs nothing", {"ram"}, nullptr, 0},
      {"an empty word runs nothing", {""}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend_ = screen::HeadlessBackend();
    screen::set_backend(&backend_);
    shell::settings = shell::Settings{};
    display::clear_page();
    search::verse_set_clear(search::current_set);
    backend_.snapshot_before_key(0);
    keys({screen::extended_key(kAltE)});
    std::vector<const char*> argv = {"torvel"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(shell::run_screen_program(static_cast<int>(argv.size()), argv.data()), 2);
    EXPECT_EQ(shell::settings.use_bios, c.use_bios);
    if (c.found == nullptr) {
      EXPECT_EQ(display::page_start, 0);
      EXPECT_EQ(grid_text(backend_.snapshot(), 3, 1, 80), std::string(80, ' '));
      continue;
    }
    const int first = first_verse_with(c.found);
    ASSERT_NE(first, 0);
    EXPECT_EQ(display::page_start, first);
    char reference[16];
    std::snprintf(reference, sizeof reference, "%-9s", test_support::verse_lines()[first].reference.c_str());
    EXPECT_EQ(grid_text(backend_.snapshot(), 3, 1, 9), reference);
    // The query line keeps nothing of it: the editor starts afresh, as after a typed line.
    EXPECT_EQ(grid_text(backend_.snapshot(), 1, 1, 10), std::string(10, ' '));
  }
}

// Which waits take the letters of the eighth bit as typed: those of a dialog's text field,
// not the query line's, a menu's or the "Range OK?" question's.
class TextEntryRecorder : public screen::HeadlessBackend {
 public:
  screen::KeyCode wait_key(int timeout_ms) override {
    const std::size_t before = keys_taken();
    const screen::KeyCode key = HeadlessBackend::wait_key(timeout_ms);
    if (keys_taken() > before) in_text_field.push_back(screen::text_entry());
    return key;
  }
  std::vector<bool> in_text_field;   // for each key taken
};

TEST_F(StartupTest, OnlyTheDialogsTextFieldsTakeEighthBitLettersAsTyped) {
  TextEntryRecorder recorder;
  screen::set_backend(&recorder);
  const screen::KeyCode keys[] = {
      screen::extended_key(0x14),   // Alt-T: the file name field
      0x1E61, screen::kKeyEscape,   // a, Esc in it
      screen::extended_key(0x2F),   // Alt-V: the two verse fields, then the question
      screen::kKeyEscape, screen::kKeyEscape, screen::kKeyEnter,
      screen::extended_key(0x32),   // Alt-M: the menu
      screen::kKeyEscape, screen::extended_key(kAltE)};
  for (screen::KeyCode key : keys) recorder.push_key(key);
  const char* argv[] = {"torvel"};
  EXPECT_EQ(shell::run_screen_program(1, argv), 2);
  const std::vector<bool> expected = {false, true, true, false, true, true, false, false, false, false};
  EXPECT_EQ(recorder.in_text_field, expected);
  EXPECT_FALSE(screen::text_entry());
}

}  // namespace
