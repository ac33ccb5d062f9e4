// The session's state and the running of a query line.
#include "shell/session.h"

#include "display/output_file.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "shell/settings.h"

namespace shell {

namespace {
int exit_request = 0;
std::array<char, search::kQueryLineSize> line{};
}  // namespace

const int& exit_requested = exit_request;
const std::array<char, search::kQueryLineSize>& query_line = line;

void reset_session() {
  exit_request = 0;
  line.fill(0);
}

void request_exit() { exit_request = 1; }

screen::EditResult edit_query_line() {
  screen::set_quit_key(true);
  const screen::EditResult result = screen::edit_line(1, 1, line.data(), kQueryFieldLength);
  screen::set_quit_key(false);
  return result;
}

void run_query_line() {
  std::array<char, search::kQueryLineSize> output_name{};
  const int outcome = search::evaluate_query(line.data(), settings.first_verse,
                                             settings.last_verse, output_name);
  if (outcome == search::kQueryTooManyPhrases) {
    // The line changed nothing: the page on screen stays, and so does the place in it.
    screen::show_message("Too many phrases");
    return;
  }
  if (outcome == search::kQueryNoResult) {
    display::clear_page();
    display::redraw_screen();
    return;
  }
  display::page_from(1);
  if (outcome == search::kQueryOutput) display::output_hits_to_file(output_name.data());
  else display::redraw_screen();
}

int run_query_text(const char* text) {
  int count = 0;
  for (const char* at = text; *at != '\0' && count < kQueryFieldLength; ++at) {
    if (screen::is_query_character(static_cast<unsigned char>(*at))) line[static_cast<std::size_t>(count++)] = *at;
  }
  line[static_cast<std::size_t>(count)] = 0;
  if (count > 0) run_query_line();
  return count;
}

}  // namespace shell
