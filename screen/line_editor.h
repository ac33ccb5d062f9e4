// The one-line editor of the query line and the dialogs, driven by PC KeyCodes.
#pragma once

namespace screen {

// One-line editor at (row, column) into buffer (maximum_length + 1 bytes at least).
// Returns 0 Esc; 1 with buffer 13,0 for Enter on an empty field; n with the n characters
// for Enter; 2 with buffer 0,scan code for an extended key other than Left arrow.
int edit_line(int row, int column, char* buffer, int maximum_length);

// The characters the editor takes: space to 'z' (the braces, bar, tilde, DEL and every byte
// above are refused).
inline constexpr bool is_query_character(int character) { return character >= 32 && character <= 122; }

}  // namespace screen
