// The extended keys that reach the main loop from the query line.
#pragma once

namespace shell {

void run_command_key(int scan_code);
void select_display_method(int method);   // 0, 1 or 2: moves the check mark too

}  // namespace shell
