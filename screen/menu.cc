/*
 * Draws a list of items and runs the choice among them. popup_menu sizes the box, moves it into
 * view, saves what lies beneath and hands the keys to menu_select, which keeps the highlight until
 * a hot key, Enter or Esc. Save, drawing and restore need the same rectangle under the same
 * picture shift, so end_picture comes after the restore.
 */
#include "screen/menu.h"

#include <cstring>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/text_service.h"

namespace screen {

namespace {

constexpr std::uint8_t kSelectedAttribute = 0x70;   // black on light grey
constexpr std::uint8_t kItemAttribute = 0x07;

int lower_case(int character) {
  return character >= 'A' && character <= 'Z' ? character + ('a' - 'A') : character;
}

void mark_item(const char* const* items, int first_row, int column, int index,
               std::uint8_t attribute) {
  set_text_position(first_row + index, column);
  write_attr_text(first_row + index, column, items[index], attribute);
}

KeyCode next_key() {
  while (key_ready() == 0) {
  }
  return read_key();
}

}  // namespace

// Counts from 1 so that 0 can mean no match; the cast keeps bytes of 0x80 and up from comparing as
// negative.
int find_hotkey(const char* letters, int character) {
  for (int i = 0; letters[i] != '\0'; ++i) {
    if (static_cast<unsigned char>(letters[i]) == character) return i + 1;
  }
  return 0;
}

void list_menu_items(const char* const* items, int first_row, int column, int count) {
  for (int i = 0; i < count; ++i) write_text(items[i], first_row + i, column, 7, 0);
}

int menu_select(int first_row, int left, int count, const char* const* items, const char* letters) {
  if (count <= 0) return -1;
  const int column = left + 1;
  int selected = 0;
  mark_item(items, first_row, column, selected, kSelectedAttribute);
  for (;;) {
    const KeyCode key = next_key();
    // The highlight comes off before the key is looked at, so no return leaves an item marked.
    mark_item(items, first_row, column, selected, kItemAttribute);
    const int character = key_character(key);
    if (character != 0) {
      // Hot keys are tried before Enter, Esc and Space. The key is lowered but letters is not, so
      // its letters must be lower case, and no more of them than count.
      const int position = find_hotkey(letters, lower_case(character));
      if (position != 0) return position - 1;
      if (character == kCharEnter) return selected;
      if (character == kCharEscape) return -1;
      if (character == kCharSpace) ++selected;
    } else if (key_scan_code(key) == kScanUp) {
      --selected;
    } else if (key_scan_code(key) == kScanDown) {
      ++selected;
    }
    // Wraps at both ends: with 3 items, Down from 2 gives 3 and so 0, Up from 0 gives -1 and so 2.
    if (selected >= count) selected = 0;
    if (selected < 0) selected = count - 1;
    mark_item(items, first_row, column, selected, kSelectedAttribute);
  }
}

int popup_menu(const char* const* items, const char* letters, int count, int top, int left,
               bool framed, const char* title) {
  set_cursor_visible(false);
  int width = 0;
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(std::strlen(items[i]));
    if (length > width) width = length;
  }
  // With left 10 and a longest item of 8, the items fill columns 11..18, 19 stays blank and the
  // frame stands at 20.
  const int right = left + width + 2;
  const int bottom = top + count + 1;
  const PictureShift before = place_picture(top, left, bottom, right);
  save_area(top, bottom + 1, left, right + 1, dialog_save_buffer);
  if (framed) draw_box(top, left, bottom, right);
  write_text(title, top, left + 3, 7, 0);
  list_menu_items(items, top + 1, left + 1, count);
  const int result = menu_select(top + 1, left, count, items, letters);
  restore_area(top, bottom + 1, left, right + 1, dialog_save_buffer);
  end_picture(before);
  set_cursor_visible(true);
  return result;
}

}  // namespace screen
