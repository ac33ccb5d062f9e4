// The text screen layer: colours, save and restore of areas, frames, message box.
// Each operation follows screen::settings.use_bios: 0 writes video_buffer directly,
// anything else goes through the text service.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "screen/text_service.h"

namespace screen {

extern std::uint8_t color_display;   // 1 colour, 0 monochrome

inline constexpr int kDialogSaveCells = 450;
inline constexpr int kMessageSaveCells = 110;
extern std::array<std::uint8_t, kDialogSaveCells * 2> dialog_save_buffer;
extern std::array<std::uint8_t, kMessageSaveCells * 2> message_save_buffer;

void detect_display();
void save_cursor_shape();
void restore_cursor_shape();
void set_cursor_visible(bool visible);

void write_text(const char* text, int row, int column, int foreground, std::int32_t background);
void write_attr_text(int row, int column, const char* text, std::uint8_t attribute);
// Writes UTF-8 text as write_text does, at most width characters of it: ASCII as it is,
// every other character through the grid's side table (an invalid byte, or a character past
// the side table's, as "?"). Only for a backend that shows such characters. Returns the
// Cells written.
int write_wide_text(const char* text, int row, int column, int width, int foreground, std::int32_t background);
// Half-open rectangles: rows first_row..end_row-1, columns first_column..end_column-1.
// A rectangle larger than the buffer is not saved or restored.
void save_area(int first_row, int end_row, int first_column, int end_column,
               std::span<std::uint8_t> buffer);
void restore_area(int first_row, int end_row, int first_column, int end_column,
                  std::span<const std::uint8_t> buffer);
void draw_box(int top, int left, int bottom, int right);

// A picture laid out for 80 x 24 whose frame is rows top..bottom, columns left..right: in a
// window that cannot hold it where it stands it is moved in from the far edge, and when it
// is wider than the window, so that columns focus_left..focus_right (its field) stay in
// view; what still falls outside is cut. Sets picture_shift for what is drawn until
// end_picture, which is given the shift this returns (a message over a dialog has its own).
PictureShift place_picture(int top, int left, int bottom, int right, int focus_left = 0, int focus_right = 0);
void end_picture(PictureShift before);
// The message box: the text in a frame, a beep, a key; the text holds kMessageTextRoom
// characters, and what is longer is cut at the frame.
inline constexpr int kMessageTextRoom = 23;
void show_message(const char* text);

}  // namespace screen
