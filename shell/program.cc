// The screen program: start-up, the main loop over the query line and shutdown.
#include "shell/program.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "display/output_file.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "screen/text_service.h"
#include "search/index_file.h"
#include "search/word_index.h"
#include "shell/command_keys.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "store/data_files.h"
#include "store/decoder.h"

namespace shell {

namespace {

// The data files stay open, though read whole at start-up, so that the exit status
// counts them as it always has.
int index_file = -1;   // gospels.ndx
int text_file = -1;    // gospels.dat
const char* data_fault = nullptr;   // the message that ends start-up, if any
// The files of a data fault, for the report after the terminal is given back.
std::array<store::DataLoad, 2> data_loads{};
std::int32_t start_background = 0;
int start_text_color = 0;

void open_data_files() {
  const store::DataLoad index = search::load_index_data(nullptr);
  const store::DataLoad text = store::load_text_data(nullptr);
  index_file = index.descriptor;
  text_file = text.descriptor;
  data_loads = {text, index};
  data_fault = nullptr;
  if (index.state == store::kDataDamaged || text.state == store::kDataDamaged) data_fault = "Data files damaged";
  else if (index.state != store::kDataGood || text.state != store::kDataGood) data_fault = "Data files missing";
}

int lower_letter(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

bool word_is(const char* word, const char* lower_case) {
  while (*word != '\0' && lower_letter(static_cast<unsigned char>(*word)) == *lower_case) {
    ++word;
    ++lower_case;
  }
  return *word == '\0' && *lower_case == '\0';
}

// Only the first word counts; any other word, and every word after it, is ignored silently.
// True when the first word was one of the two.
bool apply_output_mode_word(int argc, const char* const* argv) {
  if (argc < 2 || argv[1] == nullptr) return false;
  if (word_is(argv[1], "ram")) settings.use_bios = 0;
  else if (word_is(argv[1], "bios")) settings.use_bios = 1;
  else return false;
  return true;
}

// The word after the output-mode word, or the first word when there is none: a query line
// run at start as if typed and entered.
void run_start_query(int argc, const char* const* argv, bool mode_word) {
  const int at = mode_word ? 2 : 1;
  if (argc <= at || argv[at] == nullptr) return;
  run_query_text(argv[at]);
}

void start_up(int argc, const char* const* argv) {
  open_data_files();
  screen::detect_display();
  screen::adopt_terminal_size();
  screen::save_cursor_shape();
  start_background = screen::get_background_color();
  start_text_color = screen::get_text_color();
  screen::set_cursor_visible(true);
  load_settings();
  const bool mode_word = apply_output_mode_word(argc, argv);
  display::redraw_screen();
  if (data_fault != nullptr) {
    screen::show_message(data_fault);
    request_exit();
    return;
  }
  run_start_query(argc, argv, mode_word);
}

// A new terminal size while the query line waits: the page again from its first verse at
// the new size, and what was typed stays where it was.
void redraw_for_new_size() {
  std::array<screen::Cell, kQueryFieldLength> field{};
  for (int i = 0; i < kQueryFieldLength; ++i) {
    const int index = screen::cell_index(1, 1 + i);
    field[i] = index >= 0 ? screen::video_buffer[index] : screen::Cell{0};   // 0: past the window
  }
  const int row = screen::text_row();
  const int column = screen::text_column();
  if (!screen::adopt_terminal_size()) return;
  display::redraw_screen();
  for (int i = 0; i < kQueryFieldLength; ++i) {
    const int index = screen::cell_index(1, 1 + i);
    if (index >= 0 && field[i] != 0) screen::video_buffer[index] = field[i];
  }
  screen::set_text_position(row, column);
}

void run_main_loop() {
  while (exit_requested == 0) {
    screen::set_resize_handler(redraw_for_new_size);
    const screen::EditResult result = edit_query_line();
    screen::set_resize_handler(nullptr);
    handle_input(result);
  }
}

// 1 when the file was open and closed without error.
int close_counted(int& descriptor) {
  if (descriptor < 0) return 0;
  const int closed = ::close(descriptor) == 0 ? 1 : 0;
  descriptor = -1;
  return closed;
}

int close_open_files() {
  search::set_index_bytes(nullptr, 0);
  store::set_text_bytes(nullptr, 0);
  return close_counted(index_file) + close_counted(text_file) + display::close_output_file();
}

int shut_down() {
  screen::restore_cursor_shape();
  screen::set_background_color(start_background);
  screen::set_text_color(start_text_color);
  screen::clear_screen();
  // The last picture must reach the terminal before the program lets it go.
  screen::show_screen();
  return close_open_files();
}

// The box says "Data files missing" (or "Data files damaged") and no more; where the
// program looked and why each copy could not be used goes to standard error once the
// terminal shows the shell again.
void report_missing_data() { report_data_faults(data_loads); }

// Ctrl-Q, Alt-E or F10 while the terminal is too small to show the screen: the program ends from
// wherever it is (a menu, a dialog, picking), as Alt-E on the query line ends it.
[[noreturn]] void leave_from_anywhere() {
  const int status = shut_down();
  screen::terminal_close();
  report_unread_text();
  std::exit(status);
}

}  // namespace

void handle_input(const screen::EditResult& edit) {
  if (edit.end == screen::EditEnd::kCommandKey) run_command_key(edit.scan_code);
  else if (edit.is_line()) run_query_line();
}

int run_screen_program(int argc, const char* const* argv) {
  reset_session();
  display::set_red_letters(false);   // off at every start; TORVEL.CFG does not hold it
  screen::set_leave_action(leave_from_anywhere);
  start_up(argc, argv);
  run_main_loop();
  screen::set_leave_action(nullptr);
  const int status = shut_down();
  if (data_fault != nullptr) report_missing_data();
  report_unread_text();
  return status;
}

}  // namespace shell
