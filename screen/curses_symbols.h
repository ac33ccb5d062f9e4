// Every function and variable the terminal backend takes from ncursesw and its terminfo
// library, in one list: a build that loads the library when the screen program starts binds
// each of them then, and a call of anything not listed here fails that build's link.
// Include after the curses and term headers (screen/curses_library.cc).
#pragma once

// F(result, name, parameters, arguments): a function that returns a value.
// D(name, parameters, arguments): a function that returns nothing.
#define TORVEL_CURSES_FUNCTIONS(F, D)                                                        \
  F(int, assume_default_colors, (int a, int b), (a, b))                                      \
  F(int, beep, (), ())                                                                       \
  F(int, cbreak, (), ())                                                                     \
  F(int, clearok, (WINDOW * a, bool b), (a, b))                                              \
  F(int, curs_set, (int a), (a))                                                             \
  F(int, def_prog_mode, (), ())                                                              \
  D(delscreen, (SCREEN * a), (a))                                                            \
  F(int, endwin, (), ())                                                                     \
  F(int, getcchar, (const cchar_t* a, wchar_t* b, attr_t* c, NCURSES_PAIRS_T* d, void* e),   \
    (a, b, c, d, e))                                                                         \
  F(bool, has_colors, (), ())                                                                \
  F(int, init_extended_pair, (int a, int b, int c), (a, b, c))                               \
  F(int, intrflush, (WINDOW * a, bool b), (a, b))                                            \
  F(SCREEN*, newterm, (const char* a, FILE* b, FILE* c), (a, b, c))                          \
  F(int, noecho, (), ())                                                                     \
  F(int, nonl, (), ())                                                                       \
  F(int, reset_prog_mode, (), ())                                                            \
  F(int, resize_term, (int a, int b), (a, b))                                                \
  F(SCREEN*, set_term, (SCREEN * a), (a))                                                    \
  F(int, setcchar, (cchar_t * a, const wchar_t* b, const attr_t c, NCURSES_PAIRS_T d, const void* e), \
    (a, b, c, d, e))                                                                         \
  F(int, start_color, (), ())                                                                \
  F(int, typeahead, (int a), (a))                                                            \
  F(int, wadd_wch, (WINDOW * a, const cchar_t* b), (a, b))                                   \
  F(int, waddnstr, (WINDOW * a, const char* b, int c), (a, b, c))                            \
  F(int, wattrset, (WINDOW * a, int b), (a, b))                                              \
  F(int, werase, (WINDOW * a), (a))                                                          \
  F(int, wmove, (WINDOW * a, int b, int c), (a, b, c))                                       \
  F(int, wrefresh, (WINDOW * a), (a))                                                        \
  F(int, setupterm, (const char* a, int b, int* c), (a, b, c))                               \
  F(TERMINAL*, set_curterm, (TERMINAL * a), (a))                                             \
  F(int, del_curterm, (TERMINAL * a), (a))                                                   \
  F(int, tigetflag, (const char* a), (a))                                                    \
  F(int, tigetnum, (const char* a), (a))                                                     \
  F(char*, tigetstr, (const char* a), (a))

// V(type, name): a variable of the library that the program reads.
#define TORVEL_CURSES_VARIABLES(V) \
  V(int, COLORS)                   \
  V(int, COLOR_PAIRS)              \
  V(int, COLS)                     \
  V(int, LINES)                    \
  V(cchar_t*, _nc_wacs)            \
  V(TERMINAL*, cur_term)           \
  V(WINDOW*, curscr)               \
  V(WINDOW*, stdscr)
