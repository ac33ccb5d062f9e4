// Our stand-in for the PC text output service and video services: a text position,
// a current colour pair and a cursor over the one grid, video_buffer.
#pragma once

#include <cstdint>

#include "screen/platform.h"

namespace screen {

extern Grid video_buffer;   // "ram" mode writes here directly; "bios" mode goes through below

// The grid's present shape: 25 x 80 at start, and the terminal's size once adopted (a row
// more below 25 rows), within 13 x 40 .. kMaxRows x kMaxColumns.
inline GridSize grid_size() { return video_buffer.size; }
// Takes the backend's terminal size as the grid's shape; true when it changed. The grid's
// Cells are then laid out anew and must be drawn again.
bool adopt_terminal_size();
// Sets the grid's shape, kept within the bounds above.
void set_grid_size(GridSize size);
// A picture laid out for 80 x 24 (a menu, a dialog, a message box, the help) that a smaller
// window cannot hold where it stands is drawn moved by these rows and columns (place_picture
// in screen.h sets them); every position the screen operations take is moved so, and what
// still falls outside the window is cut. Zero whenever no such picture is up, and always
// at 80 x 24 and larger.
struct PictureShift {
  int rows = 0;
  int columns = 0;
};
extern PictureShift picture_shift;

// The element of video_buffer that holds (row, column), or -1 when it lies outside the grid:
// what a narrow window cannot show is cut off, never run on into the next row.
inline int cell_index(int row, int column) {
  row += picture_shift.rows;
  column += picture_shift.columns;
  const GridSize size = video_buffer.size;
  if (row < 1 || row > size.rows || column < 1 || column > size.columns) return -1;
  return (row - 1) * size.columns + (column - 1);
}

// background * 16 + foreground, kept to 8 bits. Worked out unsigned, so that colours from
// a damaged TORVEL.CFG wrap instead of overflowing.
inline constexpr std::uint8_t make_attribute(int foreground, std::int32_t background) {
  return static_cast<std::uint8_t>((static_cast<std::uint32_t>(background) << 4) +
                                   static_cast<std::uint32_t>(foreground));
}

void set_text_position(int row, int column);
int text_row();
int text_column();
void output_text(const char* text);       // current colours, advancing the position
void set_text_color(int color);
int get_text_color();
void set_background_color(std::int32_t color);
std::int32_t get_background_color();
void clear_screen();                       // spaces in the current colours
int get_video_mode();
void get_cursor_shape(std::uint8_t& start_line, std::uint8_t& end_line);
void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line);  // bit 5 of start hides
Cell read_cell_at_cursor();
void write_cell_at_cursor(std::uint8_t character, std::uint8_t attribute);
void beep();

bool cursor_shown();       // false while bit 5 of the cursor's start line is set
// Hands the grid and cursor to the backend; the key waits do this before they block.
void show_screen();
// Back to the state at program start: blank 25 x 80 grid, position 1,1, colours 7 on 0,
// underline cursor. For tests, which share the one screen.
void reset_text_service();

}  // namespace screen
