// Code page 437, the character set of the grid, and Unicode, the terminal's.
#pragma once

#include <cstdint>

namespace screen {

// The glyph a PC shows for each byte: control codes as their symbols, 0 as a space.
char32_t cp437_to_unicode(std::uint8_t code);
// The byte 128..255 that shows this code point, or -1 when code page 437 has none.
int cp437_from_unicode(char32_t code_point);

}  // namespace screen
