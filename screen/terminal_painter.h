// The grid's own painter for a terminal in a UTF-8 locale: each picture is composed in a
// buffer of ours from the Cells that changed since the last one and reaches the terminal
// in one write. The terminal's sequences come from terminfo, formatted once at start (per
// colour, per video attribute, per cursor form); in the loop only a cursor move's numbers
// are written, by hand where the terminal's moves are the usual CSI ones.
//
// Per picture it sends an attribute only where it differs from the one in force, as the
// shorter of the change alone and a reset with the whole attribute; runs of blanks at a
// row's end as erase-to-end-of-line (where the terminal erases in the colour in force);
// a gap of unchanged Cells as the cursor moving forward or as the Cells again, whichever
// is shorter; and the cursor with the shortest move (none, CR, CR LF, forward, back, or
// the absolute move).
// Used by screen/terminal_paint.cc while ncurses' screen is the current one; ncurses keeps
// the rest (its start and end, the size notice), and the painter hands the terminal back
// to it in the state ncurses believes it in (plain attributes, cursor at the top left).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/platform.h"

namespace screen {

// How a DOS attribute shows: video attributes and the terminal's colour numbers.
struct Look {
  std::uint8_t flags = 0;   // kLook* bits; room for more (italic, dim)
  int foreground = -1;      // the terminal's colour number; -1: its default colour
  int background = -1;
  friend bool operator==(const Look&, const Look&) = default;
};
inline constexpr std::uint8_t kLookBold = 1;
inline constexpr std::uint8_t kLookReverse = 2;
inline constexpr std::uint8_t kLookUnderline = 4;
inline constexpr std::uint8_t kLookItalic = 8;
inline constexpr std::uint8_t kLookDim = 16;

// By the DOS attribute, and 256 on for a Cell in italics (screen/italics.h).
inline constexpr int kItalicLooks = 256;
using Looks = std::array<Look, 512>;

// Reads what the current terminal type offers and prepares every sequence for these looks;
// false (and ncurses paints) when the terminal lacks what the painter needs.
bool painter_prepare(const Looks& looks, int output_fd);
bool painter_ready();
// Composes and sends the picture: the Cells of cells within rows x columns that differ
// from what the terminal shows, then the cursor at (row, column), 1-based, in cursor mode
// (0 hidden, 1 normal, 2 very visible, as curs_set counts) and the extra bytes (the cursor
// colour) after it, all in one write.
void painter_paint(const Grid& cells, int rows, int columns, int row, int column, int cursor_mode,
                   const char* extra, std::size_t extra_length);
// The terminal shows something else now (cleared by ncurses, resized): the next picture is
// sent whole.
void painter_forget();
// Before ncurses writes: plain attributes and the cursor at the top left, as ncurses
// left them; what the painter sent is then forgotten.
void painter_hand_back();
// The bytes of the last painter_paint, for the tests.
std::size_t painter_last_bytes();

}  // namespace screen
