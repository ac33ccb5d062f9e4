#include "display/picking.h"

#include "display/output_file.h"
#include "display/page_geometry.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "store/tables/tables.h"

namespace display {

namespace {

constexpr int kVersesBefore = 3;

constexpr const char* kPickingPrompt = "Hit <ESC> to exit";
constexpr const char* kReadingPrompt = "Hit <ESC> or Enter to exit";

// Where picking and the reading view stand, for a redraw on a new terminal size in the
// middle of a key wait.
int picked_entry = 1;
int reading_start = 1;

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

// The entry of verse on the page; a page drawn smaller may end before it, and then its
// last entry is the nearest.
int entry_of(int verse) {
  for (int i = 1; i <= row_map.count; ++i) {
    if (row_map.verse[i] == verse) return i;
  }
  return row_map.count;
}

// The page again from its first verse at the new size, the cursor on the same verse.
void repick_for_new_size() {
  if (!screen::adopt_terminal_size()) return;
  const int verse = row_map.verse[picked_entry];
  redraw_screen();
  picked_entry = entry_of(verse);
  place_picking_cursor();
}

void reread_for_new_size() {
  if (!screen::adopt_terminal_size()) return;
  draw_reading_view(reading_start);
  show_prompt(kReadingPrompt);
}

}  // namespace

void draw_reading_view(int start) {
  screen::clear_screen();
  int row = kFirstResultRow;
  for (int verse = start; verse >= 1 && verse <= store::kVerseCount; ++verse) {
    if (!draw_full_text_verse(verse, row)) return;
  }
}

void show_reading_view(int verse) {
  const screen::GridSize page_size = screen::grid_size();
  reading_start = verse - kVersesBefore;
  if (reading_start < 1) reading_start = 1;
  draw_reading_view(reading_start);
  show_prompt(kReadingPrompt);
  for (;;) {
    const int character = screen::key_character(wait_for_key(reread_for_new_size));
    if (character == 27 || character == 13) break;
  }
  // The RowMap holds the page of the size it was drawn at; on another size it is made anew.
  if (!(screen::grid_size() == page_size)) {
    redraw_screen();
    return;
  }
  screen::clear_screen();
  draw_status_line();
  draw_current_view(true);
}

void pick_verse() {
  if (row_map.count <= 0) return;
  picked_entry = 1;
  for (;;) {
    place_picking_cursor();
    const screen::KeyCode key = wait_for_key(repick_for_new_size);
    const int character = screen::key_character(key);
    const int scan_code = screen::key_scan_code(key);
    if (character == 0 && scan_code == screen::kScanUp) {
      if (--picked_entry == 0) return;
    } else if ((character == 0 && scan_code == screen::kScanDown) || character == ' ') {
      if (++picked_entry > row_map.count) picked_entry = 1;
    } else if (character == 13 || character == 'C' || character == 'c') {
      const int verse = row_map.verse[picked_entry];
      show_reading_view(verse);
      picked_entry = entry_of(verse);
    } else if (character == 'O' || character == 'o') {
      write_verse_to_file(row_map.verse[picked_entry]);
      flush_output_file();
    } else if (character == 27) {
      return;
    }
  }
}

}  // namespace display
