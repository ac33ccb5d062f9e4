// ncursesw for the terminal backend only. ncurses calls its opaque screen record
// `struct screen`, the name of our namespace; the record is only ever used through pointers,
// so it is renamed for this include. Include after the screen/ headers.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define screen ncurses_screen
#include <curses.h>
#undef screen
