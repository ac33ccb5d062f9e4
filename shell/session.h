// What the screen program's keys and dialogs change for the main loop: the query line and
// the request to leave.
#pragma once

#include <array>

#include "search/query.h"

namespace shell {

extern int exit_requested;
extern std::array<char, search::kQueryLineSize> query_line;

}  // namespace shell
