#include "screen/terminal_type.h"

// term.h defines a macro for every terminfo capability name, so it stays in this file.
#define screen ncurses_screen
#include <curses.h>
#include <term.h>
#undef screen

namespace screen {

namespace {
bool has_string(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}
}  // namespace

int check_terminal_type(const char* terminal_type, int output_fd) {
  TERMINAL* kept = cur_term;
  int status = 0;
  if (setupterm(terminal_type, output_fd, &status) != OK) {
    set_curterm(kept);
    return kTypeUnknown;
  }
  const bool places_cursor = has_string("cup");
  del_curterm(cur_term);
  set_curterm(kept);
  return places_cursor ? kTypeUsable : kTypeNoCursorMotion;
}

}  // namespace screen
