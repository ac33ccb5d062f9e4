// The extended keys that reach the main loop from the query line.
#pragma once

namespace shell {

void run_command_key(int scan_code);

}  // namespace shell
