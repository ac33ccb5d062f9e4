// Stepping over the verses on the page, and the reading view around one of them.
#pragma once

namespace display {

void pick_verse();                 // until Esc, or Up on the first entry
void show_reading_view(int verse); // until Esc or Enter, then the result page again
void draw_reading_view(int start); // consecutive verses from start, as Full text lays them out

}  // namespace display
