/*
 * Supplies the tests with the verse text and its word lists, a headless screen driven by key
 * scripts, and comparison with golden files. The source data files are parsed on first use into
 * function-local statics and handed out by const reference, so the tests of one process share one
 * copy. Screen tests open a HeadlessScreen, feed its backend through push_script and read the grid
 * back as text, attributes or a golden body. Several helpers change state of the whole process
 * (current folder, settings, screen backend, file size limit) and put it back in a destructor or
 * in close().
 */
#include "tests/test_support.h"

#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "display/views.h"
#include "screen/cp437.h"
#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "search/verse_set.h"
#include "search/word_index.h"
#include "store/decoder.h"
#include "store/highlight.h"
#include "store/tables/tables.h"

namespace test_support {

int verse_of(const std::string& reference) {
  const auto& lines = verse_lines();
  // The search starts at 1 because entry 0 is the empty placeholder. ADD_FAILURE does not stop the
  // test, so the caller goes on with 0, which selects that placeholder.
  for (std::size_t v = 1; v < lines.size(); ++v) {
    if (lines[v].reference == reference) return static_cast<int>(v);
  }
  ADD_FAILURE() << "no verse " << reference;
  return 0;
}

void HeadlessScreen::open(bool bios) {
  // The settings are kept before use_bios changes. A second open() without close() between would
  // keep the altered copy instead.
  kept_settings_ = shell::settings;
  shell::settings.use_bios = bios ? 1 : 0;
  // The screen layer gets the address of a member, so this object must stay alive and in place
  // until close() takes the pointer away.
  screen::set_backend(&backend);
  screen::reset_text_service();
  screen::reset_keyboard();
}

void HeadlessScreen::close() {
  screen::set_backend(nullptr);
  shell::settings = kept_settings_;
}

ScratchDir::ScratchDir() {
  // mkdtemp writes the folder's name over the X's, so the template has to be a writable array.
  char tmpl[] = "/tmp/torvel-test-XXXXXX";
  const char* made = mkdtemp(tmpl);
  // Without its own folder a test would write into the one it shares with others, so the process
  // ends here.
  if (made == nullptr) std::abort();
  path_ = made;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  // The overloads taking an error_code do not throw, which a destructor must not do. The folder is
  // left before it is removed, so the process does not stay in a deleted one.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

const std::vector<VerseLine>& verse_lines() {
  static const std::vector<VerseLine> lines = [] {
    // One empty entry comes first, so that an index into the vector is the verse number.
    std::vector<VerseLine> result(1);
    std::ifstream in(source_file("data/kjv-gospels.txt"));
    std::string line;
    while (std::getline(in, line)) {
      const auto tab = line.find('\t');
      result.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return result;
  }();
  return lines;
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The added space ends the last word, so a text that stops on a letter still gets it pushed
  // inside the loop.
  for (const char c : text + " ") {
    if ((c >= 'a' && c <= 'z') || c == '\'') {
      word += c;
    } else if (c >= 'A' && c <= 'Z') {
      word += static_cast<char>(c - 'A' + 'a');
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

const std::vector<std::string>& dictionary_words() {
  static const std::vector<std::string> words = [] {
    // std::set keeps byte order with the shorter word first, as the Dictionary does.
    std::set<std::string> distinct;
    for (const VerseLine& line : verse_lines()) {
      for (std::string& word : words_of(line.text)) distinct.insert(std::move(word));
    }
    return std::vector<std::string>(distinct.begin(), distinct.end());
  }();
  return words;
}

std::vector<std::string> phrase_chain(int count) {
  // The first line counts towards count, so a count of 0 or 1 still gives one line, and a count
  // beyond the dictionary gives fewer lines than asked. "son" is skipped below since this line
  // already holds its phrase.
  std::vector<std::string> lines = {"\"the son\""};
  for (const std::string& word : dictionary_words()) {
    if (static_cast<int>(lines.size()) >= count) break;
    if (word != "son") lines.push_back("/ \"the " + word + "\"");
  }
  return lines;
}

std::string build_file(const char* name) { return std::string(TORVEL_BUILD_DIR) + "/" + name; }
std::string untagged_text(const std::string& line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '[') continue;
    // The index moves to the G and then, looking one character ahead, to the last digit, so the
    // loop's own ++i lands just after the number: "[wept]G1145." gives "wept.".
    if (line[i] == ']') {
      ++i;   // the G
      while (i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9') ++i;
      continue;
    }
    text += line[i];
  }
  return text;
}

namespace {

bool is_word_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; }

// Counts words across the whole verse while noting where each bracket opened. "[Jesus]G2424
// [wept]G1145." gives the runs {2424, 0, 0, "Jesus"} and {1145, 1, 1, "wept"}. A line without a
// tab becomes a reference with no text.
TaggedVerse read_tagged_line(const std::string& whole) {
  TaggedVerse verse;
  const auto tab = whole.find('\t');
  verse.reference = whole.substr(0, tab);
  verse.line = tab == std::string::npos ? std::string() : whole.substr(tab + 1);
  const std::string& t = verse.line;
  int words = 0;
  int run_start = -1;
  std::size_t text_start = 0;
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] == '[') {
      run_start = words;
      text_start = ++i;
    } else if (t[i] == ']') {
      // words already counts the run's last word, hence the - 1. Brackets around no word give a
      // last_word one below first_word.
      TaggedRun run{0, run_start, words - 1, t.substr(text_start, i - text_start)};
      // The G must be passed here, or the next turn would count it as a word of the verse.
      i += 2;   // "]G"
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') run.number = run.number * 10 + (t[i++] - '0');
      verse.runs.push_back(run);
      run_start = -1;
    } else if (is_word_letter(t[i])) {
      while (i < t.size() && is_word_letter(t[i])) ++i;
      ++words;
    } else {
      ++i;
    }
  }
  return verse;
}

}  // namespace

const std::vector<TaggedVerse>& tagged_verses() {
  static const std::vector<TaggedVerse> verses = [] {
    std::vector<TaggedVerse> result(1);
    std::ifstream in(source_file("data/kjv-strongs.txt"));
    std::string line;
    while (std::getline(in, line)) result.push_back(read_tagged_line(line));
    return result;
  }();
  return verses;
}

std::string source_file(const char* name) { return std::string(TORVEL_SOURCE_DIR) + "/" + name; }

void open_data_files() {
  // The statics hold the bytes until the process ends, so the pointers handed over below stay
  // valid. A later call hands over the same bytes without reading the files again.
  static const std::string text = read_file(build_file("gospels.dat"));
  static const std::string index = read_file(build_file("gospels.ndx"));
  // read_file gives an empty string for a missing file, so this also catches a build folder
  // without its data.
  if (text.empty() || index.empty()) std::abort();
  store::set_text_bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  search::set_index_bytes(reinterpret_cast<const std::uint8_t*>(index.data()), index.size());
}

std::string grid_text(const screen::Grid& grid, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    // The low byte of a Cell is its character. Row 2, column 3 of an 80-column grid is index 80 +
    // 2 = 82. A length past the right edge runs on into the next row.
    text += static_cast<char>(grid[(row - 1) * grid.size.columns + column - 1 + i] & 0xFF);
  }
  return text;
}

std::string row_text(const screen::Grid& grid, int row) { return grid_text(grid, row, 1, screen::kColumns); }

int attribute_at(const screen::Grid& grid, int row, int column) {
  // The high byte is the colour: a Cell of 0x1E41 gives 0x1E, background 1 and foreground 14.
  return grid[(row - 1) * grid.size.columns + column - 1] >> 8;
}

std::vector<screen::KeyCode> script_keys(const std::string& script) {
  struct Named {
    const char* name;
    screen::KeyCode key;
  };
  static const Named named[] = {
      {"{Enter}", screen::kKeyEnter},
      {"{Esc}", screen::kKeyEscape},
      {"{Down}", screen::extended_key(screen::kScanDown)},
      {"{Up}", screen::extended_key(screen::kScanUp)},
      {"{PgDn}", screen::extended_key(screen::kScanPageDown)},
      {"{PgUp}", screen::extended_key(screen::kScanPageUp)},
      {"{Home}", screen::extended_key(screen::kScanHome)},
      {"{End}", screen::extended_key(screen::kScanEnd)},
      {"{Left}", screen::extended_key(screen::kScanLeft)},
      {"{Right}", screen::extended_key(screen::kScanRight)},
      {"{Tab}", screen::kKeyTab},
      {"{Alt-B}", screen::extended_key(0x30)},
      {"{Alt-D}", screen::extended_key(0x20)},
      {"{Alt-E}", screen::extended_key(0x12)},
      {"{Alt-F}", screen::extended_key(0x21)},
      {"{Alt-H}", screen::extended_key(0x23)},
      {"{Alt-M}", screen::extended_key(0x32)},
      {"{Alt-T}", screen::extended_key(0x14)},
      {"{Alt-V}", screen::extended_key(0x2F)},
      {"{Alt-J}", screen::extended_key(0x24)},
      {"{Alt-R}", screen::extended_key(0x13)},
      {"{Alt-W}", screen::extended_key(0x11)},
  };
  std::vector<screen::KeyCode> keys;
  for (std::size_t i = 0; i < script.size();) {
    const Named* found = nullptr;
    for (const Named& n : named) {
      // A name has to match in full, braces included. Text in braces that is not in the table
      // falls through and is typed one character at a time.
      if (script.compare(i, std::string(n.name).size(), n.name) == 0) found = &n;
    }
    if (found != nullptr) {
      keys.push_back(found->key);
      i += std::string(found->name).size();
      continue;
    }
    screen::HeadlessBackend typed;   // only to learn the key of one character
    const char one[2] = {script[i], '\0'};
    typed.push_text(one);
    keys.push_back(typed.wait_key(0));
    ++i;
  }
  return keys;
}

std::string repeated(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// Cuts the script at the size marks and sends the pieces between them through script_keys. In
// "{Down}{120x40}a" the mark is at 6, so Down is pushed, then a resize to 40 rows and 120 columns,
// and reading goes on at 14 with the "a".
void push_script(screen::HeadlessBackend& backend, const std::string& script) {
  for (std::size_t from = 0; from < script.size();) {
    std::size_t mark = from;
    // A digit after the brace tells a size from a key, since no key name begins with one.
    while (mark < script.size() &&
           !(script[mark] == '{' && std::isdigit(static_cast<unsigned char>(script[mark + 1])))) {
      ++mark;
    }
    for (screen::KeyCode k : script_keys(script.substr(from, mark - from))) backend.push_key(k);
    if (mark == script.size()) return;
    int columns = 0;
    int rows = 0;
    std::sscanf(script.c_str() + mark, "{%dx%d}", &columns, &rows);
    // The script gives columns first, GridSize takes rows first.
    backend.push_resize({rows, columns});
    from = script.find('}', mark) + 1;
  }
}

// These are states of the whole process, so what one test leaves behind would otherwise reach the
// next.
void start_fresh() {
  screen::reset_text_service();
  screen::reset_keyboard();
  display::reset_page();
  search::verse_set_clear(search::current_set);
  search::verse_set_clear(search::saved_set);
  store::clear_highlights();
}

void write_coloured_config() {
  shell::Settings record{};
  record.text_color = 7;
  record.background_color = 1;
  record.reference_color = 14;
  record.word_color = 12;
  record.display_method = 0;
  record.first_verse = 1;
  record.last_verse = store::kVerseCount;
  record.use_bios = 0;
  const shell::SettingsBytes bytes = shell::settings_to_bytes(record);
  // The path is relative, so a ScratchDir should be alive when this is called.
  write_file("TORVEL.CFG", std::string(bytes.begin(), bytes.end()));
}

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    // Empty fields are kept, so positions stay fixed: "a", two tabs and "b" give three fields, and
    // an empty line gives one empty field.
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::vector<std::string> written_words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

const std::map<int, std::vector<std::string>>& greek_lexicon() {
  static const auto entries = [] {
    std::map<int, std::vector<std::string>> result;
    std::ifstream in(source_file("data/strongs-greek.txt"));
    for (std::string line; std::getline(in, line);) {
      const auto fields = split_tabs(line);
      // The first character of the number field is dropped, so "G1145" is filed under 1145. A line
      // with no number there makes this throw, and a repeated number replaces the earlier entry.
      result[std::stoi(fields[0].substr(1))] = fields;
    }
    return result;
  }();
  return entries;
}

std::vector<TextWord> text_words(const std::string& text) {
  const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; };
  std::vector<TextWord> words;
  for (std::size_t i = 0; i < text.size();) {
    if (!is_letter(text[i])) {
      ++i;
      continue;
    }
    // end is one past the last letter: "Jesus wept." gives {0, 5, "jesus"} and {6, 10, "wept"}.
    TextWord word{i, i, ""};
    for (; word.end < text.size() && is_letter(text[word.end]); ++word.end) {
      const char c = text[word.end];
      word.lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    i = word.end;
    words.push_back(word);
  }
  return words;
}

namespace {

// Writes at most three bytes, so c must be below 0x10000. 0x2588 becomes E2 96 88.
void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The body of a fixture: the glyphs of the Cells in UTF-8, then each Cell's foreground and
// background as a hex digit.
std::string golden_body(const screen::Grid& grid, screen::GridSize size) {
  std::string out;
  const auto block = [&](const char* title, auto put_cell) {
    out += std::string("== ") + title + "\n";
    // size is both the extent and the row stride, so it has to match how the grid is laid out. The
    // bars around each row keep trailing blanks visible in the fixture.
    for (int row = 0; row < size.rows; ++row) {
      out += '|';
      for (int column = 0; column < size.columns; ++column) {
        put_cell(grid[row * size.columns + column]);
      }
      out += "|\n";
    }
  };
  block("text", [&](screen::Cell cell) {
    append_utf8(out, screen::cp437_to_unicode(static_cast<std::uint8_t>(cell & 0xFF)));
  });
  block("foreground", [&](screen::Cell cell) { out += "0123456789ABCDEF"[(cell >> 8) & 0xF]; });
  block("background", [&](screen::Cell cell) { out += "0123456789ABCDEF"[(cell >> 12) & 0xF]; });
  return out;
}

}  // namespace

namespace {

void expect_golden_body(const std::string& shown, const std::string& name, const std::string& header, bool owner) {
  const std::string path = source_file(("tests/golden/" + name + ".txt").c_str());
  const char* update = std::getenv("TORVEL_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    // In update mode nothing is compared, and a caller that is not the owner neither writes nor
    // fails.
    if (owner) write_file(path, header + shown);
    return;
  }
  const std::string fixture = read_file(path);
  // Comparison starts at the first block title, so the header above it may change without failing
  // a test.
  const std::size_t body = fixture.find("== text\n");
  // ASSERT_NE returns from this helper only; the calling test carries on.
  ASSERT_NE(body, std::string::npos) << "no fixture " << path;
  if (fixture.compare(body, std::string::npos, shown) == 0) return;
  const std::string actual = build_file((name + ".actual.txt").c_str());
  write_file(actual, header + shown);
  ADD_FAILURE() << "screen differs from " << path << "; shown: " << actual;
}

}  // namespace

void expect_golden_screen(const screen::Grid& grid, const std::string& name, const std::string& header,
                          bool owner) {
  // A default GridSize is used whatever the grid says, so grids of another size belong in
  // expect_golden_screen_of_size.
  expect_golden_body(golden_body(grid, screen::GridSize{}), name, header, owner);
}

void expect_golden_screen_of_size(const screen::Grid& grid, const std::string& name, const std::string& header,
                                  bool owner) {
  expect_golden_body(golden_body(grid, grid.size), name, header, owner);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &kept_);
  // Only the soft limit is lowered and the hard one is copied, so the destructor may raise it
  // again without privileges.
  rlimit limit = kept_;
  limit.rlim_cur = bytes;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  kept_signal_ = std::signal(SIGXFSZ, SIG_IGN);
}

// The limit goes back first, so no write can meet it once the signal has its old handler again.
FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &kept_);
  std::signal(SIGXFSZ, kept_signal_);
}

// A missing file and an empty one look alike to the caller. Tests use that to check that a file
// was not written.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace test_support
