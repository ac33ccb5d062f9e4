// Drawing the grid on an ncursesw screen: code page 437 glyphs, DOS colours, changed cells only.
// Used by the terminal backend while its screen is the current one.
#pragma once

#include <cstddef>

#include "screen/platform.h"

namespace screen {

// Picks the colour scheme the terminal allows; returns the video mode it amounts to
// (3 colour, 7 when the terminal has no colours).
// In a UTF-8 locale the grid is drawn by screen/terminal_painter, which writes to output_fd.
int paint_start(bool utf8_locale, int output_fd);
// How a DOS colour shows, as 0xRRGGBB (the VGA colour, or the palette entry standing for it);
// -1 on a terminal without colours.
int paint_colour_rgb(int dos_colour);
// Shows the grid and cursor, sending only Cells that changed since the last call, one refresh.
// What does not fit on the terminal is left out.
// The painter of our own sends extra (the cursor colour) in the picture's write.
void paint_grid(const Grid& cells, int row, int column, bool cursor_visible, const char* extra = nullptr,
                std::size_t extra_length = 0);
// The terminal is too small for the grid: one line telling the size it needs.
void paint_size_notice(int lines, int columns);
// The terminal's picture is lost (resize, return from suspension): the next paint sends all.
void paint_forget();
// True where a picture reaches the terminal in one write already (the painter of our own),
// without the in-memory file of screen/terminal_frame.
bool paint_in_one_write();
// Before ncurses ends or suspends its screen: the terminal as ncurses believes it is.
void paint_hand_back();

}  // namespace screen
