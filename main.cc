// The torvel program: batch mode when the command line asks for it, otherwise the
// screen program on the terminal.
#include <cstdio>

#include "cli/batch.h"
#include "screen/terminal.h"
#include "shell/program.h"

namespace {

// The screen program's own statuses (0 to 3) count the files it closed, so a terminal
// that cannot be used gets a status well away from them.
constexpr int kNoTerminalStatus = 125;

}  // namespace

int main(int argc, char** argv) {
  if (cli::is_batch_command_line(argc, argv)) return cli::run_batch(argc, argv);
  const int opened = screen::terminal_open();
  if (opened != screen::kTerminalOpened) {
    std::fprintf(stderr, "torvel: %s\n", screen::terminal_error_text(opened));
    return kNoTerminalStatus;
  }
  const int status = shell::run_screen_program(argc, argv);
  screen::terminal_close();
  return status;
}
