/*
 * Gives the fuzz targets a clean start for each input, a folder to write in, keys to press and
 * checks that abort. The program keeps its state in globals, so many inputs can share one process
 * only if these are put back between them. A target that runs the whole program enters the scratch
 * folder, resets the state, installs a fresh backend, queues its keys and then the way out, and
 * runs. It reads the files left behind before it leaves the folder, because leaving deletes them.
 */
#include "tests/fuzz/fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

#include "display/output_file.h"
#include "display/views.h"
#include "screen/key_decoder.h"
#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "search/index_file.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "search/word_index.h"
#include "shell/program.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "store/data_files.h"
#include "store/decoder.h"
#include "store/highlight.h"
#include "store/phrase.h"
#include "store/strongs.h"
#include "store/tables/tables.h"

namespace fuzz_support {

namespace {

// An empty first character means that no folder has been made yet in this process.
std::array<char, 64> scratch_path{};
// Stays open once set, so that each later input can return through the same descriptor.
int starting_folder = -1;

std::optional<screen::HeadlessBackend> backend_in_use;

}  // namespace

void use_real_data_files() {
  setenv(store::kDataDirVariable, TORVEL_BUILD_DIR, 0);
  // Both descriptors are closed below, since program_fuzz comes here for every input and would
  // otherwise use them up.
  const store::DataLoad text = store::load_text_data(nullptr);
  const store::DataLoad index = search::load_index_data(nullptr);
  if (text.state != store::kDataGood || index.state != store::kDataGood) {
    fail("no good gospels.dat or gospels.ndx in the build folder");
  }
  ::close(text.descriptor);
  ::close(index.descriptor);
}

// Leaves the backend alone: targets call fresh_backend after this.
void reset_program_state() {
  screen::reset_text_service();
  screen::reset_keyboard();
  shell::settings = shell::Settings{};
  shell::reset_session();
  display::reset_page();
  display::close_output_file();
  display::output_file_name.fill(0);
  search::verse_set_clear(search::current_set);
  search::verse_set_clear(search::saved_set);
  search::set_current_range(1, store::kVerseCount);
  store::clear_highlights();
  store::clear_phrases();
  store::clear_strongs_marks();
}

screen::HeadlessBackend& fresh_backend(bool monochrome) {
  // emplace destroys the backend of the input before, so the screen code must let go of its
  // pointer first. The reference returned holds only until the next call.
  screen::set_backend(nullptr);
  backend_in_use.emplace(monochrome ? 7 : 3);
  screen::set_backend(&*backend_in_use);
  return *backend_in_use;
}

namespace {
void empty_scratch_dir();
// rmdir takes only an empty folder, so the files go first.
void remove_scratch_dir() {
  empty_scratch_dir();
  rmdir(scratch_path.data());
}
}  // namespace

void enter_scratch_dir() {
  if (scratch_path[0] == '\0') {
    std::snprintf(scratch_path.data(), scratch_path.size(), "/tmp/torvel-fuzz-XXXXXX");
    // mkdtemp writes the real name over the X's, in scratch_path itself.
    if (mkdtemp(scratch_path.data()) == nullptr) fail("cannot make a scratch folder");
    std::atexit(remove_scratch_dir);
  }
  // Must be opened before the first chdir, while "." is still the folder the process began in.
  if (starting_folder < 0) starting_folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (starting_folder < 0 || chdir(scratch_path.data()) != 0) fail("cannot enter the scratch folder");
}

namespace {

// Works from any current folder, because scratch_path is absolute; the exit handler relies on this
// too.
void empty_scratch_dir() {
  DIR* folder = opendir(scratch_path.data());
  if (folder == nullptr) return;
  while (dirent* entry = readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    // A name typed as a folder (the program only makes files) would be left behind.
    unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}

}  // namespace

void leave_scratch_dir() {
  empty_scratch_dir();
  if (fchdir(starting_folder) != 0) fail("cannot go back to the starting folder");
}

namespace {

// A key's position here decides its input byte: the first entry answers to byte 5, after the five
// plain keys. Inserting or reordering entries changes what existing seeds type.
constexpr int kAltScan[] = {0x12, 0x13, 0x14, 0x1F, 0x20, 0x21, 0x23, 0x26,
                            0x2E, 0x2F, 0x30, 0x32, 0x1E, 0x2D, 0x31, 0x10};
constexpr int kExtendedScan[] = {screen::kScanUp, screen::kScanDown, screen::kScanLeft,
                                 screen::kScanRight, screen::kScanPageUp, screen::kScanPageDown,
                                 screen::kScanHome, screen::kScanEnd, screen::kScanInsert,
                                 screen::kScanDelete, screen::kScanF1, screen::kScanF1 + 1,
                                 screen::kScanF1 + 9};
constexpr std::uint8_t kControlBytes[] = {1, 3, 5, 11, 17, 19, 21, 26, 127};
constexpr std::uint8_t kGlyphs[] = {0x80, 0xB3, 0xE1, 0xFB, 0xFF};

constexpr int kAltCount = static_cast<int>(std::size(kAltScan));
constexpr int kExtendedCount = static_cast<int>(std::size(kExtendedScan));
constexpr int kControlCount = static_cast<int>(std::size(kControlBytes));
constexpr int kGlyphCount = static_cast<int>(std::size(kGlyphs));
constexpr int kPlainKeys = 5;   // Enter, Esc, Backspace, Tab, Space
constexpr int kActingKeys = 64;
constexpr int kLaterKeys = 2;   // Alt-J, Alt-W
// The tables fill 50 of the 64 places, which leaves bytes 50 to 63 spare.
static_assert(kPlainKeys + kAltCount + kExtendedCount + kControlCount + kGlyphCount + kLaterKeys <= kActingKeys);

// Takes each table's size off n until n falls inside one. Byte 22 becomes 17 after the plain keys
// and 1 after the Alt keys, which picks kScanDown.
screen::KeyCode acting_key(int n) {
  constexpr screen::KeyCode plain[kPlainKeys] = {screen::kKeyEnter, screen::kKeyEscape,
                                                 screen::kKeyBackspace, screen::kKeyTab,
                                                 screen::kKeySpace};
  if (n < kPlainKeys) return plain[n];
  n -= kPlainKeys;
  if (n < kAltCount) return screen::extended_key(kAltScan[n]);
  n -= kAltCount;
  if (n < kExtendedCount) return screen::extended_key(kExtendedScan[n]);
  n -= kExtendedCount;
  if (n < kControlCount) return screen::key_for_character(kControlBytes[n]);
  n -= kControlCount;
  if (n < kGlyphCount) return kGlyphs[n];
  n -= kGlyphCount;
  // Keys that came later take the spare places, so that older seeds keep their keys.
  if (n == 0) return screen::extended_key(screen::kScanAltJ);
  if (n == 1) return screen::extended_key(screen::kScanAltW);
  return screen::kKeyEnter;   // the spare places: Enter is the key most worth having twice
}

}  // namespace

screen::KeyCode key_for_input_byte(std::uint8_t byte) {
  if (byte < kActingKeys) return acting_key(byte);
  // Bytes 64 to 158 cover characters 32 to 126 once; 159 starts again at the space.
  char c = static_cast<char>(32 + (byte - kActingKeys) % 95);
  if (c == '/') c = '_';
  return screen::key_for_character(static_cast<unsigned char>(c));
}

void push_way_out(screen::HeadlessBackend& backend) {
  // The keys are queued before the program runs, so they cannot depend on what is on the screen;
  // the same sequence is simply repeated.
  for (int round = 0; round < 4; ++round) {
    // Esc leaves menus, dialogs, fields and picking; Enter answers "Range OK?", which
    // takes nothing else; Alt-E then ends the program from the query line.
    for (int i = 0; i < 3; ++i) backend.push_key(screen::kKeyEscape);
    backend.push_key(screen::kKeyEnter);
    backend.push_key(screen::extended_key(0x12));
  }
}

void run_program(bool bios_word) {
  const char* argv_ram[] = {"torvel", nullptr};
  const char* argv_bios[] = {"torvel", "bios", nullptr};
  const int status = bios_word ? shell::run_screen_program(2, argv_bios)
                               : shell::run_screen_program(1, argv_ram);
  if (status < 0 || status > 3) fail("exit status outside 0..3");
}

// abort skips the atexit handlers, so the scratch folder and its files remain after a failure.
void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

void check_set_within(int first, int last) {
  for (int verse = search::verse_set_next(1); verse != 0; verse = search::verse_set_next(verse + 1)) {
    if (verse < 1 || verse > store::kVerseCount) fail("a verse number outside the text");
    if (verse < first || verse > last) fail("a verse outside the range of the query");
    // Stops here so that the search is never asked to start past the last verse.
    if (verse == store::kVerseCount) break;
  }
}

}  // namespace fuzz_support
