// The screen program: start-up, the main loop over the query line, shutdown.
#pragma once

namespace shell {

// Runs start-up, the main loop and shutdown on the backend set with screen::set_backend.
// argv[0] is the program name. Returns the exit status: the number of files closed.
int run_screen_program(int argc, const char* const* argv);
void handle_input(int editor_result);

}  // namespace shell
