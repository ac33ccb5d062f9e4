// The screen program in windows larger than 80 x 25 and across resizes: keys and sizes in,
// grid out. The expected pages are laid out here from data/kjv-gospels.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/page_geometry.h"
#include "display/views.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "search/verse_set.h"
#include "shell/program.h"
#include "store/highlight.h"
#include "tests/test_support.h"

namespace {

using screen::GridSize;
using screen::KeyCode;
using test_support::verse_lines;

constexpr GridSize kSmall{25, 80};
constexpr GridSize kLarge{40, 120};

// --- what the user saw

struct Seen {
  screen::Grid grid{};
  GridSize size{};
  int cursor_row = 0;
  int cursor_column = 0;
};

std::vector<std::string> rows_of(const Seen& seen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= seen.size.rows; ++row) {
    std::string text;
    for (int column = 1; column <= seen.size.columns; ++column) {
      text += static_cast<char>(seen.grid[(row - 1) * seen.size.columns + column - 1] & 0xFF);
    }
    rows.push_back(text);
  }
  return rows;
}

int attribute_at(const Seen& seen, int row, int column) {
  return seen.grid[(row - 1) * seen.size.columns + column - 1] >> 8;
}

// A key script: letters as typed, {Enter}, {Esc}, {Down}, {Up}, {PgDn}, {PgUp}, {Alt-B},
// {Alt-F}, {Alt-R}, {Alt-D}, {Alt-H}, and {120x40} for the terminal taking that size. The program
// starts in a terminal of size start and is given the keys of script, then those of
// leave (which bring it back to the query line), then Alt-E. What is returned is the
// screen the user saw when the first key after script was taken.
Seen run(GridSize start, const std::string& script, const std::string& leave = "") {
  test_support::ScratchDir scratch;
  test_support::start_fresh();
  screen::HeadlessBackend backend;
  backend.set_terminal_size(start);
  test_support::push_script(backend, script);
  if (!leave.empty()) backend.snapshot_before_key(backend.keys_left());
  test_support::push_script(backend, leave);
  if (leave.empty()) backend.snapshot_before_key(backend.keys_left());
  backend.push_key(0x1200);   // Alt-E
  screen::set_backend(&backend);
  const char* argv[] = {"torvel", "ram", nullptr};
  shell::run_screen_program(2, argv);
  screen::set_backend(nullptr);
  Seen seen;
  seen.grid.copy_from(backend.snapshot());
  seen.size = backend.snapshot_size();
  seen.cursor_row = backend.snapshot_cursor_row();
  seen.cursor_column = backend.snapshot_cursor_column();
  return seen;
}

// --- what the user should see, laid out from the verse text

bool is_word_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'';
}

// The verse text with < and > around every occurrence of word (lower case).
std::string marked(const std::string& text, const std::string& word) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (!is_word_letter(text[i])) {
      out += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && is_word_letter(text[end])) ++end;
    const std::string found = text.substr(i, end - i);
    const bool hit = test_support::words_of(found) == std::vector<std::string>{word};
    out += hit ? "<" + found + ">" : found;
    i = end;
  }
  return out;
}

std::string unmarked(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '<' && c != '>') out += c;
  }
  return out;
}

// The verses that hold word, in order.
const std::vector<int>& hits_of(const std::string& word) {
  static std::map<std::string, std::vector<int>> known;
  const auto found = known.find(word);
  if (found != known.end()) return found->second;
  std::vector<int>& hits = known[word];
  for (int v = 1; v < static_cast<int>(verse_lines().size()); ++v) {
    for (const std::string& w : test_support::words_of(verse_lines()[v].text)) {
      if (w == word) {
        hits.push_back(v);
        break;
      }
    }
  }
  return hits;
}

// The measure of a Full text line at a width: 66 from 80 columns on, the width less 14 below.
std::size_t measure_of(GridSize size) { return size.columns >= 80 ? 66 : static_cast<std::size_t>(size.columns - 14); }

// Full text lines: marks count as characters; while more than the measure (66) remain, a
// line ends at the last space within the next measure.
std::vector<std::string> full_lines(const std::string& text, std::size_t measure = 66) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (text.size() - begin > measure) {
    const std::size_t space = text.rfind(' ', begin + measure);
    lines.push_back(unmarked(text.substr(begin, space - begin)));
    begin = space + 1;
  }
  lines.push_back(unmarked(text.substr(begin)));
  return lines;
}

// The Brief text line: the whole text up to 66 characters, else 67 characters at most
// around the first mark, from and to whole words.
// Narrower, the measure plus one around the first mark, which a line starts
// measure * 30 / 66 characters before.
std::string brief_line(const std::string& text, int measure = 66) {
  const int length = static_cast<int>(text.size());
  if (length <= measure) return unmarked(text);
  const int window = measure + 1;
  const int lead = measure * 30 / 66;
  const std::size_t mark = text.find('<');
  const int first_mark = mark == std::string::npos ? length : static_cast<int>(mark);
  int start = 0;
  if (first_mark >= lead) {
    int s = first_mark - lead;
    if (length - s < window) s = length - window - 1 < 0 ? 0 : length - window - 1;
    start = static_cast<int>(text.find(' ', static_cast<std::size_t>(s))) + 1;
  }
  int end = length;
  if (start + window < length) end = static_cast<int>(text.rfind(' ', static_cast<std::size_t>(start + window)));
  return unmarked(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

struct Page {
  std::vector<std::string> rows;   // rows 1..size.rows as rows[0..]
  std::vector<int> verses;         // the verses shown, in order
  std::vector<int> verse_rows;     // the row of each one's reference
  std::vector<int> verse_columns;  // the column of each one's picking cursor
  int next = 0;                    // next_page_start
};

Page blank_page(GridSize size) {
  Page page;
  page.rows.assign(static_cast<std::size_t>(size.rows), std::string(static_cast<std::size_t>(size.columns), ' '));
  return page;
}

void put(Page& page, int row, int column, const std::string& text) {
  page.rows[static_cast<std::size_t>(row - 1)].replace(static_cast<std::size_t>(column - 1), text.size(), text);
}

// Beside the query line from 80 columns on; on row 2, at the right edge, below.
void put_status_line(Page& page) {
  const int columns = static_cast<int>(page.rows[0].size());
  const int row = columns >= 80 ? 1 : 2;
  const int first = columns >= 80 ? 56 : columns - 24;
  put(page, row, first, "MAT 1:1");
  put(page, row, first + 13, "JOH 21:25");
}

// Verses laid out as Full text from row 3 to the row above the last; verse_after gives the
// verse that follows one (0: none). next is the last verse begun when the page filled up.
Page full_page(GridSize size, const std::string& word, int first, int (*verse_after)(int, const std::string&)) {
  Page page = blank_page(size);
  const int last_row = size.rows - 1;
  int row = 3;
  for (int v = first; v != 0; v = verse_after(v, word)) {
    page.verses.push_back(v);
    page.verse_rows.push_back(row);
    page.verse_columns.push_back(12);
    page.next = v;
    put(page, row, 1, verse_lines()[v].reference);
    for (const std::string& line : full_lines(marked(verse_lines()[v].text, word), measure_of(size))) {
      if (row > last_row) return page;
      put(page, row++, 13, line);
    }
    if (row > last_row) return page;
  }
  page.next = 0;
  return page;
}

int next_hit(int verse, const std::string& word) {
  const std::vector<int>& hits = hits_of(word);
  const auto after = std::upper_bound(hits.begin(), hits.end(), verse);
  return after == hits.end() ? 0 : *after;
}

int next_verse(int verse, const std::string&) { return verse < store::kVerseCount ? verse + 1 : 0; }

Page full_text_page(GridSize size, const std::string& word, int first) {
  Page page = full_page(size, word, first, next_hit);
  put_status_line(page);
  return page;
}

Page brief_text_page(GridSize size, const std::string& word, int first) {
  Page page = blank_page(size);
  put_status_line(page);
  int row = 3;
  for (int v = first; v != 0 && row <= size.rows - 1; v = next_hit(v, word), ++row) {
    page.verses.push_back(v);
    page.verse_rows.push_back(row);
    page.verse_columns.push_back(12);
    put(page, row, 1, verse_lines()[v].reference);
    put(page, row, 13, brief_line(marked(verse_lines()[v].text, word), static_cast<int>(measure_of(size))));
    page.next = next_hit(v, word);
  }
  return page;
}

Page references_page(GridSize size, const std::string& word, int first) {
  Page page = blank_page(size);
  put_status_line(page);
  const int depth = size.rows - 3;
  // From 80 columns, five and one more for each 16 columns more; below, those that fit whole.
  const int columns = size.columns >= 80 ? std::max((size.columns - 1) / 16, 5) : (size.columns - 10) / 16 + 1;
  int v = first;
  for (int k = 0; v != 0 && k < depth * columns; ++k, v = next_hit(v, word)) {
    const int row = 3 + k % depth;
    const int column = 2 + 16 * (k / depth);
    page.verses.push_back(v);
    page.verse_rows.push_back(row);
    page.verse_columns.push_back(column - 1);
    put(page, row, column, verse_lines()[v].reference);
  }
  page.next = v;
  return page;
}

// The reading view around verse: from three verses before it, across the hits and books.
Page reading_page(GridSize size, const std::string& word, int verse) {
  Page page = full_page(size, word, verse - 3 < 1 ? 1 : verse - 3, next_verse);
  put(page, 1, 1, "Hit <ESC> or Enter to exit");
  return page;
}

using Layout = Page (*)(GridSize, const std::string&, int);

// The page of size that holds verse, the first one on from the first hit as PgDn goes.
Page page_showing(Layout layout, GridSize size, const std::string& word, int verse) {
  Page page = layout(size, word, hits_of(word).front());
  while (std::find(page.verses.begin(), page.verses.end(), verse) == page.verses.end() && page.next != 0) {
    page = layout(size, word, page.next);
  }
  return page;
}

std::size_t entry_of(const Page& page, int verse) {
  return static_cast<std::size_t>(std::find(page.verses.begin(), page.verses.end(), verse) - page.verses.begin());
}

void expect_rows(const Seen& seen, const Page& page, const std::string& about) {
  ASSERT_EQ(seen.size.rows, static_cast<int>(page.rows.size())) << about;
  const std::vector<std::string> rows = rows_of(seen);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r], page.rows[r]) << about << ", row " << r + 1;
  }
}

class WindowSizeTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::open_data_files(); }
};

// --- the page in a larger window

TEST_F(WindowSizeTest, LargerWindowShowsLongerPagesAndPgDnGoesOnFromTheirEnd) {
  struct Case {
    const char* about;
    const char* keys;   // after the query
    const char* word;
    Page (*layout)(GridSize, const std::string&, int);
  };
  const Case cases[] = {
      {"Full text", "", "love", full_text_page},
      {"Brief text", "{Alt-B}", "love", brief_text_page},
      {"References", "{Alt-R}", "said", references_page},
  };
  for (const Case& c : cases) {
    const std::string query = std::string(c.word) + "{Enter}" + c.keys;
    const Page first = c.layout(kLarge, c.word, hits_of(c.word).front());
    expect_rows(run(kLarge, query), first, std::string(c.about) + ", first page");
    ASSERT_NE(first.next, 0) << c.about;
    expect_rows(run(kLarge, query + "{PgDn}"), c.layout(kLarge, c.word, first.next),
                std::string(c.about) + ", after PgDn");
  }
}

TEST_F(WindowSizeTest, PagesHoldWhatTheWindowHolds) {
  // love: 37 rows of Full text and of Brief text, all 42 references in 7 columns.
  const Page full = full_text_page(kLarge, "love", hits_of("love").front());
  EXPECT_NE(full.rows[38].substr(12, 20), std::string(20, ' ')) << "row 39 holds text";
  EXPECT_EQ(full.rows[39], std::string(120, ' ')) << "the last row stays blank";
  EXPECT_EQ(brief_text_page(kLarge, "love", hits_of("love").front()).verses.size(), 37u);
  const Page said = references_page(kLarge, "said", hits_of("said").front());
  EXPECT_EQ(said.verses.size(), 7u * 37u);
  EXPECT_EQ(said.verse_columns.back(), 97);

  // And the program's paging state and RowMap say the same.
  for (const auto& [keys, page] : {std::pair{"love{Enter}", full},
                                   std::pair{"said{Enter}{Alt-R}", said}}) {
    run(kLarge, keys);
    ASSERT_EQ(display::row_map.count, static_cast<int>(page.verses.size())) << keys;
    EXPECT_EQ(display::next_page_start, page.next) << keys;
    for (int i = 1; i <= display::row_map.count; ++i) {
      const auto at = static_cast<std::size_t>(i - 1);
      EXPECT_EQ(display::row_map.verse[i], page.verses[at]) << keys << " entry " << i;
      EXPECT_EQ(display::row_map.row[i], page.verse_rows[at]) << keys << " entry " << i;
      EXPECT_EQ(display::row_map.column[i], page.verse_columns[at]) << keys << " entry " << i;
    }
  }
}

TEST_F(WindowSizeTest, MarkedWordsBelowRow25AreInTheWordColourAndTheRestInTheBackground) {
  shell::default_settings();
  const Seen seen = run(kLarge, "love{Enter}");
  const std::vector<std::string> rows = rows_of(seen);
  bool found = false;
  for (int row = 26; row <= 39 && !found; ++row) {
    const std::size_t at = rows[static_cast<std::size_t>(row - 1)].find("love");
    if (at == std::string::npos) continue;
    found = true;
    EXPECT_EQ(attribute_at(seen, row, static_cast<int>(at) + 1), 0x0F) << "row " << row;
    EXPECT_EQ(attribute_at(seen, row, static_cast<int>(at)), 0x07) << "row " << row;
  }
  EXPECT_TRUE(found);
  // Right of the text and on the last row: blanks in the text colour on the background.
  EXPECT_EQ(seen.grid[(40 - 1) * 120 + 119], 0x0720);
  EXPECT_EQ(seen.grid[(10 - 1) * 120 + 100], 0x0720);
}

TEST_F(WindowSizeTest, PickingAndTheReadingViewUseTheWholePage) {
  const std::vector<int> hits = hits_of("love");
  const Page page = full_text_page(kLarge, "love", hits.front());
  // The last verse begun on the page stands below row 24: only a larger page has it.
  const std::size_t last = page.verses.size() - 1;
  ASSERT_GT(page.verse_rows[last], 24);
  std::string down;
  for (std::size_t i = 0; i < last; ++i) down += "{Down}";

  const Seen picking = run(kLarge, "love{Enter}{Down}" + down, "{Esc}");
  EXPECT_EQ(picking.cursor_row, page.verse_rows[last]);
  EXPECT_EQ(picking.cursor_column, 12);
  Page picking_page = page;
  put(picking_page, 1, 1, "Hit <ESC> to exit");
  expect_rows(picking, picking_page, "picking on the last entry");

  expect_rows(run(kLarge, "love{Enter}{Down}" + down + "{Enter}", "{Esc}{Esc}"),
              reading_page(kLarge, "love", page.verses[last]), "the reading view");
  const Seen back = run(kLarge, "love{Enter}{Down}" + down + "{Enter}{Esc}", "{Esc}");
  expect_rows(back, picking_page, "back from the reading view");
  EXPECT_EQ(back.cursor_row, page.verse_rows[last]);
  expect_rows(run(kLarge, "love{Enter}{Down}" + down + "{Esc}{PgDn}"), full_text_page(kLarge, "love", page.next),
              "PgDn after picking");
}

// PgDn in the reading view reads on from the first verse the larger screen did not show whole.
TEST_F(WindowSizeTest, PgDnInTheReadingViewGoesOnFromTheLargerScreen) {
  const int picked = hits_of("love")[1];
  // The first verse not shown whole on a screen of rows rows from picked's reading view.
  const auto first_not_whole = [&](int rows) {
    int verse = picked - 3;
    for (int rows_left = rows;; ++verse) {
      const int verse_rows = static_cast<int>(full_lines(marked(verse_lines()[verse].text, "love")).size());
      if (verse_rows > rows_left) return verse;
      rows_left -= verse_rows;
    }
  };
  const int next = first_not_whole(kLarge.rows - 3);
  ASSERT_GT(next, first_not_whole(kSmall.rows - 3)) << "the larger screen shows more verses whole";
  const Page expected = reading_page(kLarge, "love", next + 3);   // a screen from next
  const Seen seen = run(kLarge, "love{Enter}{Down}{Down}{Enter}{PgDn}", "{Esc}{Esc}");
  const std::vector<std::string> rows = rows_of(seen);
  ASSERT_EQ(rows.size(), expected.rows.size());
  EXPECT_EQ(rows[0].substr(0, 9), "Hit <ESC>");
  for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r], expected.rows[r]) << "row " << r + 1;
}

TEST_F(WindowSizeTest, SizesPastTheBoundsAreKeptWithinThem) {
  const struct {
    GridSize terminal;
    GridSize grid;
  } cases[] = {
      {{24, 80}, {25, 80}},  {{10, 40}, {13, 40}},  {{26, 81}, {26, 81}},
      {{23, 80}, {24, 80}},  {{12, 40}, {13, 40}},  {{20, 60}, {21, 60}},  {{11, 30}, {13, 40}},
      {{300, 500}, {200, 400}}, {{200, 400}, {200, 400}}, {{0, 0}, {25, 80}},
  };
  for (const auto& c : cases) {
    const Seen seen = run(c.terminal, "");
    EXPECT_EQ(seen.size, c.grid) << c.terminal.rows << " x " << c.terminal.columns;
  }
  // The largest page holds every verse of the in References (24 columns of 197 rows).
  const std::vector<int> the = hits_of("the");
  ASSERT_LT(the.size(), 24u * 197u);
  const Seen largest = run({200, 400}, "the{Enter}{Alt-R}");
  EXPECT_EQ(display::next_page_start, 0);
  const Page page = references_page({200, 400}, "the", the.front());
  EXPECT_EQ(page.verses, the);
  expect_rows(largest, page, "the in References at 400 x 200");
}

// --- resizing while it runs

TEST_F(WindowSizeTest, ResizeDrawsThePageAgainFromItsFirstVerseAndBackGivesTodaysScreen) {
  struct Case {
    const char* keys;
    const char* word;
    Page (*layout)(GridSize, const std::string&, int);
  };
  const Case cases[] = {
      {"love{Enter}", "love", full_text_page},
      {"love{Enter}{PgDn}", "love", full_text_page},
      {"love{Enter}{Alt-B}", "love", brief_text_page},
      {"heaven{Enter}{Alt-R}", "heaven", references_page},
      {"heaven{Enter}{Alt-R}{PgDn}", "heaven", references_page},
  };
  for (const Case& c : cases) {
    const std::string keys = c.keys;
    const Seen small = run(kSmall, keys);
    const int first = display::page_start;
    const Page large = c.layout(kLarge, c.word, first);
    expect_rows(run(kSmall, keys + "{120x40}"), large, keys + " grown to 120 x 40");
    EXPECT_EQ(display::page_start, first) << keys;
    EXPECT_EQ(display::next_page_start, large.next) << keys;
    EXPECT_EQ(display::row_map.count, static_cast<int>(large.verses.size())) << keys;
    // PgDn on a last page changes nothing.
    expect_rows(run(kSmall, keys + "{120x40}{PgDn}"), large.next != 0 ? c.layout(kLarge, c.word, large.next) : large,
                keys + " grown, then PgDn");
    const Seen back = run(kSmall, keys + "{120x40}{80x25}");
    EXPECT_EQ(back.size, kSmall) << keys;
    EXPECT_TRUE(back.grid == small.grid) << keys << ": back at 80 x 25, Cell for Cell";
  }
  // Started large and shrunk: today's screen exactly.
  EXPECT_TRUE(run(kLarge, "love{Enter}{80x25}").grid == run(kSmall, "love{Enter}").grid);
}

TEST_F(WindowSizeTest, ResizeWhileTypingKeepsTheTypedText) {
  const Seen typing = run(kSmall, "love{Enter}he{120x40}");
  EXPECT_EQ(rows_of(typing)[0].substr(0, 3), "he ");
  EXPECT_EQ(typing.cursor_row, 1);
  EXPECT_EQ(typing.cursor_column, 3);
  EXPECT_TRUE(run(kSmall, "love{Enter}he{120x40}aven{Enter}").grid == run(kLarge, "heaven{Enter}").grid);
}

TEST_F(WindowSizeTest, ResizeDuringPickingKeepsTheCursorOnItsVerse) {
  const Page large = full_text_page(kLarge, "love", hits_of("love").front());
  Page large_picking = large;
  put(large_picking, 1, 1, "Hit <ESC> to exit");
  // Grown: the page again at 120 x 40, the cursor on the second entry still.
  const Seen grown = run(kSmall, "love{Enter}{Down}{Down}{120x40}", "{Esc}");
  expect_rows(grown, large_picking, "grown while picking");
  EXPECT_EQ(grown.cursor_row, large.verse_rows[1]);
  // Picking goes on over the larger page's entries.
  std::string down;
  for (std::size_t i = 1; i + 1 < large.verses.size(); ++i) down += "{Down}";
  EXPECT_EQ(run(kSmall, "love{Enter}{Down}{Down}{120x40}" + down, "{Esc}").cursor_row, large.verse_rows.back());

  // Shrunk with the cursor on a verse the smaller page no longer shows: the page that
  // shows it, the cursor on it.
  const int picked = large.verses[large.verses.size() - 2];
  const Page small = page_showing(full_text_page, kSmall, "love", picked);
  const Seen shrunk = run(kLarge, "love{Enter}{Down}" + down + "{80x25}", "{Esc}");
  Page small_picking = small;
  put(small_picking, 1, 1, "Hit <ESC> to exit");
  expect_rows(shrunk, small_picking, "shrunk while picking");
  EXPECT_EQ(shrunk.cursor_row, small.verse_rows[entry_of(small, picked)]);
  // Esc then PgDn: the smaller page's next page.
  expect_rows(run(kLarge, "love{Enter}{Down}" + down + "{80x25}{Esc}{PgDn}"), full_text_page(kSmall, "love", small.next),
              "PgDn after picking on the shrunk page");
}

// A smaller page may no longer hold the verse under the cursor: the page that does is
// shown, the cursor stays on the verse, and Enter opens the reading view on it.
TEST_F(WindowSizeTest, ResizeKeepsThePickedVersePicked) {
  struct Case {
    const char* about;
    GridSize start;
    const char* query;
    const char* word;
    Layout layout;
    int entry;            // the entry picked, counted from 1 on the page at start
    const char* resize;   // keys from the picked entry to the resize, the resize among them
  };
  const Case cases[] = {
      {"Full text, 400 x 200 to 80 x 25", {200, 400}, "love{Enter}", "love", full_text_page, 40, "{80x25}"},
      {"Brief text, 120 x 40 to 80 x 25", kLarge, "love{Enter}{Alt-B}", "love", brief_text_page, 30,
       "{80x25}"},
      {"References, 120 x 40 to 80 x 25", kLarge, "said{Enter}{Alt-R}", "said", references_page, 200,
       "{80x25}"},
      {"in the reading view, Full text", {200, 400}, "love{Enter}", "love", full_text_page, 40,
       "{Enter}{80x25}{Esc}"},
      {"in the reading view, References", kLarge, "said{Enter}{Alt-R}", "said", references_page, 200,
       "{Enter}{100x30}{Esc}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.about);
    const int picked = c.layout(c.start, c.word, hits_of(c.word).front()).verses[static_cast<std::size_t>(c.entry - 1)];
    const std::string keys = std::string(c.query) + test_support::repeated("{Down}", c.entry) + c.resize;
    const Seen seen = run(c.start, keys, "{Esc}");
    const Page page = page_showing(c.layout, seen.size, c.word, picked);
    const std::size_t at = entry_of(page, picked);
    ASSERT_LT(at, page.verses.size());
    Page picking = page;
    put(picking, 1, 1, "Hit <ESC> to exit");
    expect_rows(seen, picking, "the page that shows the picked verse");
    EXPECT_EQ(seen.cursor_row, page.verse_rows[at]);
    EXPECT_EQ(seen.cursor_column, page.verse_columns[at]);
    expect_rows(run(c.start, keys + "{Enter}", "{Esc}{Esc}"), reading_page(seen.size, c.word, picked),
                "Enter: the reading view of the picked verse");
  }
}

TEST_F(WindowSizeTest, ResizeInTheReadingViewDrawsItAgainAndPickingGoesOnAtTheNewSize) {
  const std::vector<int> hits = hits_of("love");
  const Seen reading = run(kSmall, "love{Enter}{Down}{Down}{Enter}{120x40}", "{Esc}{Esc}");
  expect_rows(reading, reading_page(kLarge, "love", hits[1]), "reading view grown");
  const Seen back = run(kSmall, "love{Enter}{Down}{Down}{Enter}{120x40}{Esc}", "{Esc}");
  Page large_picking = full_text_page(kLarge, "love", hits.front());
  put(large_picking, 1, 1, "Hit <ESC> to exit");
  expect_rows(back, large_picking, "back from the reading view at the new size");
  EXPECT_EQ(back.cursor_row, large_picking.verse_rows[1]);
  EXPECT_EQ(display::row_map.count, static_cast<int>(large_picking.verses.size()));
}

// A menu or dialog keeps its picture while it is up; the page follows the new size once it
// has closed.
TEST_F(WindowSizeTest, ResizeUnderAMenuWaitsUntilItCloses) {
  const Seen menu = run(kSmall, "love{Enter}{Alt-D}", "{Esc}");
  const Seen resized_menu = run(kSmall, "love{Enter}{Alt-D}{120x40}", "{Esc}");
  EXPECT_EQ(resized_menu.size, kSmall);
  EXPECT_TRUE(resized_menu.grid == menu.grid);
  EXPECT_TRUE(run(kSmall, "love{Enter}{Alt-D}{120x40}{Esc}").grid == run(kLarge, "love{Enter}").grid);
}

// Help keeps its 80 x 24; the page around it in a larger window is blanked, not left showing.
TEST_F(WindowSizeTest, HelpStandsAtItsPlaceWithThePageBlankedAroundIt) {
  const Seen small = run(kSmall, "love{Enter}{Alt-H}", "{Esc}");
  const Seen large = run(kLarge, "love{Enter}{Alt-H}", "{Esc}");
  ASSERT_EQ(large.size, kLarge);
  for (int row = 1; row <= 40; ++row) {
    for (int column = 1; column <= 120; ++column) {
      const screen::Cell cell = large.grid[(row - 1) * 120 + column - 1];
      if (row <= 24 && column <= 80) {
        ASSERT_EQ(cell, small.grid[(row - 1) * 80 + column - 1]) << row << ", " << column;
      } else {
        ASSERT_EQ(cell, 0x0720) << row << ", " << column;
      }
    }
  }
  EXPECT_TRUE(run(kLarge, "love{Enter}{Alt-H}{Esc}").grid == run(kLarge, "love{Enter}").grid);
}

TEST(PageGeometry, FollowsTheGridSize) {
  const struct {
    GridSize size;
    int last_row, rows, reference_columns;
  } cases[] = {
      {{25, 80}, 24, 22, 5},   {{40, 120}, 39, 37, 7},  {{26, 96}, 25, 23, 5},
      {{26, 97}, 25, 23, 6},   {{200, 400}, 199, 197, 24},
  };
  for (const auto& c : cases) {
    const display::PageGeometry page = display::page_geometry_of(c.size);
    EXPECT_EQ(page.last_row, c.last_row) << c.size.rows << " x " << c.size.columns;
    EXPECT_EQ(page.rows, c.rows) << c.size.rows << " x " << c.size.columns;
    EXPECT_EQ(page.reference_columns, c.reference_columns) << c.size.rows << " x " << c.size.columns;
  }
}

}  // namespace

namespace {

// Windows smaller than 80 x 24, as tmux panes and kitty open them, down to the least one: the
// grid has a row more than the window (never written, never shown), the range label stands
// on row 2 below 80 columns, Full text and the reading view wrap to the width less 14,
// Brief text narrows, References take the columns that fit; nothing lies past the width.
TEST_F(WindowSizeTest, SmallerWindowsAreLaidOutForTheirSize) {
  const GridSize windows[] = {{23, 80}, {22, 71}, {20, 60}, {12, 40}};
  for (const GridSize window : windows) {
    const GridSize grid{window.rows + 1, window.columns};
    const std::string about = std::to_string(window.columns) + " x " + std::to_string(window.rows);
    SCOPED_TRACE(about);
    const int first = hits_of("love").front();
    const Page full = full_text_page(grid, "love", first);
    expect_rows(run(window, "love{Enter}"), full, "Full text");
    ASSERT_NE(full.next, 0);
    expect_rows(run(window, "love{Enter}{PgDn}"), full_text_page(grid, "love", full.next), "Full text, page 2");
    expect_rows(run(window, "{Alt-B}love{Enter}"), brief_text_page(grid, "love", first), "Brief text");
    expect_rows(run(window, "{Alt-R}love{Enter}"), references_page(grid, "love", first), "References");
    const Page reading = reading_page(grid, "love", full.verses[1]);
    const Seen seen = run(window, "love{Enter}{Down}{Down}{Enter}", "{Esc}{Esc}");
    const std::vector<std::string> rows = rows_of(seen);
    ASSERT_EQ(rows.size(), reading.rows.size());
    EXPECT_EQ(rows[0].substr(0, 26), "Hit <ESC> or Enter to exit");
    for (std::size_t r = 2; r < rows.size(); ++r) EXPECT_EQ(rows[r], reading.rows[r]) << "reading view, row " << r + 1;
    EXPECT_EQ(rows.back(), std::string(static_cast<std::size_t>(window.columns), ' ')) << "the row past the window";
  }
}

}  // namespace

namespace {

std::string help_line(int line) {   // line 1..48 of TORVEL.HLP, its 80 characters
  static const std::string file = test_support::read_file(test_support::build_file("TORVEL.HLP"));
  return file.substr(static_cast<std::size_t>(line - 1) * 82, 80);
}

int cell_at(const Seen& seen, int row, int column) { return seen.grid[(row - 1) * seen.size.columns + column - 1] & 0xFF; }

// Menus, dialogs and the message box stand where they stand at 80 x 24 while the window
// holds them there; one that does not fit is moved in from the right edge, a dialog wider
// than the window so that its field stays in view; help scrolls with Up, Down, PgUp, PgDn
// (and across with Left and Right) to its last line and column. Nothing is drawn in the
// grid's row past the window.
TEST_F(WindowSizeTest, MenusDialogsAndHelpFitTheWindow) {
  const GridSize windows[] = {{22, 71}, {20, 60}, {12, 40}};
  for (const GridSize window : windows) {
    const std::string about = std::to_string(window.columns) + " x " + std::to_string(window.rows);
    SCOPED_TRACE(about);
    const int width = window.columns;
    const std::string blank(static_cast<std::size_t>(width), ' ');

    const std::vector<std::string> menu = rows_of(run(window, "{Alt-M}", "{Esc}"));
    EXPECT_EQ(menu[2].substr(12, 18), "Main Settings Menu") << "the main menu fits from 40 columns on";
    EXPECT_EQ(menu[10].substr(10, 27), " Exit                Alt-E ");
    EXPECT_EQ(menu.back(), blank);

    // The display method menu, columns 30..52 at 80 x 24.
    const Seen method = run(window, "{Alt-D}", "{Esc}");
    const int shift = width >= 52 ? 0 : width - 52;
    EXPECT_EQ(rows_of(method)[2].substr(static_cast<std::size_t>(32 + shift), 14), "Display Method");
    EXPECT_EQ(cell_at(method, 3, 52 + shift), 184) << "its top right corner";
    EXPECT_EQ(rows_of(method)[4].substr(static_cast<std::size_t>(30 + shift), 20), "  Brief text  Alt-B ");

    // The message box, columns 53..78 at 80 x 24, moved in whole.
    const Seen message = run(window, "love{Enter}{Down}o", "{Esc}{Esc}");
    const int message_shift = width >= 78 ? 0 : width - 78;
    EXPECT_EQ(rows_of(message)[3].substr(static_cast<std::size_t>(54 + message_shift), 21), "Text file not defined");
    EXPECT_EQ(cell_at(message, 5, 78 + message_shift), 190);

    // The file name dialog (columns 3..47) with three letters typed: its field in view.
    const std::vector<std::string> dialog = rows_of(run(window, "{Alt-T}abc", "{Esc}"));
    const int field = width >= 47 ? 15 : width - 29;
    EXPECT_EQ(dialog[3].substr(static_cast<std::size_t>(field - 11), 13), "filename: abc");

    // Help: its first rows as the file has them, cut at the width; its last line at the
    // window's last row after PgDn; its right end after Right.
    const std::vector<std::string> help = rows_of(run(window, "{Alt-H}", "{Esc}"));
    for (int row = 1; row <= window.rows; ++row) {
      EXPECT_EQ(help[static_cast<std::size_t>(row - 1)], help_line(row).substr(0, static_cast<std::size_t>(width))) << "row " << row;
    }
    const std::vector<std::string> end = rows_of(run(window, "{Alt-H}{PgDn}{PgDn}{PgDn}", "{Esc}"));
    EXPECT_EQ(end[static_cast<std::size_t>(window.rows - 1)], help_line(24).substr(0, static_cast<std::size_t>(width)));
    EXPECT_EQ(end.back(), blank) << "nothing past the window";
    const std::vector<std::string> right = rows_of(run(window, "{Alt-H}{End}{Right}{Right}{Right}{Right}", "{Esc}"));
    EXPECT_EQ(right[static_cast<std::size_t>(window.rows - 1)], help_line(24).substr(static_cast<std::size_t>(80 - width)));
    const std::vector<std::string> second = rows_of(run(window, "{Alt-H}{PgDn}{Enter}{Down}", "{Esc}"));
    EXPECT_EQ(second[0], help_line(26).substr(0, static_cast<std::size_t>(width))) << "the second screen from its top, then Down";
  }
}

}  // namespace

namespace {

// The Greek box of a verse spans the window's width when that is less than 80 columns: its
// frame at the last column and row of the window, each row cut at it, the numbers in view.
TEST_F(WindowSizeTest, TheGreekBoxFitsANarrowWindow) {
  const GridSize windows[] = {{22, 71}, {12, 40}};
  for (const GridSize window : windows) {
    SCOPED_TRACE(std::to_string(window.columns) + " x " + std::to_string(window.rows));
    const Seen seen = run(window, "love{Enter}{Down}g", "{Esc}{Esc}");
    EXPECT_EQ(cell_at(seen, 1, 1), 213);
    EXPECT_EQ(cell_at(seen, 1, window.columns), 184) << "the top right corner at the window's edge";
    EXPECT_EQ(cell_at(seen, window.rows, window.columns), 190);
    EXPECT_EQ(cell_at(seen, 2, window.columns), 179) << "the right side, not overwritten by the row";
    const std::vector<std::string> rows = rows_of(seen);
    bool number_shown = false;
    for (int r = 2; r < window.rows; ++r) number_shown = number_shown || rows[static_cast<std::size_t>(r - 1)].find(" G") != std::string::npos;
    EXPECT_TRUE(number_shown) << "the Strong's numbers stay in view";
    EXPECT_EQ(rows.back(), std::string(static_cast<std::size_t>(window.columns), ' '));
  }
}

}  // namespace

namespace {

// Shrunk below 80 x 24 in each view, the page is drawn again from its first verse for the
// smaller window; below 40 x 12 and back, and back at 80 x 25, today's screen Cell for Cell.
// Picking and the reading view keep their verse across the shrinking.
TEST_F(WindowSizeTest, ResizesAcrossEightyByTwentyFourInEachView) {
  constexpr GridSize kLeast{13, 40};   // the grid of a 40 x 12 window
  struct Case {
    const char* keys;
    const char* word;
    Page (*layout)(GridSize, const std::string&, int);
  };
  const Case cases[] = {
      {"love{Enter}", "love", full_text_page},
      {"love{Enter}{PgDn}", "love", full_text_page},
      {"love{Enter}{Alt-B}", "love", brief_text_page},
      {"heaven{Enter}{Alt-R}", "heaven", references_page},
  };
  for (const Case& c : cases) {
    const std::string keys = c.keys;
    SCOPED_TRACE(keys);
    const Seen small = run(kSmall, keys);
    const int first = display::page_start;
    expect_rows(run(kSmall, keys + "{40x12}"), c.layout(kLeast, c.word, first), "shrunk to 40 x 12");
    EXPECT_EQ(display::page_start, first);
    EXPECT_TRUE(run(kSmall, keys + "{40x12}{80x25}").grid == small.grid) << "back at 80 x 25";
    EXPECT_TRUE(run(kSmall, keys + "{40x12}{30x10}{80x25}").grid == small.grid) << "below 40 x 12, then back";
  }
  // Picking on the second hit, shrunk: the cursor on the same verse at the new size.
  const int second = hits_of("love")[1];
  const Seen picking = run(kSmall, "love{Enter}{Down}{Down}{40x12}", "{Esc}");
  const Page page = page_showing(full_text_page, kLeast, "love", second);
  const std::size_t entry = entry_of(page, second);
  ASSERT_LT(entry, page.verses.size());
  EXPECT_EQ(picking.cursor_row, page.verse_rows[entry]);
  EXPECT_EQ(picking.cursor_column, page.verse_columns[entry]);
  // The reading view of it, shrunk: the same top verse, laid out for 40 x 12.
  const Seen reading = run(kSmall, "love{Enter}{Down}{Down}{Enter}{40x12}", "{Esc}{Esc}");
  const Page expected = reading_page(kLeast, "love", second);
  const std::vector<std::string> rows = rows_of(reading);
  ASSERT_EQ(rows.size(), expected.rows.size());
  for (std::size_t r = 2; r < rows.size(); ++r) EXPECT_EQ(rows[r], expected.rows[r]) << "reading view, row " << r + 1;
}

}  // namespace
