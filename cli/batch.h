// Batch mode: queries from the command line or standard input, hits to standard output.
#pragma once

namespace cli {

// True when the command line asks for batch mode: any argument that begins with '-'
// (-q, --query, --count, --method, --color, --help, --version, or a mistyped option,
// which batch mode then reports instead of starting the screen program).
bool is_batch_command_line(int argc, const char* const* argv);
// Runs batch mode; returns the exit status (0 hits, 1 none, 2 usage error or missing data).
int run_batch(int argc, const char* const* argv);

}  // namespace cli
