// The screen program: start-up, the main loop over the query line, shutdown.
#pragma once

#include <array>

#include "search/query.h"

namespace shell {

extern int exit_requested;
extern std::array<char, search::kQueryLineSize> query_line;

// Runs start-up, the main loop and shutdown on the backend set with screen::set_backend.
// argv[0] is the program name. Returns the exit status: the number of files closed.
int run_screen_program(int argc, const char* const* argv);
void handle_input(int editor_result);

}  // namespace shell
