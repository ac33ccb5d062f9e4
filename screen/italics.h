// Which Cells of the grid are set in italics. A Cell holds a character and a 16-colour
// attribute, which has no italics; this side table holds, by the Cell's place in the grid
// (as video_buffer numbers them), the Cell that was written there in italics. A place is
// italic while the grid holds that same Cell there: whatever overwrites it (a dialog, a
// message, a new page) ends it without being told, and restoring a saved area brings it
// back. The painter asks is_italic for each Cell it shows; a terminal without italics
// shows such Cells dim, or in the other intensity of their colour.
#pragma once

#include "screen/platform.h"

namespace screen {

// cell is what was just written at index, which now shows in italics.
void set_italic(int index, Cell cell);
// Whether grid's Cell at index shows in italics.
bool is_italic(const Grid& grid, int index);
// No Cell shows in italics; a clear of the screen does this.
void clear_italics();
// False while no Cell has been set in italics since the last clear: the painter's quick way.
bool any_italics();

}  // namespace screen
