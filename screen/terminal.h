// The terminal backend: the grid on a real terminal through ncursesw, keys from its input.
//
//   if (screen::terminal_open() != 0) { /* say so on stderr, exit non-zero */ }
//   ... the program draws and reads keys through screen/ ...
//   screen::terminal_close();
//
// terminal_open makes the terminal the current backend. The terminal is given back as it was
// by terminal_close, at exit (terminal_close is registered with atexit), on every signal
// that ends a program by default (SIGINT, SIGTERM, SIGHUP, SIGPIPE, the real-time signals
// and the rest: the program then ends by that signal), and on a fatal signal. Ctrl-Z
// suspends; a resize repaints.
#pragma once

namespace screen {

inline constexpr int kTerminalOpened = 0;
inline constexpr int kTerminalNotATerminal = 1;   // standard input or output is no tty
inline constexpr int kTerminalUnknownType = 2;    // TERM names no terminal that terminfo knows
inline constexpr int kTerminalAlreadyOpen = 3;
inline constexpr int kTerminalNoCursorMotion = 4; // TERM names a terminal that cannot place its cursor
inline constexpr int kTerminalTypeNotSet = 5;     // no type given and TERM unset or empty
inline constexpr int kTerminalNoLibrary = 6;      // the terminal library (ncursesw) cannot be loaded
inline constexpr int kTerminalTooManyFiles = 7;   // a descriptor it needed was past the limit (EMFILE)

int terminal_open();
// What Ctrl-Q, Alt-E and F10 do while the terminal is too small to show the screen (the notice
// says they leave): the program's own ending, which does not return. Without one they
// are keys like any other.
void set_leave_action(void (*leave)());
// The same on other descriptors and a terminal type of one's choice (nullptr: TERM);
// the benchmark uses it with a pseudo-terminal.
int terminal_open_on(int input_fd, int output_fd, const char* terminal_type);
void terminal_close();
bool terminal_is_open();
// The words for a terminal_open result, for the message on standard error.
const char* terminal_error_text(int result);

}  // namespace screen
