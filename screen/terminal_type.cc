#include "screen/terminal_type.h"

// term.h defines a macro for every terminfo capability name, so it stays in this file.
#define screen ncurses_screen
#include <curses.h>
#include <term.h>
#undef screen

namespace screen {

bool terminal_type_known(const char* terminal_type, int output_fd) {
  TERMINAL* kept = cur_term;
  int status = 0;
  const bool known = setupterm(terminal_type, output_fd, &status) == OK;
  if (known) del_curterm(cur_term);
  set_curterm(kept);
  return known;
}

}  // namespace screen
