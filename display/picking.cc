#include "display/picking.h"

#include "display/output_file.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "store/tables/tables.h"

namespace display {

namespace {

constexpr int kFirstRow = 3;
constexpr int kVersesBefore = 3;

screen::KeyCode wait_for_key() {
  while (screen::key_ready() == 0) {
  }
  return screen::read_key();
}

void show_prompt(const char* prompt) {
  screen::set_text_position(1, 1);
  screen::output_text(prompt);
}

}  // namespace

void draw_reading_view(int start) {
  screen::clear_screen();
  int row = kFirstRow;
  for (int verse = start; verse >= 1 && verse <= store::kVerseCount; ++verse) {
    if (!draw_full_text_verse(verse, row)) return;
  }
}

void show_reading_view(int verse) {
  int start = verse - kVersesBefore;
  if (start < 1) start = 1;
  draw_reading_view(start);
  show_prompt("Hit <ESC> or Enter to exit");
  for (;;) {
    const int character = screen::key_character(wait_for_key());
    if (character == 27 || character == 13) break;
  }
  screen::clear_screen();
  draw_status_line();
  draw_current_view(true);
}

void pick_verse() {
  if (row_map.count <= 0) return;
  int entry = 1;
  for (;;) {
    show_prompt("Hit <ESC> to exit");
    screen::set_text_position(row_map.row[entry], row_map.column[entry]);
    const screen::KeyCode key = wait_for_key();
    const int character = screen::key_character(key);
    const int scan_code = screen::key_scan_code(key);
    if (character == 0 && scan_code == screen::kScanUp) {
      if (--entry == 0) return;
    } else if ((character == 0 && scan_code == screen::kScanDown) || character == ' ') {
      if (++entry > row_map.count) entry = 1;
    } else if (character == 13 || character == 'C' || character == 'c') {
      show_reading_view(row_map.verse[entry]);
    } else if (character == 'O' || character == 'o') {
      write_verse_to_file(row_map.verse[entry]);
      flush_output_file();
    } else if (character == 27) {
      return;
    }
  }
}

}  // namespace display
