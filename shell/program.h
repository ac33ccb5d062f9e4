// The screen program: start-up, the main loop over the query line, shutdown.
#pragma once

#include "screen/line_editor.h"

namespace shell {

// Runs start-up, the main loop and shutdown on the backend set with screen::set_backend.
// argv[0] is the program name. Returns the exit status: the number of files closed.
int run_screen_program(int argc, const char* const* argv);
// What the main loop does with the end of an edit of query_line: a command key goes to
// run_command_key, a line (an empty Enter too) is evaluated as a query and its result shown
// from its first hit, or written to the file its '>' names; Esc does nothing.
void handle_input(const screen::EditResult& edit);

}  // namespace shell
