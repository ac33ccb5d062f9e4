// The box of a verse's Greek (G in picking and in the reading view), driven through the
// whole screen program by keys: golden screens of the box, its rows checked against
// data/kjv-strongs.txt and data/strongs-greek.txt, Enter running the number's query, Esc
// leaving the screen as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "display/views.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "search/verse_set.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "store/highlight.h"
#include "store/phrase.h"
#include "store/strongs.h"
#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

using test_support::attribute_at;
using test_support::grid_text;
using test_support::greek_lexicon;
using test_support::repeated;
using test_support::row_text;
using test_support::script_keys;
using test_support::tagged_verses;
using test_support::verse_of;

// Runs the screen program on script, then Esc three times (the box, the reading view or
// picking, the query line) and Alt-E, in "ram" or "bios" output, on a terminal of the size
// given (25 x 80 unless set), {120x60} in the script being the terminal taking that size,
// with Greek letters where greek_letters says the terminal shows them; returns the screen
// as it was when the key after the script was awaited.
screen::Grid run_program(const std::string& script, const char* mode = "ram", screen::GridSize terminal = {},
                         bool greek_letters = false) {
  test_support::ScratchDir scratch;
  test_support::write_coloured_config();
  test_support::start_fresh();
  store::clear_phrases();
  store::clear_strongs_marks();

  screen::HeadlessBackend backend;
  backend.set_terminal_size(terminal);
  backend.set_shows_wide_characters(greek_letters);
  test_support::push_script(backend, script);
  backend.snapshot_before_key(backend.keys_left());
  for (screen::KeyCode k : script_keys("{Esc}{Esc}{Esc}{Alt-E}")) backend.push_key(k);
  screen::set_backend(&backend);
  const char* argv[] = {"torvel", mode, nullptr};
  shell::run_screen_program(2, argv);
  screen::set_backend(nullptr);
  EXPECT_EQ(backend.keys_left(), 0u) << script;
  return backend.snapshot();
}

// A field in width columns: whole where it fits, else as many of its first words as fit
// with "..." after them (the comma or semicolon that ended the last one dropped), or a
// first word longer than that cut where the dots begin.
std::string cut_at_word(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  std::string kept;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    const std::string longer = kept.empty() ? word : kept + " " + word;
    if (longer.size() + 3 > width) break;
    kept = longer;
    start = end + 1;
  }
  while (!kept.empty() && (kept.back() == ',' || kept.back() == ';')) kept.pop_back();
  if (kept.empty()) kept = text.substr(0, width - 3);
  return kept + "...";
}

std::string padded(const std::string& text, std::size_t width) {
  std::string cut = text.substr(0, width);
  return cut + std::string(width - cut.size(), ' ');
}

// The code points of UTF-8 text.
std::u32string code_points(const std::string& text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int follow = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t code = follow == 0 ? lead : lead & (0x3F >> follow);
    for (int k = 1; k <= follow; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    points += code;
    i += static_cast<std::size_t>(follow) + 1;
  }
  return points;
}

// The widths of a box row's fields: the English words, the Greek word (0: no Greek), the
// transliteration and the gloss; the number always has 5. The 80-column boxes, and the
// box a screen of 120 columns gives, where the words have their 30 columns, the Greek
// fields their longest and the gloss the rest; from 133 columns (151 with Greek) every
// field of every number is whole.
struct Widths {
  std::size_t words, greek, transliteration, gloss;
  std::size_t greek_column() const { return 3 + words + 1 + 5 + 1; }
  std::size_t right() const {
    return greek_column() + (greek != 0 ? greek + 1 : 0) + transliteration + 1 + gloss + 1;
  }
};
constexpr Widths kLatin80 = {30, 0, 17, 21};
constexpr Widths kGreek80 = {19, 14, 13, 21};
constexpr Widths kLatin120 = {30, 0, 17, 61};
constexpr Widths kGreek120 = {30, 17, 17, 43};
constexpr Widths kLatinWhole = {35, 0, 17, 69};
constexpr Widths kGreekWhole = {35, 17, 17, 69};

// The box's row for one run between the frame's sides, as the data files give it; the
// Greek word's Cells hold the stand-in character (the letters are checked with
// expect_greek_letters).
std::string expected_row(const test_support::TaggedRun& run, const Widths& w = kLatin80) {
  const auto& entry = greek_lexicon().at(run.number);
  std::string greek;
  if (w.greek != 0) {
    const std::size_t letters = code_points(entry[1]).size();
    greek = letters <= w.greek ? std::string(letters, '\0') + std::string(w.greek - letters, ' ')
                               : std::string(w.greek - 3, '\0') + "...";
    greek += " ";
  }
  return "\xb3 " + padded(cut_at_word(run.text, w.words), w.words) + " " +
         padded("G" + std::to_string(run.number), 5) + " " + greek +
         padded(cut_at_word(entry[2], w.transliteration), w.transliteration) + " " +
         padded(cut_at_word(entry[4], w.gloss), w.gloss) + " \xb3";
}
std::string expected_greek_row(const test_support::TaggedRun& run) { return expected_row(run, kGreek80); }

// The Greek word of the run's number, letter for letter, from the row's Greek column (as
// many letters as stand before the dots of a cut word).
void expect_greek_letters(const screen::Grid& grid, int row, const test_support::TaggedRun& run,
                          const Widths& w = kGreek80) {
  const std::u32string greek = code_points(greek_lexicon().at(run.number)[1]);
  const std::size_t shown = greek.size() <= w.greek ? greek.size() : w.greek - 3;
  for (std::size_t k = 0; k < w.greek; ++k) {
    const int index =
        (row - 1) * grid.size.columns + static_cast<int>(w.greek_column()) - 1 + static_cast<int>(k);
    const char32_t want = k < shown ? greek[k] : 0;
    EXPECT_EQ(static_cast<char32_t>(grid.wide_at(index)), want) << "row " << row << ", letter " << k;
  }
}

// Picking on the one verse of a range: the query line "[REF-REF]", Enter, Down.
std::string pick(const std::string& reference) { return "[" + reference + "-" + reference + "]{Enter}{Down}"; }

TEST(StrongsBox, JohnThreeSixteenShowsEveryRunInVerseOrder) {
  const screen::Grid ram = run_program(pick("JOH 3:16") + "G");
  const screen::Grid bios = run_program(pick("JOH 3:16") + "G", "bios");
  EXPECT_TRUE(ram == bios) << "\"ram\" and \"bios\" mode drew different grids";
  test_support::expect_golden_screen(ram, "strongs_box_joh3_16",
                                     "strongs_box_joh3_16: G in picking on JOH 3:16, its 22 runs\nkeys: " +
                                         pick("JOH 3:16") + "G\nformat: tests/golden/README\n");
  const auto& runs = tagged_verses()[static_cast<std::size_t>(verse_of("JOH 3:16"))].runs;
  ASSERT_EQ(runs.size(), 22U);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(row_text(ram, 2 + static_cast<int>(i)), expected_row(runs[i])) << "row " << i;
  }
  // The first row is chosen: shown the other way round, the rest as the frame.
  EXPECT_EQ(attribute_at(ram, 2, 5), 0x70);
  EXPECT_EQ(attribute_at(ram, 3, 5), 0x07);
}

TEST(StrongsBox, AVerseWithMoreRowsThanTheBoxScrollsWithTheChosenRow) {
  const int verse = verse_of("JOH 8:44");
  const auto& runs = tagged_verses()[static_cast<std::size_t>(verse)].runs;
  ASSERT_GT(runs.size(), 22U);
  const int downs = 30;   // past the box's 22 rows: the chosen row is the last one shown
  const std::string script = pick("JOH 8:44") + "G" + repeated("{Down}", downs);
  const screen::Grid ram = run_program(script);
  EXPECT_TRUE(ram == run_program(script, "bios")) << "\"ram\" and \"bios\" mode drew different grids";
  test_support::expect_golden_screen(ram, "strongs_box_scrolled",
                                     "strongs_box_scrolled: JOH 8:44 has 39 runs; 30 times Down\nkeys: " +
                                         script + "\nformat: tests/golden/README\n");
  const int top = downs - 21;
  for (int r = 0; r < 22; ++r) {
    EXPECT_EQ(row_text(ram, 2 + r), expected_row(runs[static_cast<std::size_t>(top + r)])) << "row " << r;
  }
  EXPECT_EQ(attribute_at(ram, 23, 5), 0x70);
  EXPECT_NE(row_text(ram, 24).find(" 10-31 of 39 "), std::string::npos) << row_text(ram, 24);
  // Down stops at the last run, Up at the first.
  const screen::Grid last = run_program(pick("JOH 8:44") + "G" + repeated("{Down}", 60));
  EXPECT_EQ(row_text(last, 23), expected_row(runs.back()));
  EXPECT_EQ(attribute_at(last, 23, 5), 0x70);
  const screen::Grid first = run_program(pick("JOH 8:44") + "G{Down}{Down}" + repeated("{Up}", 5));
  EXPECT_EQ(row_text(first, 2), expected_row(runs.front()));
  EXPECT_EQ(attribute_at(first, 2, 5), 0x70);
}

// Enter on the row of G5368 in JOH 21:15 gives the screen that typing G5368 gives.
TEST(StrongsBox, EnterRunsTheQueryOfTheChosenNumberAsIfTyped) {
  const auto& runs = tagged_verses()[static_cast<std::size_t>(verse_of("JOH 21:15"))].runs;
  int row = -1;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].number == 5368) {
      row = static_cast<int>(i);
      break;
    }
  }
  ASSERT_GE(row, 0);
  EXPECT_EQ(runs[static_cast<std::size_t>(row)].text, "love");   // Peter's answer
  const screen::Grid typed = run_program("G5368{Enter}");
  EXPECT_TRUE(run_program(pick("JOH 21:15") + "G" + repeated("{Down}", row) + "{Enter}") == typed);
  // From the reading view of the picked verse too.
  EXPECT_TRUE(run_program(pick("JOH 21:15") + "{Enter}G" + repeated("{Down}", row) + "{Enter}") == typed);
  // The page is the number's: it begins with the first verse where G5368 stands.
  std::string first;
  for (std::size_t v = 1; v < tagged_verses().size() && first.empty(); ++v) {
    for (const auto& r : tagged_verses()[v].runs)
      if (r.number == 5368) first = tagged_verses()[v].reference;
  }
  EXPECT_EQ(row_text(typed, 3).substr(0, first.size() + 1), first + " ");
}

TEST(StrongsBox, WithTheWebOnThePageTheBoxShowsTheKjvVersesNumbers) {
  // Strong's numbers tag the KJV's words: the box of a verse read in the WEB is the KJV's,
  // and says so; the page beneath stays the WEB's.
  const screen::Grid kjv = run_program(pick("MAT 5:43") + "G");
  const screen::Grid web = run_program("{Alt-W}" + pick("MAT 5:43") + "G");
  EXPECT_EQ(grid_text(web, 1, 3, 26), " Greek of MAT 5:43 (KJV) \xcd");
  EXPECT_EQ(grid_text(kjv, 1, 3, 20), " Greek of MAT 5:43 \xcd");
  const auto& runs = tagged_verses()[static_cast<std::size_t>(verse_of("MAT 5:43"))].runs;
  ASSERT_FALSE(runs.empty());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(row_text(web, 2 + static_cast<int>(i)), expected_row(runs[i])) << "row " << i;
    EXPECT_EQ(row_text(web, 2 + static_cast<int>(i)), row_text(kjv, 2 + static_cast<int>(i))) << "row " << i;
  }
}

TEST(StrongsBox, EscLeavesTheScreenAsItWas) {
  for (const std::string& before : {pick("JOH 3:16"), pick("JOH 3:16") + "{Enter}", std::string("love{Enter}{Down}{Down}")}) {
    const screen::Grid kept = run_program(before);
    EXPECT_TRUE(run_program(before + "G{Down}{Down}{Esc}") == kept) << before;
    EXPECT_TRUE(run_program(before + "g{Esc}", "bios") == run_program(before, "bios")) << before;
  }
}

TEST(StrongsBox, AVerseNoNumberTagsGetsAOneLineMessage) {
  for (const char* reference : {"MAR 9:43", "LUK 6:41", "LUK 17:36"}) {
    ASSERT_TRUE(tagged_verses()[static_cast<std::size_t>(verse_of(reference))].runs.empty()) << reference;
    const screen::Grid shown = run_program(pick(reference) + "G");
    EXPECT_NE(row_text(shown, 4).find("No word of this verse has a number"), std::string::npos) << reference;
    // Any key closes it, and picking goes on as before.
    EXPECT_TRUE(run_program(pick(reference) + "Gx") == run_program(pick(reference))) << reference;
  }
}

// The row of the box that is chosen (shown the other way round), 0 when none is.
int chosen_row(const screen::Grid& grid, int last_row = 23) {
  for (int row = 2; row <= last_row; ++row) {
    if (attribute_at(grid, row, 5) == 0x70) return row;
  }
  return 0;
}

// JOH 8:44 has 39 runs and the box 22 rows: PgDn and PgUp move the chosen row a box on or
// back, Home and End to the first and the last run, none of them past either end, and the
// list follows; other keys move nothing.
TEST(StrongsBox, PageKeysHomeAndEndMoveTheChosenRow) {
  const auto& runs = tagged_verses()[static_cast<std::size_t>(verse_of("JOH 8:44"))].runs;
  ASSERT_EQ(runs.size(), 39U);
  struct Case {
    const char* keys;
    int chosen;   // the run chosen, counted from 0
    int top;      // the run on the box's first row
  };
  const Case cases[] = {
      {"{PgDn}", 22, 1},
      {"{PgDn}{PgDn}", 38, 17},
      {"{End}", 38, 17},
      {"{End}{PgDn}{Down}{End}", 38, 17},
      {"{End}{PgUp}", 16, 16},
      {"{End}{PgUp}{PgUp}", 0, 0},
      {"{End}{Home}", 0, 0},
      {"{Home}{PgUp}{Up}", 0, 0},
      {"{Down}{Down}x{Left}{Right}{Tab} C", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const screen::Grid grid = run_program(pick("JOH 8:44") + "G" + c.keys);
    EXPECT_EQ(chosen_row(grid), 2 + c.chosen - c.top);
    EXPECT_EQ(row_text(grid, 2), expected_row(runs[static_cast<std::size_t>(c.top)]));
    EXPECT_EQ(row_text(grid, 23), expected_row(runs[static_cast<std::size_t>(c.top + 21)]));
    const std::string where = " " + std::to_string(c.top + 1) + "-" + std::to_string(c.top + 22) + " of 39 ";
    EXPECT_NE(row_text(grid, 24).find(where), std::string::npos) << row_text(grid, 24);
  }
}

// What the box is for: in JOH 21:15 and 21:16 Jesus asks with G25 and Peter answers with
// G5368; in JOH 21:17 both are G5368. The box's rows, from its top and from its end, are the
// runs of the tagged text.
TEST(StrongsBox, LoveInJohn21) {
  struct Case {
    const char* reference;
    int question;   // the number of "lovest thou"
  };
  auto trimmed = [](std::string text) { return text.substr(0, text.find_last_not_of(' ') + 1); };
  for (const Case& c : {Case{"JOH 21:15", 25}, Case{"JOH 21:16", 25}, Case{"JOH 21:17", 5368}}) {
    SCOPED_TRACE(c.reference);
    const auto& runs = tagged_verses()[static_cast<std::size_t>(verse_of(c.reference))].runs;
    std::map<std::string, std::string> numbers;   // the box's English words and their numbers
    for (const char* keys : {"", "{End}"}) {
      const screen::Grid grid = run_program(pick(c.reference) + "G" + keys);
      const std::size_t top = keys[0] == '\0' || runs.size() <= 22 ? 0 : runs.size() - 22;
      for (int row = 2; row <= 23; ++row) {
        const std::size_t r = top + static_cast<std::size_t>(row - 2);
        if (r >= runs.size()) break;
        EXPECT_EQ(row_text(grid, row), expected_row(runs[r])) << row;
        numbers[trimmed(row_text(grid, row).substr(2, 30))] = trimmed(row_text(grid, row).substr(33, 5));
      }
    }
    EXPECT_EQ(numbers["lovest thou"], "G" + std::to_string(c.question));
    EXPECT_EQ(numbers["love"], "G5368");
  }
}

// In the reading view G opens the box of the verse that was picked, however far the view was
// scrolled, and Esc brings back the view as it was.
TEST(StrongsBox, TheReadingViewOpensTheBoxOfThePickedVerse) {
  const std::string scrolled = pick("JOH 21:15") + "{Enter}{PgDn}{Down}";
  const screen::Grid box = run_program(scrolled + "G");
  EXPECT_NE(row_text(box, 1).find(" Greek of JOH 21:15 "), std::string::npos) << row_text(box, 1);
  EXPECT_TRUE(run_program(scrolled + "G{End}{Esc}") == run_program(scrolled));
}

// The number's query stands alone, as typed: after a chain of lines in a range of their own,
// Enter in the box gives the page that G5368 typed gives, over the default range.
TEST(StrongsBox, EnterAfterAChainRunsTheNumberAlone) {
  const auto& runs = tagged_verses()[static_cast<std::size_t>(verse_of("JOH 21:15"))].runs;
  int row = 0;
  while (runs[static_cast<std::size_t>(row)].number != 5368) ++row;
  const screen::Grid typed = run_program("G5368{Enter}");
  const std::string chain = "[JOH 21:15] love{Enter}+ peter{Enter}{Down}";
  EXPECT_TRUE(run_program(chain + "G" + repeated("{Down}", row) + "{Enter}") == typed);
}

// A taller terminal gives the box more rows: all 39 of JOH 8:44 at once, down to the row above
// the last, and no place shown since nothing scrolls.
TEST(StrongsBox, ATallerTerminalShowsMoreRows) {
  const auto& runs = tagged_verses()[static_cast<std::size_t>(verse_of("JOH 8:44"))].runs;
  const screen::GridSize tall{50, 80};
  const screen::Grid grid = run_program(pick("JOH 8:44") + "G{End}", "ram", tall);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(row_text(grid, 2 + static_cast<int>(i)), expected_row(runs[i])) << i;
  }
  EXPECT_EQ(chosen_row(grid, 48), 40);
  EXPECT_EQ(row_text(grid, 41).substr(1, 78), std::string(78, ' '));
  EXPECT_EQ(row_text(grid, 49)[0], static_cast<char>(212));   // the frame's corner
  EXPECT_EQ(row_text(grid, 49).find(" of 39 "), std::string::npos);
  EXPECT_TRUE(grid == run_program(pick("JOH 8:44") + "G{End}", "bios", tall));
}

// A new terminal size while the box is up lays it out again over the picture beneath, drawn
// anew at that size: the screen is the one the box opened at the new size would give, with
// the same run chosen and in view; Esc then leaves the picture of the new size.
TEST(StrongsBox, ANewTerminalSizeLaysTheBoxOutAgain) {
  const std::string joh8 = pick("JOH 8:44") + "G";
  const std::string reading = pick("JOH 8:44") + "{Enter}G";
  struct Case {
    const char* about;
    std::string before;   // up to the resize
    std::string after;    // after it
    screen::GridSize from;
    const char* to;
    screen::GridSize to_size;
  };
  const Case cases[] = {
      {"shrunk, then End", joh8 + "{Down}", "{End}", {60, 120}, "{80x24}", {25, 80}},
      {"shrunk with the last run chosen", joh8 + "{End}", "", {60, 120}, "{80x25}", {25, 80}},
      {"shrunk to a box shorter than the chosen run's place", joh8 + repeated("{Down}", 35), "{Up}",
       {60, 120}, "{80x25}", {25, 80}},
      {"grown from 80 x 24 to 400 x 200", joh8 + repeated("{Down}", 30), "", {24, 80}, "{400x200}", {200, 400}},
      {"grown, then End", joh8, "{End}", {25, 80}, "{100x45}", {45, 100}},
      {"in the reading view, shrunk", reading + "{End}", "", {60, 120}, "{80x24}", {25, 80}},
      {"in the reading view, grown", reading + "{Down}{Down}", "{Up}", {25, 80}, "{120x60}", {60, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.about);
    // The same keys with the box opened at the new size.
    std::string keys = c.before + c.after;
    const screen::Grid opened_there = run_program(keys, "ram", c.to_size);
    const screen::Grid resized = run_program(c.before + c.to + c.after, "ram", c.from);
    ASSERT_EQ(resized.size, c.to_size);
    EXPECT_TRUE(resized == opened_there) << "not the box the new size opens";
    // Its lower frame with the keys stands on the last row of the result area.
    EXPECT_NE(row_text(resized, c.to_size.rows - 1).find(" Up, Down  Enter: its verses  Esc: close "),
              std::string::npos)
        << row_text(resized, c.to_size.rows - 1);
    EXPECT_NE(chosen_row(resized, c.to_size.rows - 2), 0) << "no row chosen in view";
    EXPECT_TRUE(run_program(c.before + c.to + c.after + "{Esc}", "ram", c.from) ==
                run_program(c.before.substr(0, c.before.rfind('G')), "ram", c.to_size))
        << "Esc: not the picture of the new size";
    EXPECT_TRUE(run_program(c.before + c.to + c.after, "bios", c.from) == resized) << "\"bios\" drew another grid";
  }
}

// On a terminal that shows Greek letters each row has the number's Greek word beside its
// transliteration: Jesus' "lovest thou" in JOH 21:15 is ἀγαπάω, Peter's "love" φιλέω; the
// box keys and its frame are as without them, and Esc leaves the screen as it was.
TEST(StrongsBox, GreekLettersWhereTheTerminalShowsThem) {
  for (const char* reference : {"JOH 21:15", "JOH 3:16", "JOH 8:44"}) {
    SCOPED_TRACE(reference);
    const auto& runs = tagged_verses()[static_cast<std::size_t>(verse_of(reference))].runs;
    for (const char* keys : {"", "{End}"}) {
      const screen::Grid grid = run_program(pick(reference) + "G" + keys, "ram", {}, true);
      const screen::Grid latin = run_program(pick(reference) + "G" + keys);
      const std::size_t top = keys[0] == '\0' || runs.size() <= 22 ? 0 : runs.size() - 22;
      for (int row = 2; row <= 23 && top + static_cast<std::size_t>(row - 2) < runs.size(); ++row) {
        const auto& run = runs[top + static_cast<std::size_t>(row - 2)];
        EXPECT_EQ(row_text(grid, row), expected_greek_row(run)) << row;
        expect_greek_letters(grid, row, run);
      }
      EXPECT_EQ(row_text(grid, 1), row_text(latin, 1));
      EXPECT_EQ(row_text(grid, 24), row_text(latin, 24));
    }
  }
  const auto& runs = tagged_verses()[static_cast<std::size_t>(verse_of("JOH 21:15"))].runs;
  std::map<std::string, std::u32string> greek;
  for (const auto& run : runs) greek[run.text] = code_points(greek_lexicon().at(run.number)[1]);
  EXPECT_EQ(greek["lovest thou"], U"ἀγαπάω");
  EXPECT_EQ(greek["love"], U"φιλέω");
  const std::string before = pick("JOH 21:15");
  EXPECT_TRUE(run_program(before + "G{Down}{Esc}", "ram", {}, true) == run_program(before, "ram", {}, true));
}

// Glosses longer than their 21 columns end at a word, with "...": every run of John 21.
TEST(StrongsBox, LongGlossesAreCutAtAWord) {
  int cut = 0;
  for (int verse = verse_of("JOH 21:1"); verse <= verse_of("JOH 21:25"); ++verse) {
    const auto& runs = tagged_verses()[static_cast<std::size_t>(verse)].runs;
    if (runs.empty()) continue;
    const screen::Grid grid = run_program(pick(tagged_verses()[static_cast<std::size_t>(verse)].reference) + "G");
    for (int row = 2; row <= 23 && static_cast<std::size_t>(row - 2) < runs.size(); ++row) {
      const std::string& gloss = greek_lexicon().at(runs[static_cast<std::size_t>(row - 2)].number)[4];
      const std::string shown = row_text(grid, row).substr(57, 21);
      if (gloss.size() <= 21) {
        EXPECT_EQ(shown, padded(gloss, 21));
        continue;
      }
      ++cut;
      const std::size_t dots = shown.find("...");
      ASSERT_NE(dots, std::string::npos) << shown;
      EXPECT_EQ(shown.substr(dots + 3), std::string(21 - dots - 3, ' ')) << shown;
      // What stands before the dots is the gloss's beginning, ended where a word ends.
      const std::string head = shown.substr(0, dots);
      EXPECT_EQ(gloss.compare(0, head.size(), head), 0) << shown << " of " << gloss;
      const char next = gloss[head.size()];
      EXPECT_TRUE(next == ' ' || next == ',' || next == ';') << shown << " of " << gloss;
    }
  }
  EXPECT_GT(cut, 0) << "no gloss of John 21 is longer than its room";
}

// The first verse where number stands.
std::string first_verse_of(int number) {
  for (const auto& verse : tagged_verses()) {
    for (const auto& run : verse.runs)
      if (run.number == number) return verse.reference;
  }
  return "";
}

// Every row of the box of reference, from its top and from its end, on a terminal of the
// size given, is the run's row in the widths given, beside the picture beneath; Esc leaves
// the screen as it was.
void expect_box_rows(const std::string& reference, screen::GridSize size, bool greek_letters, const Widths& w) {
  SCOPED_TRACE(reference);
  const auto& runs = tagged_verses()[static_cast<std::size_t>(verse_of(reference))].runs;
  const auto shown = static_cast<std::size_t>(size.rows - 3);
  const screen::Grid beneath = run_program(pick(reference), "ram", size, greek_letters);
  for (const char* keys : {"", "{End}"}) {
    const screen::Grid grid = run_program(pick(reference) + "G" + keys, "ram", size, greek_letters);
    const std::size_t top = keys[0] == '\0' || runs.size() <= shown ? 0 : runs.size() - shown;
    for (int row = 2; row < size.rows - 1 && top + static_cast<std::size_t>(row - 2) < runs.size(); ++row) {
      const auto& run = runs[top + static_cast<std::size_t>(row - 2)];
      EXPECT_EQ(grid_text(grid, row, 1, static_cast<int>(w.right())), expected_row(run, w)) << row;
      if (w.greek != 0) expect_greek_letters(grid, row, run, w);
      const int after = static_cast<int>(w.right()) + 1;
      EXPECT_EQ(grid_text(grid, row, after, size.columns - after + 1),
                grid_text(beneath, row, after, size.columns - after + 1))
          << "row " << row << ": not the picture beneath right of the box";
    }
  }
  EXPECT_TRUE(run_program(pick(reference) + "G{End}{Esc}", "ram", size, greek_letters) == beneath);
}

// The verses whose fields are the longest: runs of 21 and 35 letters (LUK 19:15, 21:16),
// the longest Greek word and transliteration (G4878 in LUK 10:40), the longest gloss (G1097).
std::vector<std::string> verses_with_long_fields() {
  return {"LUK 19:15", "LUK 21:16", "LUK 10:40", first_verse_of(1097), "JOH 21:15"};
}

// In the 80-column box an English run, a Greek word or a transliteration longer than its
// room is cut at a word and ends with "...", as a gloss is, with Greek letters or without.
TEST(StrongsBox, LongFieldsAreCutAtAWordWithDots) {
  for (const bool greek : {false, true}) {
    SCOPED_TRACE(greek ? "Greek letters" : "no Greek letters");
    for (const std::string& reference : verses_with_long_fields()) {
      expect_box_rows(reference, {25, 80}, greek, greek ? kGreek80 : kLatin80);
    }
  }
  // The fixtures show the cuts: the run of LUK 19:15 that G1281 tags is longer than the 19
  // columns beside Greek letters, that of G2289 in LUK 21:16 longer than 30, and G4878's
  // Greek word longer than 14 letters.
  auto run_of = [](const char* reference, int number) {
    for (const auto& run : tagged_verses()[static_cast<std::size_t>(verse_of(reference))].runs)
      if (run.number == number) return run;
    ADD_FAILURE() << reference << " has no G" << number;
    return test_support::TaggedRun{};
  };
  EXPECT_GT(run_of("LUK 19:15", 1281).text.size(), kGreek80.words);
  EXPECT_GT(run_of("LUK 21:16", 2289).text.size(), kLatin80.words);
  EXPECT_GT(code_points(greek_lexicon().at(4878)[1]).size(), kGreek80.greek);
  // The rule itself, on the runs of every verse of LUK 19 beside Greek letters: what stands
  // before the dots is the run's beginning, ended where a word ends.
  int cut = 0;
  for (int verse = verse_of("LUK 19:1"); verse <= verse_of("LUK 19:48"); ++verse) {
    const auto& runs = tagged_verses()[static_cast<std::size_t>(verse)].runs;
    if (runs.empty()) continue;
    const screen::Grid grid =
        run_program(pick(tagged_verses()[static_cast<std::size_t>(verse)].reference) + "G", "ram", {}, true);
    for (int row = 2; row <= 23 && static_cast<std::size_t>(row - 2) < runs.size(); ++row) {
      const std::string& text = runs[static_cast<std::size_t>(row - 2)].text;
      const std::string shown = row_text(grid, row).substr(2, 19);
      if (text.size() <= 19) {
        EXPECT_EQ(shown, padded(text, 19));
        continue;
      }
      ++cut;
      const std::size_t dots = shown.find("...");
      ASSERT_NE(dots, std::string::npos) << shown;
      EXPECT_EQ(shown.substr(dots + 3), std::string(19 - dots - 3, ' ')) << shown;
      const std::string head = shown.substr(0, dots);
      EXPECT_EQ(text.compare(0, head.size(), head), 0) << shown << " of " << text;
      const char next = text[head.size()];
      EXPECT_TRUE(next == ' ' || next == ',' || next == ';') << shown << " of " << text;
    }
  }
  EXPECT_GT(cut, 0) << "no run of LUK 19 is longer than its room";
}

// A wider terminal gives the box more columns, the fields growing to their longest: at 120
// columns the English runs have 30 and the Greek fields are whole, and from 133 columns (151
// with Greek letters) nothing is cut; the box grows no further.
TEST(StrongsBox, AWiderTerminalWidensTheBox) {
  struct Case {
    screen::GridSize size;
    bool greek;
    Widths widths;
  };
  const Case cases[] = {
      {{25, 100}, false, {30, 0, 17, 41}},  {{25, 100}, true, {30, 17, 17, 23}},
      {{25, 120}, false, kLatin120},        {{25, 120}, true, kGreek120},
      {{30, 133}, false, kLatinWhole},      {{25, 150}, true, {34, 17, 17, 69}},
      {{25, 151}, true, kGreekWhole},       {{40, 200}, false, kLatinWhole},
      {{40, 200}, true, kGreekWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.columns) + (c.greek ? " columns, Greek letters" : " columns"));
    EXPECT_LE(c.widths.right(), static_cast<std::size_t>(c.size.columns));
    for (const std::string& reference : verses_with_long_fields()) expect_box_rows(reference, c.size, c.greek, c.widths);
  }
  // Where every field is whole no row of these verses has dots.
  for (const std::string& reference : verses_with_long_fields()) {
    const screen::Grid grid = run_program(pick(reference) + "G", "ram", {40, 200}, true);
    for (int row = 2; row < 39; ++row) {
      EXPECT_EQ(grid_text(grid, row, 1, 200).find("..."), std::string::npos) << reference << " row " << row;
    }
  }
}

// A new size while the box is up with Greek letters: the box of the new width, with the
// same run chosen and in view, as the box opened at that size gives it.
TEST(StrongsBox, ANewWidthLaysTheGreekBoxOutAgain) {
  struct Case {
    std::string before, to, after;
    screen::GridSize from, to_size;
  };
  const std::string joh8 = pick("JOH 8:44") + "G";
  const Case cases[] = {
      {joh8 + repeated("{Down}", 30), "{151x24}", "", {25, 80}, {25, 151}},
      {joh8 + "{End}", "{80x24}", "{Up}", {40, 151}, {25, 80}},
      {joh8 + repeated("{Down}", 12), "{120x25}", "{Down}", {60, 200}, {25, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + c.to + c.after);
    const screen::Grid resized = run_program(c.before + c.to + c.after, "ram", c.from, true);
    ASSERT_EQ(resized.size, c.to_size);
    EXPECT_TRUE(resized == run_program(c.before + c.after, "ram", c.to_size, true)) << "not the box the new size opens";
    EXPECT_NE(chosen_row(resized, c.to_size.rows - 2), 0) << "no row chosen in view";
    EXPECT_TRUE(run_program(c.before + c.to + c.after + "{Esc}", "ram", c.from, true) ==
                run_program(c.before.substr(0, c.before.rfind('G')), "ram", c.to_size, true))
        << "Esc: not the picture of the new size";
  }
}

}  // namespace
