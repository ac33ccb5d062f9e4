#include "screen/terminal_type.h"

// term.h defines a macro for every terminfo capability name, so it stays in this file.
#define screen ncurses_screen
#include <curses.h>
#include <term.h>
#undef screen

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace screen {

namespace {

constexpr int kDirectColours = 0x1000000;

bool has_string(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

bool colorterm_says_direct() {
  const char* colorterm = std::getenv("COLORTERM");
  return colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

}  // namespace

TypeFacts terminal_type_facts(const char* terminal_type, int output_fd) {
  TERMINAL* kept = cur_term;
  int status = 0;
  TypeFacts facts;
  if (setupterm(terminal_type, output_fd, &status) != OK) {
    set_curterm(kept);
    return facts;
  }
  facts.known = true;
  facts.places_cursor = has_string("cup");
  facts.colours = tigetnum("colors");
  facts.says_direct = tigetflag("Tc") > 0;
  del_curterm(cur_term);
  set_curterm(kept);
  return facts;
}

int check_terminal_type(const TypeFacts& facts) {
  if (!facts.known) return kTypeUnknown;
  return facts.places_cursor ? kTypeUsable : kTypeNoCursorMotion;
}

bool direct_colour_type(const char* terminal_type, const TypeFacts& facts, int output_fd,
                        char (&name)[kTypeNameBytes]) {
  const char* type = terminal_type != nullptr ? terminal_type : std::getenv("TERM");
  if (type == nullptr || *type == '\0') return false;
  if (!facts.known || facts.colours >= kDirectColours || facts.colours < 8) return false;
  if (!facts.says_direct && !colorterm_says_direct()) return false;
  // The family is the name up to its first '-': xterm-256color, tmux-256color, vte-256color.
  const std::size_t family = std::strcspn(type, "-");
  const int written = std::snprintf(name, sizeof name, "%.*s-direct", static_cast<int>(family), type);
  if (written <= 0 || written >= kTypeNameBytes) return false;
  const TypeFacts direct = terminal_type_facts(name, output_fd);
  return direct.known && direct.places_cursor && direct.colours >= kDirectColours;
}

// ncurses keeps two tables of the entry's strings (the one term.h shows and its own), both
// pointing at the same characters: emptying the characters reaches the one it sends from.
void forget_palette_reset() {
  char* reset = tigetstr("oc");
  if (reset != nullptr && reset != reinterpret_cast<char*>(-1)) reset[0] = '\0';
}

}  // namespace screen
