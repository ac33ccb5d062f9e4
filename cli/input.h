// Query lines from standard input for "-q -": read with read(2) in large pieces, each line
// judged as its bytes come, so an endless line or an endless stream of bytes is refused
// at once rather than read to its end.
#pragma once

namespace cli {

enum InputResult {
  kInputEnd = 0,        // no more lines
  kInputLine = 1,       // a line, in line with its length
  kInputTooLong = 2,    // a line longer than longest: refused at its first character too many
  kInputReadError = 3,  // standard input could not be read (closed, a folder, an I/O error)
};

// Reads the next line into line (room for longest characters and a terminator), without
// its line end; a carriage return just before the line feed, or as the input's last byte,
// is dropped, so DOS line ends work. Every byte is kept as it came, NUL included, so that the caller sees it.
int read_input_line(char* line, int longest, int& length);

// The errno of the read that failed, after kInputReadError.
int input_read_error();

// hook runs whenever standard input is about to be read while it has no bytes ready, so
// that what was answered so far can be handed on before the program waits for more.
void set_before_waiting(void (*hook)());

}  // namespace cli
