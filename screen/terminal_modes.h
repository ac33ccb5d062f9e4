// Terminal settings the program holds for its run and gives back whenever it lets the
// terminal go (its end, Ctrl-Z, an ending or fatal signal): a block cursor, Alt keys sent
// as Esc and the letter, a cursor in the colour of the text under it, the cursor colour the
// terminal had.
// Used by the terminal backend while its ncurses screen is the current one.
#pragma once

#include <cstddef>

namespace screen {

// Finds what the terminal type offers (terminfo of the current screen) and prepares the bytes.
void modes_prepare(const char* terminal_name);
// Keeps the user's settings and sets the program's.
void modes_take(int output_fd);
// Puts the user's settings back.
void modes_give_back(int output_fd);
// The bytes modes_give_back writes, for a signal handler, which may only write what is ready.
std::size_t modes_give_back_bytes(char* buffer, std::size_t room);
// The cursor in this colour (0xRRGGBB), where the terminal can colour its cursor; a colour
// already set is not sent again.
void modes_cursor_colour(int output_fd, int rgb);
// The cursor colour last sent did not reach the terminal: the next one is sent whatever it is.
void modes_cursor_colour_lost();
// The bytes that ask a terminal that can colour its cursor for its colour (and then for its
// device attributes, which end the answers); nullptr for a terminal that cannot.
const char* modes_cursor_colour_query();
// Looks at what the terminal has sent since the query: keeps the cursor colour it answered,
// to be set again at each give back (before the reset, which rxvt-unicode ignores); true once
// the answers are complete.
bool modes_take_answers(const unsigned char* bytes, int count);
// What the tests look at: the terminal can colour its cursor.
bool modes_colour_cursor();

}  // namespace screen
