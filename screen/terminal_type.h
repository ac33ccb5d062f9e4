#pragma once

namespace screen {

// Whether terminfo knows the terminal type (nullptr: TERM). Asked before newterm, which
// leaves memory behind when it fails.
bool terminal_type_known(const char* terminal_type, int output_fd);

}  // namespace screen
