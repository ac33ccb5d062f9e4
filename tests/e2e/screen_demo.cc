// A small driver of the screen layer on a real terminal, for the end-to-end test in tmux:
// a frame, the line editor in a loop, then a message box. Esc in the editor ends it; the
// line "overflow" makes it run off its stack.
#include <array>
#include <cstdio>
#include <cstring>

#include "screen/line_editor.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "screen/text_service.h"
#include "shell/settings.h"

namespace {

void draw_demo_screen() {
  screen::set_text_color(14);
  screen::set_background_color(1);
  screen::clear_screen();
  screen::save_area(3, 9, 10, 51, screen::dialog_save_buffer);
  screen::draw_box(3, 10, 8, 50);
  screen::write_text(" Screen demo ", 3, 13, 7, 0);
  screen::write_text("Type a line:", 4, 12, 7, 0);
}

volatile int recursion_limit = -1;   // never reached: the recursion below runs off the stack

// Recurses until the stack is gone, as a runaway fault in the program would: the terminal
// must still come back. Not a tail call, so that each level takes stack.
int run_off_the_stack(int depth) {
  std::array<char, 1024> frame{};
  frame[0] = static_cast<char>(depth);
  // The frame must be kept: a volatile look at it keeps the compiler from dropping it.
  volatile char* kept = frame.data();
  if (depth == recursion_limit) return 0;
  return run_off_the_stack(depth + 1) + kept[0];
}

void report(int row, const char* text) {
  screen::write_text("                                                  ", row, 1, 15, 1);
  screen::write_text(text, row, 1, 15, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int opened = screen::terminal_open();
  if (opened != screen::kTerminalOpened) {
    std::fprintf(stderr, "screen_demo: %s\n", screen::terminal_error_text(opened));
    return 1;
  }
  shell::settings.use_bios = argc > 1 && argv[1][0] == 'b' ? 1 : 0;
  shell::settings.text_color = 14;
  shell::settings.background_color = 1;
  screen::detect_display();
  screen::save_cursor_shape();
  screen::set_cursor_visible(true);
  draw_demo_screen();
  std::array<char, 32> line{};
  int typed_lines = 0;
  for (;;) {
    const screen::EditResult result = screen::edit_line(5, 12, line.data(), 20);
    if (result.end == screen::EditEnd::kEscape) break;
    std::array<char, 64> text{};
    if (result.end == screen::EditEnd::kCommandKey) {
      std::snprintf(text.data(), text.size(), "Extended key, scan code 0x%02X", result.scan_code);
      report(11, text.data());
    } else if (std::strcmp(line.data(), "overflow") == 0) {
      run_off_the_stack(0);
    } else {
      ++typed_lines;
      std::snprintf(text.data(), text.size(), "Typed: %s (%d)", result.end == screen::EditEnd::kEmptyLine ? "" : line.data(),
                    result.length);
      report(12, text.data());
    }
  }
  screen::show_message("Goodbye");
  screen::restore_cursor_shape();
  screen::set_text_color(7);
  screen::set_background_color(0);
  screen::clear_screen();
  screen::show_screen();
  screen::terminal_close();
  std::printf("screen_demo typed %d lines\n", typed_lines);
  return 0;
}
