// The box of a verse's Greek (G in picking and in the reading view), driven through the
// whole screen program by keys: golden screens of the box, its rows checked against
// data/kjv-strongs.txt and data/strongs-greek.txt, Enter running the number's query, Esc
// leaving the screen as it was.
#include <gtest/gtest.h>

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
using test_support::greek_lexicon;
using test_support::repeated;
using test_support::row_text;
using test_support::script_keys;
using test_support::tagged_verses;
using test_support::verse_of;

// Runs the screen program on script, then Esc three times (the box, the reading view or
// picking, the query line) and Alt-E, in "ram" or "bios" output, on a terminal of the size
// given (25 x 80 unless set), {120x60} in the script being the terminal taking that size;
// returns the screen as it was when the key after the script was awaited.
screen::Grid run_program(const std::string& script, const char* mode = "ram", screen::GridSize terminal = {}) {
  test_support::ScratchDir scratch;
  test_support::write_coloured_config();
  test_support::start_fresh();
  store::clear_phrases();
  store::clear_strongs_marks();

  screen::HeadlessBackend backend;
  backend.set_terminal_size(terminal);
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

// The box's row for one run, as the data files give it: the words (30 columns), the
// number (6), the transliteration (17) and the gloss, between the frame's sides.
std::string expected_row(const test_support::TaggedRun& run) {
  auto cell = [](const std::string& text, std::size_t width) {
    std::string cut = text.substr(0, width);
    return cut + std::string(width - cut.size(), ' ');
  };
  const auto& entry = greek_lexicon().at(run.number);
  return "\xb3 " + cell(run.text, 30) + " " + cell("G" + std::to_string(run.number), 5) + " " +
         cell(entry[2], 17) + " " + cell(entry[4], 21) + " \xb3";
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

}  // namespace
