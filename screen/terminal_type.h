// What terminfo says of the terminal type: whether it can show the screen, and its direct-colour entry.
#pragma once

namespace screen {

inline constexpr int kTypeUsable = 0;
inline constexpr int kTypeUnknown = 1;          // terminfo does not know it
inline constexpr int kTypeNoCursorMotion = 2;   // known, but it cannot place its cursor (dumb)

// What terminfo says of a type: whether it knows it, places its cursor, its colours, its Tc flag.
struct TypeFacts {
  bool known = false;
  bool places_cursor = false;
  int colours = 0;
  bool says_direct = false;
};

// The facts of the terminal type (nullptr: TERM), read once from its entry. Asked before
// newterm, which leaves memory behind when it fails.
TypeFacts terminal_type_facts(const char* terminal_type, int output_fd);

// Whether those facts let the type show a screen: kTypeUsable, or why not.
int check_terminal_type(const TypeFacts& facts);

inline constexpr int kTypeNameBytes = 64;

// For a terminal that says it takes 24-bit colour (COLORTERM truecolor or 24bit, or the Tc
// flag of its entry) while its terminfo entry, whose facts are given, has a palette: the
// entry of the same family that sends colours as RGB values (xterm-256color: xterm-direct),
// written to name. False when the entry has direct colour already, the terminal says
// nothing, or there is none.
bool direct_colour_type(const char* terminal_type, const TypeFacts& facts, int output_fd,
                        char (&name)[kTypeNameBytes]);

// ncurses sends the entry's palette reset (oc) each time it takes the screen back after a
// stop; on xterm that wipes every colour the user set, and the program never changes one.
// Forgets it for the screen just opened.
void forget_palette_reset();

}  // namespace screen
