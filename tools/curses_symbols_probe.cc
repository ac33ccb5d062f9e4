// Linked against ncursesw as a program that calls it directly would be, with every function
// and variable that torvel binds when its screen program starts; dpkg-shlibdeps reads the
// package's Depends on the terminal library from it. Never run, never installed.
#include "screen/curses_api.h"

#define screen ncurses_screen
#include <term.h>
#undef screen

#include "screen/curses_symbols.h"

int main(int argc, char**) {
#define TORVEL_USE(result, name, parameters, arguments) reinterpret_cast<const void*>(&::name),
#define TORVEL_USE_PROCEDURE(name, parameters, arguments) reinterpret_cast<const void*>(&::name),
#define TORVEL_USE_VARIABLE(type, name) static_cast<const void*>(&::name),
  static const void* const used[] = {TORVEL_CURSES_FUNCTIONS(TORVEL_USE, TORVEL_USE_PROCEDURE)
                                         TORVEL_CURSES_VARIABLES(TORVEL_USE_VARIABLE)
                                             reinterpret_cast<const void*>(&::tiparm),
                                     nullptr};
  return used[argc] == nullptr ? 1 : 0;
}
