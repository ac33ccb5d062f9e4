// The box of a verse's Greek, opened with G in picking and in the reading view: a row for
// each word or run of words that a Strong's number tags, in verse order.
#pragma once

#include "screen/keyboard.h"

namespace display {

// Shows the box of verse over the screen until Esc or Enter and leaves the screen as it
// was. Returns the number of the row Enter was pressed on, 0 after Esc; a verse that no
// number tags gets a one-line message, and 0. On a new terminal size draw_beneath (when
// given) draws the picture under the box again at that size, and the box is laid out anew
// over it.
int show_strongs_box(int verse, screen::ResizeHandler draw_beneath);

}  // namespace display
