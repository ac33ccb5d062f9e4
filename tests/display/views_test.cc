// The result views: typed keys in, grid out. Each screen is compared with a golden
// fixture tests/golden/views_*.txt (format in tests/golden/README; the views show only
// printable ASCII, and a test fails on anything else). TORVEL_UPDATE_GOLDEN=1 rewrites
// the fixtures from what the program draws; read every rewritten one before committing.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "display/views.h"
#include "screen/headless.h"
#include "screen/italics.h"
#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "store/decoder.h"
#include "store/highlight.h"
#include "store/data_files.h"
#include "store/text.h"
#include "search/index_file.h"
#include "tests/test_support.h"

namespace store {
extern Text fixture_text;   // the tests' own quoting text, which has no speech layer
}

namespace {

using screen::Grid;
using screen::KeyCode;

constexpr KeyCode kAltE = 0x1200;

// Which Cells of the screen run_script returned last showed in italics, as an "== italic"
// block of the fixture (1: italic), empty when none did: screens without italics keep
// the three blocks they always had.
std::string italic_block;

// Runs the screen program on script in the given output mode and returns the grid that
// the user saw when the closing Alt-E was pressed.
Grid run_script(const std::string& script, const char* mode, bool coloured) {
  test_support::ScratchDir scratch;
  if (coloured) test_support::write_coloured_config();
  test_support::start_fresh();
  screen::HeadlessBackend backend;
  const std::vector<KeyCode> keys = test_support::script_keys(script);
  for (const KeyCode key : keys) backend.push_key(key);
  backend.push_key(kAltE);
  backend.snapshot_before_key(keys.size());
  screen::set_backend(&backend);
  const char* argv[] = {"torvel", mode, nullptr};
  shell::run_screen_program(2, argv);
  screen::set_backend(nullptr);
  italic_block.clear();
  bool any = false;
  for (int row = 0; row < screen::kRows; ++row) {
    italic_block += '|';
    for (int column = 0; column < screen::kColumns; ++column) {
      const bool italic = backend.snapshot_italic(row * screen::kColumns + column);
      italic_block += italic ? '1' : '0';
      any = any || italic;
    }
    italic_block += "|\n";
  }
  italic_block = any ? "== italic\n" + italic_block : std::string();
  return backend.snapshot();
}

char hex_digit(int value) { return "0123456789ABCDEF"[value & 0xF]; }

// The body of a fixture: the characters, then the foreground and background of every Cell.
std::string render(const Grid& grid) {
  std::ostringstream out;
  const auto block = [&](const char* title, auto cell_text) {
    out << "== " << title << "\n";
    for (int row = 0; row < screen::kRows; ++row) {
      out << '|';
      for (int column = 0; column < screen::kColumns; ++column) {
        out << cell_text(grid[row * screen::kColumns + column]);
      }
      out << "|\n";
    }
  };
  block("text", [](screen::Cell cell) {
    const int c = cell & 0xFF;
    EXPECT_TRUE(c >= 32 && c < 127) << "a Cell holds character " << c << ", which fixtures cannot show";
    return static_cast<char>(c >= 32 && c < 127 ? c : '?');
  });
  block("foreground", [](screen::Cell cell) { return hex_digit(cell >> 8); });
  block("background", [](screen::Cell cell) { return hex_digit(cell >> 12); });
  return out.str() + italic_block;
}

std::string body_of(const std::string& fixture) {
  const std::size_t start = fixture.find("== text\n");
  return start == std::string::npos ? std::string() : fixture.substr(start);
}

bool updating_goldens() {
  const char* update = std::getenv("TORVEL_UPDATE_GOLDEN");
  return update != nullptr && std::strcmp(update, "1") == 0;
}

std::string fixture_path(const std::string& name) {
  return test_support::source_file(("tests/golden/" + name + ".txt").c_str());
}

// Compares grid with the fixture's body; on a difference writes what was drawn beside
// the build for a diff. With TORVEL_UPDATE_GOLDEN=1 an owned fixture is rewritten instead.
void expect_fixture(const Grid& grid, const std::string& name, const std::string& header, bool owner,
                    const char* mode) {
  const std::string drawn = render(grid);
  if (updating_goldens() && owner) {
    test_support::write_file(fixture_path(name), header + drawn);
    return;
  }
  const std::string expected = body_of(test_support::read_file(fixture_path(name)));
  ASSERT_FALSE(expected.empty()) << "no fixture " << fixture_path(name);
  if (drawn == expected) return;
  const std::string actual = test_support::build_file((name + "." + mode + ".actual.txt").c_str());
  test_support::write_file(actual, header + drawn);
  ADD_FAILURE() << "screen differs from " << fixture_path(name) << " in \"" << mode
                << "\" mode; drawn: " << actual;
}

struct Screen {
  const char* fixture;   // tests/golden/<fixture>.txt
  const char* about;
  const char* script;
  bool coloured;         // TORVEL.CFG with distinct colours, else the defaults
  bool owner = true;     // false: the screen must equal a fixture that another case writes
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.fixture << ": " << s.script; }

const Screen kScreens[] = {
    {"views_start", "the start screen: the status line and nothing else", "", false},
    {"views_love_full", "love in Full text", "love{Enter}", false},
    {"views_love_brief", "love in Brief text", "love{Enter}{Alt-B}", false},
    {"views_love_references", "love in References", "love{Enter}{Alt-R}", false},
    {"views_love_full_page2", "Full text, second page: it begins with the verse cut at row 24",
     "love{Enter}{PgDn}", false},
    {"views_love_full_page3", "Full text, third page: LUK 6:35, cut at row 24 of page 2, in full at the top",
     "love{Enter}{PgDn}{PgDn}", false},
    {"views_love_full_last", "Full text, sixth and last page", "love{Enter}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}",
     false},
    {"views_love_full_last", "Full text, PgDn on the last page changes nothing",
     "love{Enter}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}", false, false},
    {"views_love_full", "Full text, PgUp returns to the first page", "love{Enter}{PgDn}{PgDn}{PgUp}", false,
     false},
    {"views_love_brief_page2", "Brief text, second and last page", "love{Enter}{Alt-B}{PgDn}", false},
    {"views_love_brief_page2", "Brief text, PgDn on the last page changes nothing",
     "love{Enter}{Alt-B}{PgDn}{PgDn}", false, false},
    {"views_love_brief", "Brief text, PgUp returns to the first page", "love{Enter}{Alt-B}{PgDn}{PgUp}",
     false, false},
    {"views_heaven_references", "References, first page of 110", "heaven{Enter}{Alt-R}", false},
    {"views_heaven_references_page2", "References, second page", "heaven{Enter}{Alt-R}{PgDn}", false},
    {"views_heaven_references", "References, PgUp returns to the first page",
     "heaven{Enter}{Alt-R}{PgDn}{PgUp}", false, false},
    {"views_range_love_full", "a range query: love in Matthew 5 to 7",
     "[MAT 5-MAT 7] love{Enter}", true},
    {"views_range_brief", "a range alone in Brief text: no search word, so each long verse shows its end",
     "[MAT 5-MAT 7]{Enter}{Alt-B}", true},
    {"views_chain_full", "a narrowing chain: world, then + light*; both families in the word colour",
     "world{Enter}+ light*{Enter}", true},
    {"views_chain_brief", "the same chain in Brief text", "world{Enter}+ light*{Enter}{Alt-B}", true},
    {"views_chain_references", "the same chain in References", "world{Enter}+ light*{Enter}{Alt-R}", true},
    {"views_nothing_found", "a word not in the Dictionary: only the status line", "love{Enter}xyzzy{Enter}",
     true},
    {"views_phrase_full",
     "a phrase in Full text: only its occurrences in the word colour, not the of of one of these in MAT 5:19",
     "\"kingdom of heaven\"{Enter}", true},
    {"views_phrase_brief", "the phrase in Brief text: the of before the phrase in MAT 13:11 and 16:19 unmarked",
     "\"kingdom of heaven\"{Enter}{Alt-B}", true},
    {"views_red_letters_joh3_16",
     "red letters: JOH 3:16, all the words of Jesus, in light red on black, loved marked over them",
     "[JOH 3:16-JOH 3:16] loved{Enter}{Alt-J}", false},
    {"views_red_letters_joh3_16_blue", "red letters on a blue background: light red, the marks (12) over them",
     "[JOH 3:16-JOH 3:16] loved{Enter}{Alt-J}", true},
    {"views_red_letters_mat1_6",
     "red letters: MAT 1:6 and 1:7, no words of Jesus; the supplied words of 1:6 in italics",
     "[MAT 1:6-MAT 1:7]{Enter}{Alt-J}", false},
    {"views_red_letters_chain",
     "J: limits a line to his words: lov* in JOH 21:15-17 marked where Jesus asks, not in Peter's answers "
     "nor where the narrative repeats his question",
     "J: [JOH 21:15-JOH 21:17] lov*{Enter}{Alt-J}", false},
    {"views_love_full", "Alt-J twice: red letters off again, the screen as it was", "love{Enter}{Alt-J}{Alt-J}",
     false, false},
    {"views_love_brief", "Brief text shows no red letters", "love{Enter}{Alt-J}{Alt-B}", false, false},
};

class ViewScreen : public ::testing::TestWithParam<Screen> {};

// Both output modes must draw the same grid, and that grid is the fixture.
TEST_P(ViewScreen, MatchesItsFixtureInBothOutputModes) {
  const Screen& s = GetParam();
  const std::string header = std::string(s.fixture) + ": " + s.about + "\nkeys: " + s.script +
                             "{Alt-E}\ncolours: " +
                             (s.coloured ? "text 7, references 14, words 12 on background 1"
                                         : "the defaults (text 7, references 15, words 15 on 0)") +
                             "\nformat: tests/golden/README\n";
  const Grid ram = run_script(s.script, "ram", s.coloured);
  const std::string ram_italic = italic_block;
  const Grid bios = run_script(s.script, "bios", s.coloured);
  EXPECT_TRUE(ram == bios) << "\"ram\" and \"bios\" mode drew different grids";
  EXPECT_EQ(ram_italic, italic_block) << "\"ram\" and \"bios\" mode set different Cells in italics";
  expect_fixture(ram, s.fixture, header, s.owner, "ram");
  if (!updating_goldens()) expect_fixture(bios, s.fixture, header, s.owner, "bios");
}

INSTANTIATE_TEST_SUITE_P(Golden, ViewScreen, ::testing::ValuesIn(kScreens), [](const auto& info) {
  std::string name = info.param.fixture;
  name += info.param.owner ? "" : "_again" + std::to_string(info.index);
  return name;
});

// What paging rests on, read after each run.
struct Paging {
  int page_start;
  int next_page_start;
  int count;
  int first_verse;
  int last_verse;
};

Paging paging_after(const std::string& script) {
  run_script(script, "ram", false);
  const int count = display::row_map.count;
  return {display::page_start, display::next_page_start, count, count > 0 ? display::row_map.verse[1] : 0,
          count > 0 ? display::row_map.verse[count] : 0};
}

// Page 1 of love ends with a verse whose last line is row 24, page 2 with one cut off
// there (views_love_full*.txt show both); each comes again at the top of the next page.
TEST(ViewPaging, FullTextShowsTheLastVerseBegunAgainOnTheNextPage) {
  const char* pages[] = {"love{Enter}", "love{Enter}{PgDn}", "love{Enter}{PgDn}{PgDn}"};
  for (int i = 0; i + 1 < 3; ++i) {
    const Paging page = paging_after(pages[i]);
    const Paging next = paging_after(pages[i + 1]);
    EXPECT_NE(page.next_page_start, 0) << pages[i];
    EXPECT_EQ(page.next_page_start, page.last_verse) << pages[i];
    EXPECT_EQ(next.page_start, page.last_verse) << pages[i];
    EXPECT_EQ(next.first_verse, page.last_verse) << pages[i];
  }
  const Paging last = paging_after("love{Enter}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}");
  EXPECT_EQ(last.next_page_start, 0);
  EXPECT_EQ(last.count, 1);
}

TEST(ViewPaging, BriefTextAndReferencesBeginTheNextPageAfterThisOne) {
  const Paging brief = paging_after("love{Enter}{Alt-B}");
  EXPECT_EQ(brief.count, 22);
  EXPECT_EQ(brief.next_page_start, search::verse_set_next(brief.last_verse + 1));
  const Paging brief_last = paging_after("love{Enter}{Alt-B}{PgDn}");
  EXPECT_EQ(brief_last.first_verse, brief.next_page_start);
  EXPECT_EQ(brief_last.next_page_start, 0);

  const Paging references = paging_after("heaven{Enter}{Alt-R}");
  EXPECT_EQ(references.count, 110);
  EXPECT_EQ(references.next_page_start, search::verse_set_next(references.last_verse + 1));
  EXPECT_NE(references.next_page_start, 0);
}

TEST(ViewPaging, ReferencesRecordTheirCursorColumns) {
  paging_after("heaven{Enter}{Alt-R}");
  const int columns[] = {1, 17, 33, 49, 65};
  for (int i = 0; i < 110; ++i) {
    EXPECT_EQ(display::row_map.row[i + 1], 3 + i % 22) << i;
    EXPECT_EQ(display::row_map.column[i + 1], columns[i / 22]) << i;
  }
}

// --- the layout rules themselves, on texts made to show them

struct WindowCase {
  const char* about;
  std::string text;
  int start;
  int end;
};

std::string words_of_length(int total, char letter = 'w') {
  std::string text;
  while (static_cast<int>(text.size()) < total) {
    if (!text.empty()) text += ' ';
    text += std::string(4, letter);   // "wwww wwww ...": a space every fifth position
  }
  text.resize(static_cast<std::size_t>(total));
  return text;
}

TEST(BriefWindow, PlacesTheWindowAroundTheFirstSearchWord) {
  std::string late_mark = words_of_length(121);
  late_mark.replace(50, 6, "<wwww>");   // first '<' at 50
  std::string end_mark = words_of_length(121);
  end_mark.replace(100, 6, "<wwww>");   // within the last 36 characters
  std::string early_mark = words_of_length(121);
  early_mark.replace(10, 6, "<wwww>");
  const WindowCase cases[] = {
      {"66 characters: whole", words_of_length(66), 0, 66},
      {"67 characters, no mark: from after its first space to the end",
       words_of_length(67), 5, 67},
      {"no mark: placed as if the mark stood at the end", words_of_length(121), 55, 121},
      {"mark before 30: from the beginning", early_mark, 0, 64},
      {"mark at 50: from after the space at or after 20", late_mark, 25, 89},
      {"mark within the last 36: after the first space of the last 68", end_mark, 55, 121},
      {"one long word: shown from its start, cut to 67", std::string(100, 'x'), 0, 67},
  };
  for (const WindowCase& c : cases) {
    std::vector<char> text(c.text.begin(), c.text.end());
    text.push_back('\0');
    int start = -1;
    int end = -1;
    display::brief_window(text.data(), static_cast<int>(c.text.size()), start, end);
    EXPECT_EQ(start, c.start) << c.about;
    EXPECT_EQ(end, c.end) << c.about;
    EXPECT_LE(end - start, 67) << c.about;
  }
}

TEST(FullTextLines, BreaksAtTheLastSpaceWithinEach66Characters) {
  struct Case {
    const char* about;
    std::string text;
    std::vector<int> breaks;
  };
  std::string spaced = words_of_length(201);
  const Case cases[] = {
      {"66 characters: no break", words_of_length(66), {}},
      {"67 characters: one break at the last space at or before 66", words_of_length(67), {64}},
      {"201 characters", spaced, {64, 129, 194}},
      {"no space at all: left whole", std::string(150, 'x'), {}},
      {"a space only far behind: left whole after it", "ab " + std::string(140, 'x'), {2}},
  };
  for (const Case& c : cases) {
    std::vector<char> text(c.text.begin(), c.text.end());
    text.push_back('\0');
    display::break_full_text_lines(text.data(), static_cast<int>(c.text.size()));
    std::vector<int> breaks;
    for (std::size_t i = 0; i < c.text.size(); ++i) {
      if (text[i] == '\n') breaks.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(breaks, c.breaks) << c.about;
  }
}

// Every verse of the text laid out as Full text: each line within 66 characters, and as
// Brief text: a window of at most 67 that neither starts nor ends inside a word.
TEST(ViewLayout, HoldsForEveryVerse) {
  test_support::open_data_files();
  store::clear_highlights();
  for (int verse = 1; verse <= 3779; ++verse) {
    const int length = store::decode_verse(verse);
    const char* text = store::verse_text.data();
    int start = 0;
    int end = 0;
    display::brief_window(text, length, start, end);
    ASSERT_LE(end - start, 67) << verse;
    ASSERT_TRUE(start == 0 || text[start - 1] == ' ') << verse;
    ASSERT_TRUE(end == length || text[end] == ' ') << verse;
    display::break_full_text_lines(store::verse_text.data(), length);
    int line = 0;
    for (int i = 0; i < length; ++i) {
      line = text[i] == '\n' ? 0 : line + 1;
      ASSERT_LE(line, 66) << verse;
    }
  }
}

// A damaged TORVEL.CFG can bring any 16-bit range; the sanitizer build catches a read
// outside the reference table.
TEST(StatusLine, ShowsAnyRangeWithoutReadingPastTheTable) {
  shell::default_settings();
  const search::VerseRange ranges[] = {{1, 3779}, {-5, 9999}, {0, 0}, {32767, -32768}};
  for (const search::VerseRange range : ranges) {
    search::set_current_range(range.first, range.last);
    display::draw_status_line();
  }
  search::set_current_range(1, 3779);
}


// Red letters against data/kjv-speech.txt and data/web-speech.txt, read here on their own
// terms: every letter of the verses drawn is in the palette's light red exactly where the
// file has it in braces (the words of Jesus) and in italics exactly where it has it in
// brackets.
struct SpeechLetter {
  char letter;
  bool jesus;
  bool supplied;
  bool marked = false;   // drawn in the search words' colour, which stands over red
};

std::vector<SpeechLetter> speech_letters(const std::string& marked) {
  std::vector<SpeechLetter> letters;
  bool jesus = false;
  bool supplied = false;
  for (const char c : marked) {
    if (c == '{' || c == '}') {
      jesus = c == '{';
    } else if (c == '[' || c == ']') {
      supplied = c == '[';
    } else if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
      letters.push_back({c, jesus, supplied});
    }
  }
  return letters;
}

std::map<std::string, std::string> speech_lines(const char* file) {
  std::map<std::string, std::string> lines;
  std::istringstream in(test_support::read_file(test_support::source_file(file)));
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    lines[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return lines;
}

// The letters on rows [first, end) of the screen from the text column on, with their
// looks; odd_attributes counts letters neither in the text colour nor in light red. Of a
// snapshot the backend took, its italics (else those of the screen now).
std::vector<SpeechLetter> letters_on_rows(const Grid& grid, int first, int end, int& odd_attributes,
                                          const screen::HeadlessBackend* snapshot = nullptr) {
  std::vector<SpeechLetter> letters;
  for (int row = first; row < end; ++row) {
    for (int column = 13; column <= screen::kColumns; ++column) {
      const int index = screen::cell_index(row, column);
      const screen::Cell cell = grid[static_cast<std::size_t>(index)];
      const char c = static_cast<char>(cell & 0xFF);
      if (std::isalpha(static_cast<unsigned char>(c)) == 0) continue;
      const int attribute = cell >> 8;
      if (attribute != 0x0C && attribute != 0x07) ++odd_attributes;
      letters.push_back({c, attribute == 0x0C, snapshot != nullptr ? snapshot->snapshot_italic(index) : screen::is_italic(grid, index), attribute != 0x0C && attribute != 0x07});
    }
  }
  return letters;
}

void expect_letters(const std::vector<SpeechLetter>& got, const std::vector<SpeechLetter>& want,
                    const std::string& where) {
  ASSERT_EQ(got.size(), want.size()) << where;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].letter, want[i].letter) << where << " letter " << i;
    if (!got[i].marked) {
      EXPECT_EQ(got[i].jesus, want[i].jesus) << where << " letter " << i << " (" << want[i].letter << ")";
    }
    EXPECT_EQ(got[i].supplied, want[i].supplied) << where << " letter " << i << " (" << want[i].letter << ")";
  }
}

// Each text's verses in Full text and in the reading view (the WEB's with the KJV below
// each verse, in the text colour: its red letters are the WEB's alone).
TEST(RedLetters, EachTextsVersesInRedAndItalicsWhereItsDataFileSays) {
  struct Case {
    store::Text* text;
    const char* file;
    std::vector<std::string> references;
  };
  std::vector<std::string> john_14;
  for (int v = 1; v <= 31; ++v) john_14.push_back("JOH 14:" + std::to_string(v));
  std::vector<std::string> web_verses = john_14;
  // His words begin mid-verse; quoted by another, in single quotation marks, the narrator
  // after them; two quotations with a word between; three closing marks.
  for (const char* r : {"MAT 3:15", "JOH 9:11", "JOH 7:36", "MAR 7:11", "JOH 11:35"}) web_verses.emplace_back(r);
  const Case cases[] = {{&store::kjv_text, "data/kjv-speech.txt", john_14},
                        {&store::web_text, "data/web-speech.txt", web_verses}};
  test_support::ScratchDir scratch;
  test_support::start_fresh();
  test_support::open_data_files();
  test_support::HeadlessScreen headless;
  headless.open(false);
  shell::default_settings();
  for (const Case& c : cases) {
    store::use_text(*c.text);
    if (c.text == &store::web_text) {
      ASSERT_EQ(store::load_text_data(nullptr).state, store::kDataGood);
      ASSERT_EQ(search::load_index_data(nullptr).state, store::kDataGood);
    }
    const std::map<std::string, std::string> lines = speech_lines(c.file);
    int red = 0;
    int italic = 0;
    for (const bool on : {true, false}) {
      display::set_red_letters(on);
      for (const std::string& reference : c.references) {
        std::vector<SpeechLetter> want = speech_letters(lines.at(reference));
        if (!on) {
          for (SpeechLetter& letter : want) letter.jesus = letter.supplied = false;
        }
        const int verse = test_support::verse_of(reference);
        const std::string where = std::string(c.file) + " " + reference + (on ? "" : " (off)");
        int odd = 0;
        screen::clear_screen();
        const int rows = display::draw_full_text_rows(verse, display::kFirstResultRow);
        const std::vector<SpeechLetter> got =
            letters_on_rows(screen::video_buffer, display::kFirstResultRow, display::kFirstResultRow + rows, odd);
        EXPECT_EQ(odd, 0) << where << ": letters neither in the text colour nor in light red";
        expect_letters(got, want, where);
        for (const SpeechLetter& l : got) {
          red += l.jesus ? 1 : 0;
          italic += l.supplied ? 1 : 0;
        }
        // The reading view: the verse as in Full text, then the other text's rows plain.
        screen::clear_screen();
        const int reading = display::draw_reading_verse_rows(verse, display::kFirstResultRow);
        odd = 0;
        expect_letters(letters_on_rows(screen::video_buffer, display::kFirstResultRow, display::kFirstResultRow + rows, odd),
                       want, where + " in the reading view");
        const std::vector<SpeechLetter> other = letters_on_rows(
            screen::video_buffer, display::kFirstResultRow + rows, display::kFirstResultRow + reading, odd);
        EXPECT_EQ(other.empty(), c.text == &store::kjv_text) << where << ": the KJV below the WEB's verse alone";
        for (const SpeechLetter& l : other) EXPECT_FALSE(l.jesus || l.supplied) << where << ": the KJV below";
        EXPECT_EQ(odd, 0) << where;
      }
    }
    EXPECT_GT(red, 0) << c.file;
    if (c.text == &store::kjv_text) {
      EXPECT_GT(italic, 0) << c.file;
    }
    if (c.text == &store::web_text) {
      EXPECT_EQ(italic, 0) << c.file << ": the WEB supplies no words";
    }
  }
  store::use_text(store::kjv_text);
  display::set_red_letters(false);
  headless.close();
}

// The screen program with the WEB (Alt-W): a J: line finds the verses where the word
// stands in his words, Alt-J shows them in red on the page and in the reading view, and
// Alt-W back to the KJV shows the KJV's red letters again. The blocks of the page's
// verses (a reference in the first columns starts one) against the data files.
struct PageVerse {
  std::string reference;
  std::vector<SpeechLetter> letters;
};

std::vector<PageVerse> page_verses(const screen::HeadlessBackend& backend) {
  const Grid& grid = backend.snapshot();
  std::vector<PageVerse> verses;
  int odd = 0;
  for (int row = display::kFirstResultRow; row <= screen::kRows - 1; ++row) {
    const std::string head = test_support::row_text(grid, row).substr(0, 12);
    const std::size_t blank = head.find_first_not_of(' ');
    if (blank != std::string::npos && std::isupper(static_cast<unsigned char>(head[blank])) != 0 &&
        head.find(':') != std::string::npos) {
      const std::string reference = head.substr(blank, head.find_last_not_of(' ') + 1 - blank);
      verses.push_back({reference, {}});
    }
    if (verses.empty()) continue;
    const std::vector<SpeechLetter> letters = letters_on_rows(grid, row, row + 1, odd, &backend);
    verses.back().letters.insert(verses.back().letters.end(), letters.begin(), letters.end());
  }
  return verses;
}

TEST(RedLetters, TheWebsWordsOfJesusOnTheScreen) {
  struct Case {
    const char* script;
    const char* file;        // the speech file of the text on screen
    const char* first;       // the page's first verse
    bool red;                // red letters on
    bool reading;            // the reading view: the KJV below each WEB verse
    const char* about;
  };
  const Case cases[] = {
      {"{Alt-W}J: homes{Enter}", "data/web-speech.txt", "JOH 14:2", false, false, "J: homes finds John 14:2"},
      {"{Alt-W}J: homes{Enter}{Alt-J}", "data/web-speech.txt", "JOH 14:2", true, false, "Alt-J on the page"},
      {"{Alt-W}{Alt-J}[MAT 3:15] said{Enter}", "data/web-speech.txt", "MAT 3:15", true, false,
       "his words begin mid-verse: said is the narrator's"},
      {"{Alt-W}J: homes{Enter}{Down}{Enter}{Alt-J}", "data/web-speech.txt", "JOH 14:2", true, true,
       "Alt-J in the reading view"},
      {"{Alt-W}{Alt-J}J: [JOH 14] house{Enter}{Alt-W}", "data/kjv-speech.txt", "JOH 14:2", true, false,
       "Alt-W back to the KJV: its own red letters"},
  };
  for (const Case& c : cases) {
    test_support::ScratchDir scratch;
    test_support::start_fresh();
    screen::HeadlessBackend backend;
    const std::vector<KeyCode> keys = test_support::script_keys(c.script);
    for (const KeyCode key : keys) backend.push_key(key);
    backend.snapshot_before_key(keys.size());
    for (const KeyCode key : test_support::script_keys("{Esc}{Esc}")) backend.push_key(key);
    backend.push_key(kAltE);
    screen::set_backend(&backend);
    const char* argv[] = {"torvel", nullptr};
    shell::run_screen_program(1, argv);
    screen::set_backend(nullptr);
    EXPECT_EQ(display::red_letters_on(), c.red) << c.about;
    const std::map<std::string, std::string> lines = speech_lines(c.file);
    const std::vector<PageVerse> verses = page_verses(backend);
    ASSERT_FALSE(verses.empty()) << c.about;
    if (!c.reading) {
      EXPECT_EQ(verses.front().reference, c.first) << c.about;
    }
    int whole = 0;
    bool found = false;
    for (const PageVerse& v : verses) {
      std::vector<SpeechLetter> want = speech_letters(lines.at(v.reference));
      if (!c.red) {
        for (SpeechLetter& l : want) l.jesus = false;
      }
      for (SpeechLetter& l : want) l.supplied = l.supplied && c.red;
      if (v.letters.size() < want.size()) continue;   // cut off at the page's end
      ++whole;
      found = found || v.reference == c.first;
      const std::vector<SpeechLetter> own(v.letters.begin(), v.letters.begin() + static_cast<long>(want.size()));
      expect_letters(own, want, std::string(c.about) + ": " + v.reference);
      if (!c.reading) {
        EXPECT_EQ(v.letters.size(), want.size()) << c.about << ": " << v.reference;
      }
      for (std::size_t i = want.size(); i < v.letters.size(); ++i) {
        EXPECT_FALSE(v.letters[i].jesus) << c.about << ": " << v.reference << ": the KJV below is plain";
      }
    }
    EXPECT_GT(whole, 0) << c.about;
    EXPECT_TRUE(found) << c.about << ": " << c.first << " whole on the screen";
  }
  display::set_red_letters(false);
}

// A text without the words of Jesus marked (a text of the tests: the KJV and the WEB both
// have them) refuses a J: line, changing nothing, and Alt-J, saying so in the message box.
TEST(RedLetters, ATextWithoutTheLayerSaysSo) {
  test_support::ScratchDir scratch;
  test_support::start_fresh();
  test_support::open_data_files();
  test_support::HeadlessScreen headless;
  headless.open(false);
  shell::default_settings();
  store::use_text(store::fixture_text);
  ASSERT_EQ(store::load_text_data(nullptr).state, store::kDataGood);
  ASSERT_EQ(search::load_index_data(nullptr).state, store::kDataGood);
  std::array<char, search::kQueryLineSize> name{};
  ASSERT_EQ(search::evaluate_query("love", 1, store::kVerseCount, name), search::kQueryResult);
  const int first = search::verse_set_next(1);
  EXPECT_EQ(search::evaluate_query("J: love", 1, store::kVerseCount, name), search::kQueryNoWordsOfJesus);
  EXPECT_EQ(search::evaluate_query("J: + world", 1, store::kVerseCount, name), search::kQueryNoWordsOfJesus);
  EXPECT_EQ(search::verse_set_next(1), first) << "the result stays";
  headless.backend.push_key(test_support::script_keys("{Enter}").front());
  headless.backend.snapshot_before_key(0);
  EXPECT_FALSE(display::toggle_red_letters());
  EXPECT_FALSE(display::red_letters_on());
  bool shown = false;
  for (int row = 1; row <= screen::kRows; ++row) {
    shown = shown || test_support::row_text(headless.backend.snapshot(), row).find(display::kWordsOfJesusNotMarked) !=
                         std::string::npos;
  }
  EXPECT_TRUE(shown) << "the message box says " << display::kWordsOfJesusNotMarked;
  store::use_text(store::kjv_text);
  headless.close();
}

}  // namespace
