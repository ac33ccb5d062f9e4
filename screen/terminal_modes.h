// Terminal settings the program holds for its run and gives back whenever it lets the
// terminal go (its end, Ctrl-Z, an ending or fatal signal): a block cursor where the
// terminal tells the shape it had, Alt keys sent as Esc and the letter, a cursor in the colour of the text under it, the cursor colour the
// terminal had.
// Used by the terminal backend while its ncurses screen is the current one.
#pragma once

#include <cstddef>

namespace screen {

// Finds what the terminal type offers (terminfo of the current screen) and prepares the bytes.
void modes_prepare(const char* terminal_name);
// Keeps the user's settings and sets the program's.
void modes_take(int output_fd);
// The program's steady block, once the terminal has told the shape it had (modes_take does
// the same); nothing before that.
void modes_take_shape(int output_fd);
// Puts the user's settings back.
void modes_give_back(int output_fd);
// The bytes modes_give_back writes, for a signal handler, which may only write what is ready.
std::size_t modes_give_back_bytes(char* buffer, std::size_t room);
// The cursor in this colour (0xRRGGBB), where the terminal can colour its cursor; a colour
// already set is not sent again.
void modes_cursor_colour(int output_fd, int rgb);
// The same as bytes to send with a picture (at most room of them); 0 when none are needed.
std::size_t modes_cursor_colour_bytes(int rgb, char* out, std::size_t room);
// The cursor colour last sent did not reach the terminal: the next one is sent whatever it is.
void modes_cursor_colour_lost();
// The bytes that ask the terminal, at start, for what is to be given back as it was: the
// cursor colour where it can colour its cursor, the cursor's shape and blinking where
// terminfo can set the shape, then its device attributes, which end the answers; nullptr
// when there is nothing to ask.
const char* modes_start_query();
// Looks at what the terminal has sent since the query: keeps the cursor colour it answered,
// to be set again at each give back (before the reset, which rxvt-unicode ignores), and the
// shape and blinking, which are then the ones set back (only a shape it told is ever
// changed); true once the answers are complete.
bool modes_take_answers(const unsigned char* bytes, int count);
// What the tests look at: the terminal can colour its cursor; the DECSCUSR shape it told
// at start (-1: none).
bool modes_colour_cursor();
int modes_found_cursor_shape();

}  // namespace screen
