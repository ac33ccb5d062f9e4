// Stepping over the verses on the page, and the reading view around one of them.
#pragma once

#include <array>
#include <cstdint>

#include "store/tables/tables.h"

namespace display {

// How a screen of the reading view ends: the first verse it does not show whole
// (kVerseCount + 1 when it shows the last verse whole) and the last verse it shows at all.
struct ReadingScreenEnd {
  int first_not_whole = 0;
  int last_shown = 0;
};

// Until Esc, or Up on the first entry: 0. G opens the box of the verse's Greek, here and in
// the reading view; Enter on a row of it ends both with that row's Strong's number, whose
// query the caller runs.
int pick_verse();
// Until Esc or Enter, then the result page again: 0; or a number chosen in the box of the
// verse's Greek, without drawing the page again.
int show_reading_view(int verse);
// Clears the screen and draws consecutive verses from start, as Full text lays them out.
ReadingScreenEnd draw_reading_view(int start);

// Where the reading view stands. The tops that PgDn left are kept so that PgUp goes back to
// exactly those screens; every PgDn moves on at least one verse, so they always fit.
struct ReadingPlace {
  int opening = 0;   // the top verse as the view opened
  int top = 0;       // the top verse on screen
  int pages_down = 0;
  std::array<std::uint16_t, store::kVerseCount> left_by_page_down{};
  // The end of the screen from laid_out_top on laid_out_rows rows, as last drawn or laid
  // out, so that a step does not lay out again the screen just drawn.
  int laid_out_top = 0;
  int laid_out_rows = 0;
  ReadingScreenEnd laid_out{};
};

// The place of the reading view around verse as it opens: three verses before it on top.
void open_reading_place(ReadingPlace& place, int verse);
// Moves place for a scroll key (the scan code of Down, Up, PgDn, PgUp, Home or End) on a
// result area of rows rows. False when the key is none of these or the view stays as it is.
bool scroll_reading_view(ReadingPlace& place, int scan_code, int rows);
// Notes how the screen from place.top on rows rows ends, as draw_reading_view found it.
void remember_screen_end(ReadingPlace& place, ReadingScreenEnd end, int rows);

}  // namespace display
