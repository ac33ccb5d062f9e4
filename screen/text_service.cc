#include "screen/text_service.h"

#include "screen/italics.h"

namespace screen {

namespace {
constexpr Cell kBlankCell = 0x0720;   // a space in light grey on black
}  // namespace

// Constant-initialised, so that a run that never draws (the command line) never touches the
// room past the 80 x 25 that it fills here.
Grid video_buffer{};
PictureShift picture_shift{};
namespace {
[[maybe_unused]] const bool blank_at_start = (video_buffer.fill(kBlankCell), true);
}  // namespace

namespace {

struct TextService {
  int row = 1;
  int column = 1;
  int text_color = 7;
  std::int32_t background_color = 0;
  std::uint8_t cursor_start = 6;   // the usual underline cursor of a colour card
  std::uint8_t cursor_end = 7;
};

TextService service;

std::uint8_t current_attribute() {
  return make_attribute(service.text_color, service.background_color);
}

int clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

void set_grid_size(GridSize size) {
  // A terminal that tells no size is taken for the PC's.
  if (size.rows <= 0 || size.columns <= 0) size = GridSize{};
  // No screen writes the grid's last row; a window of fewer rows than the PC's shows all
  // the rest.
  const int rows = size.rows < kRows ? size.rows + 1 : size.rows;
  video_buffer.size.rows = clamp(rows, kLeastRows + 1, kMaxRows);
  video_buffer.size.columns = clamp(size.columns, kLeastColumns, kMaxColumns);
}

// Compared after the clamp, so a terminal that shrinks from 25 x 80 to 20 x 60 counts as
// unchanged.
bool adopt_terminal_size() {
  const GridSize before = video_buffer.size;
  set_grid_size(backend().terminal_size());
  return !(video_buffer.size == before);
}

void set_text_position(int row, int column) {
  service.row = row;
  service.column = column;
}

int text_row() { return service.row; }
int text_column() { return service.column; }

// The column grows past the edge while the row stays: on 80 columns the 81st character from 1,1
// gets column 81, which cell_index maps to row 2, column 1. Characters outside the grid are
// dropped but still advance the column.
void output_text(const char* text) {
  const Cell attribute = static_cast<Cell>(current_attribute() << 8);
  for (const char* p = text; *p != '\0'; ++p) {
    const int index = cell_index(service.row, service.column);
    // Without the cast a char above 127 could be negative, and its sign bits would overwrite the
    // attribute.
    if (index >= 0) video_buffer[index] = attribute | static_cast<unsigned char>(*p);
    ++service.column;
  }
}

void set_text_color(int color) { service.text_color = color; }
int get_text_color() { return service.text_color; }
void set_background_color(std::int32_t color) { service.background_color = color; }
std::int32_t get_background_color() { return service.background_color; }

void clear_screen() {
  const Cell blank = static_cast<Cell>((current_attribute() << 8) | ' ');
  video_buffer.fill(blank);
  clear_italics();
  set_text_position(1, 1);
}

int get_video_mode() { return backend().video_mode(); }

void get_cursor_shape(std::uint8_t& start_line, std::uint8_t& end_line) {
  start_line = service.cursor_start;
  end_line = service.cursor_end;
}

void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) {
  service.cursor_start = start_line;
  service.cursor_end = end_line;
}

bool cursor_shown() { return (service.cursor_start & 0x20) == 0; }

Cell read_cell_at_cursor() {
  const int index = cell_index(service.row, service.column);
  return index >= 0 ? video_buffer[index] : kBlankCell;
}

void write_cell_at_cursor(std::uint8_t character, std::uint8_t attribute) {
  const int index = cell_index(service.row, service.column);
  if (index >= 0) video_buffer[index] = static_cast<Cell>(attribute << 8 | character);
}

void beep() { backend().bell(); }

void show_screen() {
  backend().present(video_buffer, clamp(service.row + picture_shift.rows, 1, video_buffer.size.rows),
                    clamp(service.column + picture_shift.columns, 1, video_buffer.size.columns), cursor_shown());
}

void reset_text_service() {
  service = TextService{};
  picture_shift = PictureShift{};
  video_buffer.size = GridSize{};
  video_buffer.fill(kBlankCell);
}

}  // namespace screen
