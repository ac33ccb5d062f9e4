/*
 * Reads one line from the keyboard, echoing each accepted character in the field. edit_line blanks
 * the field, then loops over the keys of next_key; count alone says how much of the buffer is
 * typed text, and erase_last lowers it and wipes the cell on the screen. The loop ends on Enter,
 * Esc or an extended key other than Left arrow.
 */
#include "screen/line_editor.h"

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/settings_record.h"

namespace screen {

namespace {

// With use_bios the spaces go out at the current text position, so the caller sets it beforehand
// and again afterwards.
void clear_field(int row, int column, int maximum_length) {
  if (settings.use_bios != 0) {
    for (int i = 0; i < maximum_length; ++i) output_text(" ");
    return;
  }
  const Cell blank = static_cast<Cell>(
      make_attribute(settings.text_color, settings.background_color) << 8 | ' ');
  for (int i = 0; i < maximum_length; ++i) {
    const int index = cell_index(row, column + i);
    if (index >= 0) video_buffer[index] = blank;
  }
}

void erase_last(int row, int column, int& count) {
  if (count == 0) return;
  --count;
  set_text_position(row, column + count);
  output_text(" ");
  set_text_position(row, column + count);
}

KeyCode next_key() {
  while (key_ready() == 0) {
  }
  return read_key();
}

}  // namespace

EditResult edit_line(int row, int column, char* buffer, int maximum_length) {
  set_text_position(row, column);
  clear_field(row, column, maximum_length);
  int count = 0;
  set_text_position(row, column);
  for (;;) {
    const KeyCode key = next_key();
    const int character = key_character(key);
    if (character == 0) {
      const int scan_code = key_scan_code(key);
      if (scan_code == kScanLeft) {
        erase_last(row, column, count);
        continue;
      }
      buffer[0] = 0;
      buffer[1] = static_cast<char>(scan_code);
      return {EditEnd::kCommandKey, 0, scan_code};
    }
    if (character == kCharBackspace) {
      erase_last(row, column, count);
    } else if (character == kCharEnter) {
      if (count > 0) {
        buffer[count] = 0;
        return {EditEnd::kLine, count, 0};
      }
      buffer[0] = kCharEnter;
      buffer[1] = 0;
      return {EditEnd::kEmptyLine, 1, 0};
    } else if (character == kCharEscape) {
      // The buffer may hold typed characters with no closing 0 here.
      return {EditEnd::kEscape, 0, 0};
    } else if (count >= maximum_length) {
      // The length is tested before the character, so in a full field a refused character beeps
      // too; otherwise it is ignored silently.
      beep();
    } else if (is_query_character(character)) {
      const char echo[2] = {static_cast<char>(character), '\0'};
      output_text(echo);
      buffer[count++] = static_cast<char>(character);
    }
  }
}

}  // namespace screen
