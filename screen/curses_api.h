// ncursesw for the terminal backend only, and the seam that binds it (screen/curses_library.cc).
// ncurses calls its opaque screen record `struct screen`, the name of our namespace; the
// record is only ever used through pointers, so it is renamed for this include. Include
// after the screen/ headers.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define screen ncurses_screen
#include <curses.h>
#undef screen

namespace screen {

// Makes the terminal library ready; false when it cannot be loaded. Called before any other
// call into it; a build linked with the library has nothing to do.
bool curses_load();
const char* curses_load_error();   // why curses_load failed, for the message
// terminfo's tiparm with one or two numbers or one string parameter: its parameters are a C
// variable list, which the seam can pass on only with their types known.
char* curses_tiparm_number(const char* capability, int value);
char* curses_tiparm_two(const char* capability, int first, int second);
char* curses_tiparm_text(const char* capability, const char* value);

}  // namespace screen
