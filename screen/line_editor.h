// The one-line editor of the query line and the dialogs, driven by PC KeyCodes.
#pragma once

namespace screen {

// How an edit ended.
enum class EditEnd : unsigned char {
  kEscape,       // Esc: nothing was taken
  kEmptyLine,    // Enter on an empty field: the buffer holds the one character 13
  kLine,         // Enter after text: the buffer holds length characters and a 0
  kCommandKey,   // an extended key other than Left arrow: the buffer holds 0, scan_code
};

// What edit_line hands back: a line, or the command key that ended the edit.
struct EditResult {
  EditEnd end;
  int length;      // characters in the buffer (1 for kEmptyLine); 0 otherwise
  int scan_code;   // kCommandKey: the key's scan code; 0 otherwise

  bool is_line() const { return end == EditEnd::kLine || end == EditEnd::kEmptyLine; }
  bool operator==(const EditResult&) const = default;
};

// One-line editor at (row, column) into buffer (maximum_length + 1 bytes at least). The
// buffer keeps its old bytes past what was typed; the query line reads the 13 of an empty
// Enter as the line it evaluates.
EditResult edit_line(int row, int column, char* buffer, int maximum_length);

// The characters the editor takes: space to 'z' (the braces, bar, tilde, DEL and every byte
// above are refused).
inline constexpr bool is_query_character(int character) { return character >= 32 && character <= 122; }

}  // namespace screen
