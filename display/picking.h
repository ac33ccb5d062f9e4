// Stepping over the verses on the page, and the reading view around one of them.
#pragma once

namespace display {

void pick_verse();
void show_reading_view(int verse);
void draw_reading_view(int start);

}  // namespace display
