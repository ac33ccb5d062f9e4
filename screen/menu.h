// Framed pop-up menus with arrow keys, Space, Enter and hot-key letters.
#pragma once

namespace screen {

// Returns the chosen index 0..count-1, or -1 for Esc.
int popup_menu(const char* const* items, const char* letters, int count, int top, int left,
               bool framed, const char* title);
void list_menu_items(const char* const* items, int first_row, int column, int count);
int menu_select(int first_row, int left, int count, const char* const* items, const char* letters);
int find_hotkey(const char* letters, int character);   // 1-based position, or 0

}  // namespace screen
