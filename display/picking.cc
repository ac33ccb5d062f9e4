#include "display/picking.h"

#include <algorithm>

#include "display/output_file.h"
#include "display/page_geometry.h"
#include "display/strongs_box.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "store/reference.h"

namespace display {

namespace {

constexpr int kVersesBefore = 3;
constexpr int kPastLastVerse = store::kVerseCount + 1;

constexpr const char* kPickingPrompt = "Hit <ESC> to exit";
constexpr const char* kReadingPrompt = "Hit <ESC> or Enter to exit";

// Where picking and the reading view stand, also for a redraw on a new terminal size in
// the middle of a key wait.
int picked_entry = 1;
ReadingPlace reading_place{};

// Waits for a key; a new terminal size on the way is drawn by on_resize.
screen::KeyCode wait_for_key(screen::ResizeHandler on_resize) {
  screen::set_resize_handler(on_resize);
  while (screen::key_ready() == 0) {
  }
  screen::set_resize_handler(nullptr);
  return screen::read_key();
}

void show_prompt(const char* prompt) {
  screen::set_text_position(1, 1);
  screen::output_text(prompt);
}

void place_picking_cursor() {
  show_prompt(kPickingPrompt);
  screen::set_text_position(row_map.row[picked_entry], row_map.column[picked_entry]);
}

// The entry of verse on the page; the last entry should the page not show it.
int entry_of(int verse) {
  for (int i = 1; i <= row_map.count; ++i) {
    if (row_map.verse[i] == verse) return i;
  }
  return row_map.count;
}

bool is_on_page(int verse) {
  for (int i = 1; i <= row_map.count; ++i) {
    if (row_map.verse[i] == verse) return true;
  }
  return false;
}

// The page again at the present size, showing verse: from its first verse when that page
// still shows it, else the first page after it that does, as PgDn would come to it, so
// that what the user picked stays picked.
void redraw_page_showing(int verse) {
  redraw_screen();
  while (page_start != 0 && !is_on_page(verse)) {
    if (next_page_start <= page_start) {
      // No page on holds it (a verse taller than the page, say): the page begins with it.
      page_from(verse);
      redraw_screen();
      return;
    }
    page_to_next();
    redraw_screen();
  }
}

// The page at the present size, the cursor on the same verse.
void draw_picking_page() {
  const int verse = row_map.verse[picked_entry];
  redraw_page_showing(verse);
  picked_entry = entry_of(verse);
  place_picking_cursor();
}

void repick_for_new_size() {
  if (screen::adopt_terminal_size()) draw_picking_page();
}

void draw_reading_screen(ReadingPlace& place) {
  remember_screen_end(place, draw_reading_view(place.top), page_geometry().rows);
  show_prompt(kReadingPrompt);
}

// The same top verse at the present size; the screen ends where that size lets it.
void draw_reading_place() { draw_reading_screen(reading_place); }

void reread_for_new_size() {
  if (screen::adopt_terminal_size()) draw_reading_place();
}

// How a screen from top ends; draw_reading_view walks the verses in the same way.
ReadingScreenEnd lay_out_screen(int top, int rows) {
  ReadingScreenEnd end{kPastLastVerse, top};
  int rows_left = rows;
  int verse = top;
  for (; verse <= store::kVerseCount && rows_left > 0; ++verse) {
    const int verse_rows = reading_verse_rows(verse);
    end.last_shown = verse;
    if (verse_rows > rows_left) {
      end.first_not_whole = verse;
      return end;
    }
    rows_left -= verse_rows;
  }
  end.first_not_whole = verse;
  return end;
}

ReadingScreenEnd screen_end(ReadingPlace& place, int rows) {
  if (place.laid_out_top != place.top || place.laid_out_rows != rows) {
    remember_screen_end(place, lay_out_screen(place.top, rows), rows);
  }
  return place.laid_out;
}

// The earliest top from which a screen shows the verses top..last whole; last itself when
// it alone is taller than the screen.
int top_of_screen_ending_with(int last, int rows) {
  int top = last;
  int rows_left = rows;
  for (int verse = last; verse >= 1; --verse) {
    const int verse_rows = reading_verse_rows(verse);
    if (verse_rows > rows_left) break;
    rows_left -= verse_rows;
    top = verse;
  }
  return top;
}

int last_verse_of_book_of(int verse) {
  const int book = store::reference_table[static_cast<std::size_t>(verse)].book;
  return store::find_reference({static_cast<std::uint8_t>(book), 255, 255});
}

// A move that is not a screen on from PgDn: PgUp after it goes a screen's worth back.
bool move_top(ReadingPlace& place, int top) {
  place.pages_down = 0;
  if (top == place.top) return false;
  place.top = top;
  return true;
}

bool page_down(ReadingPlace& place, int rows) {
  const int next = screen_end(place, rows).first_not_whole;
  if (next > store::kVerseCount) return false;
  // A verse taller than the screen is the one cut off on its own screen; the next screen
  // begins after it, so that PgDn always reads on. At the end of the text it stops where
  // End does, on the screen that ends with the last verse, rather than on a part-empty one.
  const int top = std::min(std::max(next, place.top + 1),
                           top_of_screen_ending_with(store::kVerseCount, rows));
  if (top <= place.top) return false;
  if (place.pages_down < static_cast<int>(place.left_by_page_down.size())) {
    place.left_by_page_down[static_cast<std::size_t>(place.pages_down++)] =
        static_cast<std::uint16_t>(place.top);
  }
  place.top = top;
  return true;
}

bool page_up(ReadingPlace& place, int rows) {
  if (place.pages_down > 0) {
    place.top = place.left_by_page_down[static_cast<std::size_t>(--place.pages_down)];
    return true;
  }
  if (place.top <= 1) return false;
  return move_top(place, top_of_screen_ending_with(place.top - 1, rows));
}

}  // namespace

void open_reading_place(ReadingPlace& place, int verse) {
  place.opening = std::clamp(verse - kVersesBefore, 1, static_cast<int>(store::kVerseCount));
  place.top = place.opening;
  place.pages_down = 0;
  place.laid_out_rows = 0;   // laid out under the marks of an earlier query, perhaps
}

bool scroll_reading_view(ReadingPlace& place, int scan_code, int rows) {
  if (rows < 1) return false;
  switch (scan_code) {
    case screen::kScanDown:
      if (screen_end(place, rows).first_not_whole > store::kVerseCount) return false;
      return move_top(place, place.top + 1);
    case screen::kScanUp:
      return move_top(place, std::max(place.top - 1, 1));
    case screen::kScanPageDown:
      return page_down(place, rows);
    case screen::kScanPageUp:
      return page_up(place, rows);
    case screen::kScanHome:
      return move_top(place, place.opening);
    case screen::kScanEnd: {
      const int last = last_verse_of_book_of(screen_end(place, rows).last_shown);
      return move_top(place, top_of_screen_ending_with(last, rows));
    }
    default:
      return false;
  }
}

void remember_screen_end(ReadingPlace& place, ReadingScreenEnd end, int rows) {
  place.laid_out_top = place.top;
  place.laid_out_rows = rows;
  place.laid_out = end;
}

ReadingScreenEnd draw_reading_view(int start) {
  screen::clear_screen();
  draw_reading_names();
  ReadingScreenEnd end{kPastLastVerse, start};
  if (start < 1) return end;
  const int last_row = page_geometry().last_row;
  int row = kFirstResultRow;
  int verse = start;
  for (; verse <= store::kVerseCount && row <= last_row; ++verse) {
    const int verse_rows = draw_reading_verse_rows(verse, row);
    end.last_shown = verse;
    if (row + verse_rows - 1 > last_row) {
      end.first_not_whole = verse;
      return end;
    }
    row += verse_rows;
  }
  end.first_not_whole = verse;
  return end;
}

bool is_greek_key(int character) { return character == 'G' || character == 'g'; }

int show_reading_view(int verse) {
  const screen::GridSize page_size = screen::grid_size();
  open_reading_place(reading_place, verse);
  draw_reading_screen(reading_place);
  int number = 0;
  for (;;) {
    const screen::KeyCode key = wait_for_key(reread_for_new_size);
    const int character = screen::key_character(key);
    if (character == screen::kCharEscape || character == screen::kCharEnter) break;
    if (is_greek_key(character)) {
      // The number's query replaces the page, so the view ends without drawing it again.
      number = show_strongs_box(verse, draw_reading_place);
      if (number > 0) return number;
      show_prompt(kReadingPrompt);
      continue;
    }
    if (character == 0 && screen::key_scan_code(key) == screen::kScanAltJ) {
      if (toggle_red_letters()) draw_reading_screen(reading_place);
      continue;
    }
    if (character == 0 &&
        scroll_reading_view(reading_place, screen::key_scan_code(key), page_geometry().rows)) {
      draw_reading_screen(reading_place);
    }
  }
  // The RowMap holds the page of the size it was drawn at; on another size it is made anew.
  if (!(screen::grid_size() == page_size)) {
    redraw_page_showing(verse);
    return 0;
  }
  screen::clear_screen();
  draw_status_line();
  draw_current_view(true);
  return 0;
}

int pick_verse() {
  if (row_map.count <= 0) return 0;
  picked_entry = 1;
  for (;;) {
    place_picking_cursor();
    const screen::KeyCode key = wait_for_key(repick_for_new_size);
    const int character = screen::key_character(key);
    const int scan_code = screen::key_scan_code(key);
    if (character == 0 && scan_code == screen::kScanUp) {
      if (--picked_entry == 0) return 0;
    } else if ((character == 0 && scan_code == screen::kScanDown) || character == ' ') {
      if (++picked_entry > row_map.count) picked_entry = 1;
    } else if (character == screen::kCharEnter || character == 'C' || character == 'c') {
      const int verse = row_map.verse[picked_entry];
      const int number = show_reading_view(verse);
      if (number > 0) return number;
      picked_entry = entry_of(verse);
    } else if (is_greek_key(character)) {
      const int number = show_strongs_box(row_map.verse[picked_entry], draw_picking_page);
      if (number > 0) return number;
    } else if (character == 'O' || character == 'o') {
      write_verse_to_file(row_map.verse[picked_entry]);
      flush_output_file();
    } else if (character == 0 && scan_code == screen::kScanAltJ) {
      if (toggle_red_letters()) draw_picking_page();
    } else if (character == screen::kCharEscape) {
      return 0;
    }
  }
}

}  // namespace display
