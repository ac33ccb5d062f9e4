#pragma once

namespace screen {

inline constexpr int kTypeUsable = 0;
inline constexpr int kTypeUnknown = 1;          // terminfo does not know it
inline constexpr int kTypeNoCursorMotion = 2;   // known, but it cannot place its cursor (dumb)

// Whether terminfo knows the terminal type (nullptr: TERM) and it can show a screen. Asked
// before newterm, which leaves memory behind when it fails.
int check_terminal_type(const char* terminal_type, int output_fd);

}  // namespace screen
