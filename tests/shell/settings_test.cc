// TORVEL.CFG: the 17 bytes, the defaults of both display types, damaged files, saving,
// and the output-mode word of the command line.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/views.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "search/query.h"
#include "shell/program.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

// Character 251 does not fit a signed char, so the cast gives the value a char in the menu text
// would have, -5 on such platforms. Compared with the plain int 251, a marked item would then
// never match.
constexpr char kCheckMark = static_cast<char>(251);
// Scan codes, not characters: they become keys through screen::extended_key. The scripted program
// runs below have kAltE as their last key, which ends the program.
constexpr int kAltE = 0x12, kAltS = 0x1F, kAltL = 0x26;

// The length is passed along because records hold zero bytes. Built from the pointer alone, the
// string would end at the first one, which for a text colour of 7 is the second byte.
std::string bytes_text(const shell::SettingsBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Builds the bytes with settings_to_bytes itself, so the tests that use it rely on the
// little-endian test to pin the layout. Arguments are narrowed to the width of their fields, and
// the reserved byte stays 0.
shell::SettingsBytes record_bytes(int text, std::int32_t background, int reference, int word,
                                  int method, int first, int last, int use_bios) {
  shell::Settings record{};
  record.text_color = static_cast<std::int16_t>(text);
  record.background_color = background;
  record.reference_color = static_cast<std::int16_t>(reference);
  record.word_color = static_cast<std::int16_t>(word);
  record.display_method = static_cast<std::int8_t>(method);
  record.first_verse = static_cast<std::int16_t>(first);
  record.last_verse = static_cast<std::int16_t>(last);
  record.use_bios = static_cast<std::uint8_t>(use_bios);
  return shell::settings_to_bytes(record);
}

// The name is relative, so the file lands in the test's own folder. Text of any length is written
// as given, which lets tests make files that are too short or too long.
void write_config(const std::string& bytes) { test_support::write_file("TORVEL.CFG", bytes); }
void write_config(const shell::SettingsBytes& bytes) { write_config(bytes_text(bytes)); }

// Counts over the whole menu, so a count of 1 beside a check of one item's first character proves
// that no other item is marked.
int marked_items() {
  int marks = 0;
  for (const auto& item : shell::display_method_items) marks += item[0] == kCheckMark ? 1 : 0;
  return marks;
}

// Every test starts in its own folder on a fresh headless screen, with the record zeroed
// as it is when the program starts.
class SettingsTest : public ::testing::Test {
 protected:
  // Assigning a new backend drops the queued keys and the bell count while the object's address
  // stays the same. The display is detected last, once the new mode is in place.
  void use_display(int mode) {
    backend_ = screen::HeadlessBackend(mode);
    screen::set_backend(&backend_);
    screen::detect_display();
  }
  // Settings are not loaded here, so that a test can first put its own TORVEL.CFG in the folder,
  // or leave it out.
  void SetUp() override {
    use_display(3);
    shell::settings = shell::Settings{};
  }

  test_support::ScratchDir scratch_;
  screen::HeadlessBackend backend_;
};

// The places checked are text 0-1, background 2-5, reference 6-7, word 8-9, method 10, reserved
// 11, first verse 12-13, last verse 14-15 and use_bios 16. Low bytes come first: 0x03040506 is
// stored as 06 05 04 03, and -32768 as 00 80.
TEST_F(SettingsTest, BytesAreLittleEndianInTheirFixedPlaces) {
  shell::Settings record{};
  record.text_color = 0x0102;
  record.background_color = 0x03040506;
  record.reference_color = -2;
  record.word_color = 0x0708;
  record.display_method = -1;
  record.reserved = 0xAB;
  record.first_verse = 0x0A0B;
  record.last_verse = -32768;
  record.use_bios = 0xCD;
  const shell::SettingsBytes expected{0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0xFE, 0xFF, 0x08,
                                      0x07, 0xFF, 0xAB, 0x0B, 0x0A, 0x00, 0x80, 0xCD};
  const shell::SettingsBytes bytes = shell::settings_to_bytes(record);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(shell::settings_to_bytes(shell::settings_from_bytes(bytes)), expected);
  // Reading back must keep the sign: FE FF is -2, not 65534, and the single byte FF is a method of
  // -1, not 255.
  const shell::Settings back = shell::settings_from_bytes(expected);
  EXPECT_EQ(back.reference_color, -2);
  EXPECT_EQ(back.display_method, -1);
  EXPECT_EQ(back.last_verse, -32768);
  EXPECT_EQ(back.background_color, 0x03040506);
}

TEST_F(SettingsTest, NoFileGivesTheDefaultsOfTheDisplayType) {
  struct Case {
    int mode;
    int text, background, reference, word;
  };
  for (const Case& c : {Case{3, 7, 0, 15, 15}, Case{7, 7, 7, 0, 1}}) {
    SCOPED_TRACE(c.mode);
    use_display(c.mode);
    // Zeroed again for the second mode, or values left by the first round could pass for defaults
    // that were never set.
    shell::settings = shell::Settings{};
    shell::load_settings();
    const shell::Settings& s = shell::settings;
    EXPECT_EQ(s.text_color, c.text);
    EXPECT_EQ(s.background_color, c.background);
    EXPECT_EQ(s.reference_color, c.reference);
    EXPECT_EQ(s.word_color, c.word);
    EXPECT_EQ(s.display_method, 0);
    EXPECT_EQ(s.first_verse, 1);
    EXPECT_EQ(s.last_verse, store::kVerseCount);
    EXPECT_EQ(s.use_bios, 0);
    // Loading must also hand the values on to the search range, the screen colours and the menu
    // mark, not just fill the record.
    EXPECT_EQ(search::current_range.first, 1);
    EXPECT_EQ(search::current_range.last, store::kVerseCount);
    EXPECT_EQ(screen::get_text_color(), c.text);
    EXPECT_EQ(screen::get_background_color(), c.background);
    EXPECT_EQ(shell::display_method_items[0][0], kCheckMark);
    EXPECT_EQ(marked_items(), 1);
    // The comparison starts after the first character, the place of the mark, so it covers the
    // label alone.
    EXPECT_STREQ(shell::display_method_items[1].data() + 1, " Brief text  Alt-B ");
  }
}

TEST_F(SettingsTest, FullFileIsTakenAsStoredAndApplied) {
  // The values differ from the defaults of mode 3 in every field, so one that was left at its
  // default shows up.
  write_config(record_bytes(14, 1, 12, 10, 2, 100, 200, 1));
  shell::load_settings();
  EXPECT_EQ(shell::settings.text_color, 14);
  EXPECT_EQ(shell::settings.background_color, 1);
  EXPECT_EQ(shell::settings.reference_color, 12);
  EXPECT_EQ(shell::settings.word_color, 10);
  EXPECT_EQ(shell::settings.display_method, 2);
  EXPECT_EQ(shell::settings.use_bios, 1);
  EXPECT_EQ(search::current_range.first, 100);
  EXPECT_EQ(search::current_range.last, 200);
  EXPECT_EQ(screen::get_text_color(), 14);
  EXPECT_EQ(screen::get_background_color(), 1);
  EXPECT_EQ(shell::display_method_items[2][0], kCheckMark);
  EXPECT_EQ(marked_items(), 1);
}

TEST_F(SettingsTest, ShortFileGivesDefaultsButKeepsTheReservedByteRead) {
  std::string bytes = bytes_text(record_bytes(3, 4, 5, 6, 2, 10, 20, 1));
  bytes[11] = static_cast<char>(0xAB);
  // One byte short of a record is enough to refuse it whole: the stored text colour 3 was read in
  // full, yet 7 is expected. The reserved byte at index 11 has no default, so what was read of it
  // stays.
  write_config(bytes.substr(0, 16));
  shell::load_settings();
  EXPECT_EQ(shell::settings.reserved, 0xAB);
  EXPECT_EQ(shell::settings.text_color, 7);
  EXPECT_EQ(shell::settings.background_color, 0);
  EXPECT_EQ(shell::settings.reference_color, 15);
  EXPECT_EQ(shell::settings.display_method, 0);
  EXPECT_EQ(shell::settings.first_verse, 1);
  EXPECT_EQ(shell::settings.last_verse, store::kVerseCount);
  EXPECT_EQ(shell::settings.use_bios, 0);

  // Too short to reach the reserved byte: the one held in memory stays.
  write_config(bytes.substr(0, 5));
  // Five bytes end inside the background colour, well before index 11, so nothing from the file
  // can replace this value.
  shell::settings.reserved = 0x5A;
  shell::load_settings();
  EXPECT_EQ(shell::settings.reserved, 0x5A);
  EXPECT_EQ(shell::settings.text_color, 7);
}

TEST_F(SettingsTest, LongerFileUsesItsFirst17Bytes) {
  write_config(bytes_text(record_bytes(9, 2, 3, 4, 1, 5, 6, 0)) + "\x01\x02\x03");
  shell::load_settings();
  // Comparing the packed bytes checks all the fields at once, the reserved byte included.
  EXPECT_EQ(shell::settings_to_bytes(shell::settings), record_bytes(9, 2, 3, 4, 1, 5, 6, 0));
}

TEST_F(SettingsTest, OnlyALastVerseBeyondTheTextIsCut) {
  struct Case {
    int stored, loaded;
  };
  // Only the upper end is limited: 5000 and 32767, the largest value the field can hold, become
  // kVerseCount, while 0 and -5 stay as stored. The pair around kVerseCount checks the exact edge.
  for (const Case& c : {Case{5000, store::kVerseCount}, Case{store::kVerseCount + 1, store::kVerseCount},
                        Case{store::kVerseCount, store::kVerseCount}, Case{0, 0}, Case{-5, -5},
                        Case{32767, store::kVerseCount}}) {
    SCOPED_TRACE(c.stored);
    write_config(record_bytes(7, 0, 15, 15, 0, 1, c.stored, 0));
    shell::load_settings();
    EXPECT_EQ(shell::settings.last_verse, c.loaded);
    EXPECT_EQ(search::current_range.last, c.loaded);
  }
}

// A display method outside 0..2 marks no menu item and is drawn as Brief text.
TEST_F(SettingsTest, DamagedDisplayMethodMarksNothingAndDrawsBriefText) {
  // The queries below draw verses, so the data files must be open before the first one runs.
  test_support::open_data_files();
  for (int method : {9, -1, 127, -128, 3}) {
    SCOPED_TRACE(method);
    write_config(record_bytes(7, 0, 15, 15, method, 1, store::kVerseCount, 0));
    shell::load_settings();
    // The odd value is kept in the record, not repaired; the menu and the drawing have to cope
    // with it.
    EXPECT_EQ(shell::settings.display_method, method);
    EXPECT_EQ(marked_items(), 0);

    shell::run_query_text("love");
    // A copy, since the redraw below writes into the same buffer. Method 1 is Brief text, and its
    // page must match this one cell for cell.
    const screen::Grid damaged = screen::video_buffer;
    shell::settings.display_method = 1;
    display::redraw_screen();
    EXPECT_EQ(damaged, screen::video_buffer);
  }
}

// Colours and verses far outside what the dialogs keep must neither crash nor reach
// outside the screen or the verse set.
TEST_F(SettingsTest, DamagedColoursAndRangeAreHarmless) {
  test_support::open_data_files();
  struct Case {
    int text;
    std::int32_t background;
    int reference, word, first, last;
  };
  // The rows hold the limits of the 16-bit and 32-bit fields, a range that runs backwards (3000 to
  // 2) and an empty-looking one (0 to 0). The smallest int is written as a subtraction because
  // 2147483648 is no int literal, and negating it would not give an int.
  for (const Case& c : {Case{32767, 2147483647, -32768, -1, -100, 32767},
                        Case{-1, -2147483647 - 1, 32767, 256, 3000, 2}, Case{255, 16, 16, 17, 0, 0}}) {
    SCOPED_TRACE(c.background);
    write_config(record_bytes(c.text, c.background, c.reference, c.word, 0, c.first, c.last, 0));
    shell::load_settings();
    // The file holds method 0, so the loop sets the record directly to draw the same damaged
    // colours in the three views. The second query brings a range of its own, beside the one
    // loaded from the file.
    for (int method = 0; method < 3; ++method) {
      shell::settings.display_method = static_cast<std::int8_t>(method);
      shell::run_query_text("love");
      shell::run_query_text("[MAT 1-JOH 21:25] love");
    }
    // The status line is in the text colour on the background, low 8 bits.
    const screen::Cell status = screen::video_buffer[55];
    // A cell holds its attribute in the high byte and its character in the low byte. Index 55 is
    // row 1, column 56, counted from 1, where the status line begins.
    EXPECT_EQ(status >> 8, shell::text_attribute());
    EXPECT_EQ(status & 0xFF, 'M');
  }
}

TEST_F(SettingsTest, SaveThenLoadGivesBackTheSame17Bytes) {
  write_config(std::string(40, 'x'));   // longer than a record: the save must not keep the tail
  shell::settings = shell::settings_from_bytes(record_bytes(12, 5, 3, 9, 2, 42, 3000, 1));
  // The reserved byte belongs to the record too: a save that wrote 0 there would fail the
  // comparison with the file.
  shell::settings.reserved = 0x77;
  const shell::SettingsBytes saved = shell::settings_to_bytes(shell::settings);
  EXPECT_EQ(shell::save_settings(), 1);
  EXPECT_EQ(test_support::read_file("TORVEL.CFG"), bytes_text(saved));

  // Cleared so that the values compared next can only have come from the file.
  shell::settings = shell::Settings{};
  shell::load_settings();
  EXPECT_EQ(shell::settings_to_bytes(shell::settings), saved);

  // Nothing but the settings file is left behind in the folder.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  // The whole list is compared, so a temporary file left by the save would fail here.
  EXPECT_EQ(names, std::vector<std::string>{"TORVEL.CFG"});
}

TEST_F(SettingsTest, SaveThatCannotWriteChangesNothing) {
  // A folder of that name can neither be opened for writing nor replaced by a file.
  ASSERT_EQ(::mkdir("TORVEL.CFG", 0755), 0);
  // A folder is not read as settings, so this loads the defaults. They are the state that the
  // failed save must leave untouched.
  shell::load_settings();
  const shell::SettingsBytes before = shell::settings_to_bytes(shell::settings);
  EXPECT_EQ(shell::save_settings(), 0);
  EXPECT_TRUE(std::filesystem::is_directory("TORVEL.CFG"));
  EXPECT_EQ(shell::settings_to_bytes(shell::settings), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 1);
  // save_settings reports failure through its result alone. The bell and the message belong to the
  // Alt-S command, tested further down.
  EXPECT_EQ(backend_.bells(), 0);
}

TEST_F(SettingsTest, SaveInAFolderThatTakesNoNewFileOverwritesTheFileInPlace) {
  write_config(std::string(40, 'x'));
  // An immutable folder refuses new files even to root, yet its files can be written.
  if (std::system("command -v chattr >/dev/null") != 0)
    GTEST_SKIP() << "chattr is not installed (Debian package e2fsprogs; tools/install_deps.sh installs it)";
  if (::geteuid() != 0) GTEST_SKIP() << "chattr +i needs root";
  if (std::system("chattr +i . 2>/dev/null") != 0)
    GTEST_SKIP() << "chattr +i failed: the file system of " << std::filesystem::current_path() << " takes no immutable flag";
  shell::settings = shell::settings_from_bytes(record_bytes(12, 5, 3, 9, 2, 42, 3000, 1));
  const shell::SettingsBytes saved = shell::settings_to_bytes(shell::settings);
  // The results are only collected until the folder is unlocked. An assertion that left the test
  // before that would leave the folder immutable, and it could not be removed afterwards.
  const int result = shell::save_settings();
  const std::string stored = test_support::read_file("TORVEL.CFG");
  [[maybe_unused]] const int unlocked = std::system("chattr -i .");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(stored, bytes_text(saved));
}

TEST_F(SettingsTest, SaveWhereNoFileCanBeMadeAndNoneIsThereFailsQuietly) {
  // A folder removed while it is the working folder takes no new file even from root,
  // and holds no TORVEL.CFG to overwrite: once, the fallback called itself for ever.
  ASSERT_EQ(::mkdir("gone", 0755), 0);
  ASSERT_EQ(::chdir("gone"), 0);
  // Reached through the parent because the process now stands inside the folder. Linux lets an
  // empty working folder be removed; it stays current but accepts no new entries.
  ASSERT_EQ(::rmdir("../gone"), 0);
  shell::load_settings();
  const shell::SettingsBytes before = shell::settings_to_bytes(shell::settings);
  const int result = shell::save_settings();
  // Back to the test's own folder before the results are checked, so that later relative paths
  // work again.
  ASSERT_EQ(::chdir(".."), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(shell::settings_to_bytes(shell::settings), before);
  EXPECT_EQ(backend_.bells(), 0);
}

// Two programs saving for the first time at once: both find no TORVEL.CFG, and the one
// whose create comes second finds the other's file. Both settings were stored in turn, so
// neither may say "File error"; the file holds the one written last, whole.
TEST_F(SettingsTest, TwoFirstSavesAtOnceBothSucceed) {
  constexpr int kRounds = 250;
  // The two records differ in every field set here, so a file mixed from both saves would equal
  // neither.
  const std::array<shell::SettingsBytes, 2> records{record_bytes(1, 2, 3, 4, 0, 5, 6, 0),
                                                    record_bytes(9, 7, 8, 10, 2, 11, 12, 1)};
  int failed = 0;
  for (int round = 0; round < kRounds; ++round) {
    ::unlink("TORVEL.CFG");
    // The pipe is a starting gate: no byte is ever sent, and the children wait in read until its
    // write end is closed everywhere.
    std::array<int, 2> start{};
    ASSERT_EQ(::pipe(start.data()), 0);
    std::array<pid_t, 2> children{};
    for (std::size_t i = 0; i < children.size(); ++i) {
      children[i] = ::fork();
      ASSERT_GE(children[i], 0);
      // The child must close its own copy of the write end, or its read would never see the end of
      // the pipe. It leaves through _exit, so that it does not run the fixture's clean-up or the
      // remaining tests in a second process.
      if (children[i] == 0) {
        ::close(start[1]);
        shell::settings = shell::settings_from_bytes(records[i]);
        char go = 0;
        [[maybe_unused]] const ssize_t got = ::read(start[0], &go, 1);   // both go at once
        ::_exit(shell::save_settings() == 1 ? 0 : 1);
      }
    }
    ::close(start[0]);
    ::close(start[1]);   // the end of the pipe lets both children go
    // Both children are waited for before the file is read, so what is checked is the final state
    // and not a save still under way.
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // A child ended by a signal counts as a failed save as well. Failures are added up over the
      // rounds, so the message can tell how many of the 500 saves went wrong.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    const std::string stored = test_support::read_file("TORVEL.CFG");
    ASSERT_TRUE(stored == bytes_text(records[0]) || stored == bytes_text(records[1]))
        << "round " << round << ": " << stored.size() << " bytes";
  }
  EXPECT_EQ(failed, 0) << "saves reported failed in " << kRounds << " rounds of two";
}

// Saving writes over the file itself: the same file, its mode and its other names stay.
TEST_F(SettingsTest, SaveKeepsTheFileItsModeAndItsHardLinks) {
  write_config(std::string(40, 'x'));
  ASSERT_EQ(::chmod("TORVEL.CFG", 0600), 0);
  ASSERT_EQ(::link("TORVEL.CFG", "other-name"), 0);
  struct stat before {};
  ASSERT_EQ(::stat("TORVEL.CFG", &before), 0);
  shell::settings = shell::settings_from_bytes(record_bytes(12, 5, 3, 9, 2, 42, 3000, 1));
  const std::string saved = bytes_text(shell::settings_to_bytes(shell::settings));
  EXPECT_EQ(shell::save_settings(), 1);
  struct stat after {};
  ASSERT_EQ(::stat("TORVEL.CFG", &after), 0);
  // An unchanged inode number shows that the file was written in place. A new file renamed over
  // the old one would have another number, and "other-name" would keep the 40 old bytes.
  EXPECT_EQ(after.st_ino, before.st_ino);
  // The mask drops the file type from st_mode and leaves the permission bits, to compare with the
  // 0600 set above.
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(test_support::read_file("TORVEL.CFG"), saved);
  EXPECT_EQ(test_support::read_file("other-name"), saved);
}

TEST_F(SettingsTest, SaveThroughASymbolicLinkWritesTheFileItNames) {
  test_support::write_file("kept.cfg", std::string(17, 'x'));
  ASSERT_EQ(::symlink("kept.cfg", "TORVEL.CFG"), 0);
  shell::settings = shell::settings_from_bytes(record_bytes(12, 5, 3, 9, 2, 42, 3000, 1));
  EXPECT_EQ(shell::save_settings(), 1);
  struct stat link {};
  // lstat looks at the link itself; stat would follow it to kept.cfg and could not tell whether
  // the link had been replaced by a file.
  ASSERT_EQ(::lstat("TORVEL.CFG", &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(test_support::read_file("kept.cfg"), bytes_text(shell::settings_to_bytes(shell::settings)));
}

// A new TORVEL.CFG that cannot be written whole (a full disk) is not left behind.
TEST_F(SettingsTest, SaveThatRunsOutOfRoomLeavesNoFile) {
  shell::load_settings();
  {
    // Ten bytes are fewer than the 17 of a record, so the file can be created but not filled. Left
    // behind, it would be a short file.
    test_support::FileSizeLimit limit(10);
    EXPECT_EQ(shell::save_settings(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists("TORVEL.CFG"));
}

// Only a regular file is read: a FIFO would wait for a writer, a device hand over what it
// likes (a terminal the user's keys, /dev/zero a record of zeros: black on black).
TEST_F(SettingsTest, ConfigThatIsNoRegularFileGivesTheDefaults) {
  for (const char* kind : {"fifo", "device", "folder"}) {
    SCOPED_TRACE(kind);
    // Clears what the round before made, whichever kind it was. The symbolic link is removed
    // itself, not the device it names.
    std::filesystem::remove_all("TORVEL.CFG");
    const std::string what = kind;
    const int made = what == "fifo"     ? ::mkfifo("TORVEL.CFG", 0600)
                     : what == "device" ? ::symlink("/dev/zero", "TORVEL.CFG")
                                        : ::mkdir("TORVEL.CFG", 0700);
    ASSERT_EQ(made, 0);
    shell::settings = shell::Settings{};
    shell::load_settings();
    // The record was zeroed just before, and /dev/zero would fill it with zeros too, so 7 and 15
    // can only be the defaults.
    EXPECT_EQ(shell::settings.text_color, 7);
    EXPECT_EQ(shell::settings.reference_color, 15);
    EXPECT_EQ(shell::settings.last_verse, store::kVerseCount);
    EXPECT_EQ(shell::save_settings(), 0) << "nothing is written into it";
  }
}

// The output-mode word of the command line, through the whole program.
class OutputModeWordTest : public SettingsTest {
 protected:
  // The keys are queued before the program starts, behind any that the test has already pushed.
  // The program's name goes in front as argv[0], so the first of the words is argv[1].
  int run(std::vector<const char*> words, std::initializer_list<int> scan_codes) {
    for (int scan : scan_codes) backend_.push_key(screen::extended_key(scan));
    words.insert(words.begin(), "torvel");
    return shell::run_screen_program(static_cast<int>(words.size()), words.data());
  }
  // Reads use_bios, the last byte of the record, straight from the file. A file of any other size
  // gives -1, which matches neither 0 nor 1.
  int saved_use_bios() {
    const std::string bytes = test_support::read_file("TORVEL.CFG");
    return bytes.size() == 17 ? static_cast<unsigned char>(bytes[16]) : -1;
  }
};

TEST_F(OutputModeWordTest, WordOverridesTheFileUntilLastSavedSettings) {
  struct Case {
    const char* name;
    std::vector<const char*> words;
    int file_use_bios;
    std::vector<int> keys;
    int use_bios_at_end;
  };
  // Where the word should count, the file holds the opposite value: "BIOS" turns 0 into 1 and
  // "Ram" turns 1 into 0. In the Alt-L case the word makes it 1, and reading the file again brings
  // back 0.
  const std::vector<Case> cases = {
      {"capitals", {"BIOS"}, 0, {kAltE}, 1},
      {"mixed case", {"bIoS"}, 0, {kAltE}, 1},
      {"ram", {"Ram"}, 1, {kAltE}, 0},
      {"only the first word", {"ram", "bios"}, 1, {kAltE}, 0},
      {"other word", {"colour", "bios"}, 1, {kAltE}, 1},
      {"no word", {}, 1, {kAltE}, 1},
      {"prefix is not the word", {"biosx"}, 0, {kAltE}, 0},
      {"Alt-L undoes it", {"BIOS"}, 0, {kAltL, kAltE}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_config(record_bytes(7, 0, 15, 15, 0, 1, store::kVerseCount, c.file_use_bios));
    for (int scan : c.keys) backend_.push_key(screen::extended_key(scan));
    std::vector<const char*> argv{"torvel"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(shell::run_screen_program(static_cast<int>(argv.size()), argv.data()), 2);
    EXPECT_EQ(shell::settings.use_bios, c.use_bios_at_end);
    // No key may be left: one that remained would show that the program ended early, and it would
    // be taken by the next case.
    EXPECT_EQ(backend_.keys_left(), 0u);
  }
}

TEST_F(OutputModeWordTest, SavingAfterTheWordStoresIt) {
  write_config(record_bytes(7, 0, 15, 15, 0, 1, store::kVerseCount, 0));
  // The word changes only the record in memory, from the file's 0 to 1; it is Alt-S that carries
  // the 1 into the file.
  EXPECT_EQ(run({"BIOS"}, {kAltS, kAltE}), 2);
  EXPECT_EQ(saved_use_bios(), 1);
  EXPECT_EQ(test_support::read_file("TORVEL.CFG").size(), 17u);
}

TEST_F(OutputModeWordTest, SaveFollowedByLastSavedSettingsKeepsEveryField) {
  write_config(record_bytes(11, 3, 14, 13, 1, 50, 60, 0));
  EXPECT_EQ(run({"bios"}, {kAltS, kAltL, kAltE}), 2);
  // Only use_bios differs from the file written above, 1 instead of 0. The other fields must come
  // through the save and the reload unchanged.
  EXPECT_EQ(shell::settings_to_bytes(shell::settings), record_bytes(11, 3, 14, 13, 1, 50, 60, 1));
}

// Alt-S tells a failed save with "File error"; a save that works says nothing.
TEST_F(OutputModeWordTest, FailedSaveShowsFileErrorAndAGoodOneNothing) {
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "TORVEL.CFG a folder" : "a writable folder");
    std::filesystem::remove_all("TORVEL.CFG");
    if (fails) {
      ASSERT_EQ(::mkdir("TORVEL.CFG", 0700), 0);
    }
    // A new backend starts the bell count and the count of keys taken at zero for this round,
    // which the snapshot and the bell check depend on.
    backend_ = screen::HeadlessBackend(3);
    screen::set_backend(&backend_);
    backend_.push_key(screen::extended_key(kAltS));
    if (fails) backend_.push_key(screen::kKeySpace);   // takes the message away
    // Keys are counted from 0, so the picture is taken before the second key. In the failing round
    // Alt-S has been handled by then and the space not yet taken, so the message is still on
    // screen.
    backend_.snapshot_before_key(1);
    EXPECT_EQ(run({}, {kAltE}), 2);
    EXPECT_EQ(backend_.keys_left(), 0u);
    EXPECT_EQ(backend_.bells(), fails ? 1 : 0);
    if (fails) {
      EXPECT_EQ(test_support::grid_text(backend_.snapshot(), 4, 55, 10), "File error");
    }
    // The file was removed at the start of the round, so in the good round its presence proves
    // that Alt-S wrote it.
    EXPECT_EQ(std::filesystem::is_regular_file("TORVEL.CFG"), !fails);
  }
}

}  // namespace
