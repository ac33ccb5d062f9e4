// Shared helpers for the tests: a scratch folder per test, the verse text, the data files,
// the screen program driven by keys and its screens compared with golden fixtures.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "screen/headless.h"
#include "screen/platform.h"
#include "shell/settings.h"

namespace test_support {

// Makes a fresh folder under /tmp, changes into it, and on destruction changes back and
// removes it. Tests that read or write TORVEL.CFG or output files run inside one, since
// ctest runs tests side by side in the same folder.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

struct VerseLine {
  std::string reference;   // "MAT 1:1"
  std::string text;
};
// data/kjv-gospels.txt of the source tree; index 0 is empty, 1..3779 the verses.
const std::vector<VerseLine>& verse_lines();

// The VerseNumber of a reference such as "JOH 11:35", from the text file; a test failure
// and 0 when there is no such verse.
int verse_of(const std::string& reference);

// The words of a text, lower-cased, in order: runs of letters and apostrophes.
std::vector<std::string> words_of(const std::string& text);
// The distinct words of the whole text in Dictionary order: a word's WordId is 9 + its place.
const std::vector<std::string>& dictionary_words();
// count query lines that each add a different phrase to one chain: "the son", then
// / "the WORD" for the words of the text in order.
std::vector<std::string> phrase_chain(int count);

// One tagged run of data/kjv-strongs.txt: its Strong's number and the words it covers,
// counted from 0 among the words (not the punctuation) of its verse.
struct TaggedRun {
  int number;
  int first_word;
  int last_word;   // inclusive
  std::string text;   // the run's words as the verse has them
};
struct TaggedVerse {
  std::string reference;
  std::string line;   // the text with its brackets and numbers
  std::vector<TaggedRun> runs;
};
// data/kjv-strongs.txt of the source tree, read here on its own terms; index 0 is empty.
const std::vector<TaggedVerse>& tagged_verses();
// A tagged line without its brackets and numbers.
std::string untagged_text(const std::string& line);

std::string build_file(const char* name);   // path of a file in the build folder
std::string source_file(const char* name);  // path of a file in the source folder

// Reads gospels.dat and gospels.ndx of the build folder and hands their bytes to the readers.
void open_data_files();

// The characters of length Cells of a row from column (both 1-based), as bytes, on a grid
// of any width.
std::string grid_text(const screen::Grid& grid, int row, int column, int length);
// The first 80 columns of a row (1-based), as bytes.
std::string row_text(const screen::Grid& grid, int row);
// The colour byte of a Cell (row and column 1-based): background * 16 + foreground.
int attribute_at(const screen::Grid& grid, int row, int column);

// A key script written as text: letters as typed, keys in braces ({Enter}, {Esc}, {Down},
// {Up}, {PgDn}, {PgUp}, {Home}, {End}, {Left}, {Right}, {Tab}, {Alt-B}, {Alt-D}, {Alt-E},
// {Alt-F}, {Alt-H}, {Alt-R}, {Alt-W}).
std::vector<screen::KeyCode> script_keys(const std::string& script);
// keys written times over.
std::string repeated(const std::string& keys, int times);
// Gives backend the keys of a script as script_keys reads it, where {120x40} is the terminal
// taking that size (columns x rows) between two keys.
void push_script(screen::HeadlessBackend& backend, const std::string& script);

// The state of a freshly started program, which run_screen_program takes as given: the
// text service, the keyboard, the page, the verse sets and the word marks.
void start_fresh();
// Writes TORVEL.CFG of the current folder with colours in which every kind of text differs:
// text 7, references 14, words 12 on blue; Full text, every verse, "ram" output.
void write_coloured_config();

// The fields of a tab-separated line.
std::vector<std::string> split_tabs(const std::string& line);
// The words of a verse as written (case kept), in order: runs of letters and apostrophes.
std::vector<std::string> written_words(const std::string& text);
// data/strongs-greek.txt by number: number, Greek, transliteration, pronunciation, gloss,
// derivation, definition, renderings.
const std::map<int, std::vector<std::string>>& greek_lexicon();

// A word of a verse's text: where it stands and what it is, lower case.
struct TextWord {
  std::size_t begin;
  std::size_t end;
  std::string lower;
};
std::vector<TextWord> text_words(const std::string& text);

// The screen layer on a headless backend for one test, in "ram" or "bios" output: open in
// SetUp, close in TearDown, which puts the Settings back as they were.
class HeadlessScreen {
 public:
  void open(bool bios);
  void close();
  screen::HeadlessBackend backend;

 private:
  shell::Settings kept_settings_{};
};

// While one lives, writes that would make a file longer than bytes fail (EFBIG) as writes
// on a full disk do, without the signal that would end the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit kept_{};
  void (*kept_signal_)(int) = nullptr;
};

// A golden screen, tests/golden/<name>.txt (format: tests/golden/README): fails the test when
// grid differs from the fixture's body and writes what was shown beside the build for a
// diff. With TORVEL_UPDATE_GOLDEN=1 in the environment the fixture is rewritten instead,
// when owner is true (a screen that several cases must show is written by one of them).
void expect_golden_screen(const screen::Grid& grid, const std::string& name,
                          const std::string& header, bool owner = true);

// The same for a screen of the grid's own size (a wider or taller terminal).
void expect_golden_screen_of_size(const screen::Grid& grid, const std::string& name,
                                  const std::string& header, bool owner = true);

std::string read_file(const std::string& path);   // whole file as bytes; empty if missing
void write_file(const std::string& path, const std::string& bytes);

}  // namespace test_support
