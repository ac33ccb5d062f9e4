#include "display/picking.h"

#include <array>

#include "display/output_file.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "shell/settings.h"
#include "store/decoder.h"
#include "store/reference.h"

namespace display {

namespace {

constexpr int kFirstRow = 3;
constexpr int kLastRow = 24;
constexpr int kTextColumn = 13;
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

// One text character as the result views write it: a Cell in "ram" mode, a cursor
// positioning and a Cell at the cursor in "bios" mode.
void draw_character(int row, int column, char character, std::uint8_t attribute) {
  const auto byte = static_cast<std::uint8_t>(character);
  if (shell::settings.use_bios == 0) {
    screen::video_buffer[(row - 1) * screen::kColumns + (column - 1)] =
        static_cast<screen::Cell>(attribute << 8 | byte);
  } else {
    screen::set_text_position(row, column);
    screen::write_cell_at_cursor(byte, attribute);
  }
}

void draw_reference(int verse, int row) {
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  const shell::Settings& s = shell::settings;
  if (s.use_bios == 0) {
    screen::write_attr_text(row, 1, reference.data(), shell::attribute_of(s.reference_color));
  } else {
    screen::set_text_color(s.reference_color);
    screen::set_text_position(row, 1);
    screen::output_text(reference.data());
    screen::set_text_color(s.text_color);
  }
}

// Lays verse out from row as the Full text view does and moves row past it.
// False when the bottom of the result area was reached.
bool draw_verse_at(int verse, int& row) {
  const int length = store::decode_verse(verse);
  char* text = store::verse_text.data();
  break_full_text_lines(text, length);
  draw_reference(verse, row);
  const std::uint8_t text_attribute = shell::text_attribute();
  const std::uint8_t word_attribute = shell::attribute_of(shell::settings.word_color);
  std::uint8_t attribute = text_attribute;
  int column = kTextColumn;
  for (const char* c = text; *c != 0; ++c) {
    if (*c == '<') {
      attribute = word_attribute;
    } else if (*c == '>') {
      attribute = text_attribute;
    } else if (*c == '\n') {
      if (++row > kLastRow) return false;
      column = kTextColumn;
    } else {
      draw_character(row, column++, *c, attribute);
    }
  }
  return ++row <= kLastRow;
}

}  // namespace

void draw_reading_view(int start) {
  screen::clear_screen();
  int row = kFirstRow;
  for (int verse = start; verse >= 1 && verse <= store::kVerseCount; ++verse) {
    if (!draw_verse_at(verse, row)) return;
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
