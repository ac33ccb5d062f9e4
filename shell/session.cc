// The session's state and the running of a query line.
#include "shell/session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/output_file.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "screen/text_service.h"
#include "search/index_file.h"
#include "shell/settings.h"
#include "store/data_files.h"
#include "store/text.h"

namespace shell {

namespace {
int exit_request = 0;
std::array<char, search::kQueryLineSize> line{};

// The lines of the chain that made the result on screen, so that another text can find
// it again (Alt-W). A chain longer than this is not kept: the switch then clears the page.
constexpr int kKeptChainLines = 32;
struct Chain {
  std::array<std::array<char, search::kQueryLineSize>, kKeptChainLines> lines{};
  int count = 0;
  bool whole = true;
};
Chain chain{};

// The look-ups of the text whose files Alt-W could not read, for the report at exit; none
// once a later Alt-W read them.
std::array<store::DataLoad, 2> unread_loads{};
bool text_unread = false;

void keep_chain_line() {
  if (!search::continues_chain(line.data())) {
    chain.count = 0;
    chain.whole = true;
  }
  if (chain.count == kKeptChainLines) {
    chain.whole = false;
    return;
  }
  chain.lines[static_cast<std::size_t>(chain.count++)] = line;
}
}  // namespace

const int& exit_requested = exit_request;
const std::array<char, search::kQueryLineSize>& query_line = line;

void reset_session() {
  exit_request = 0;
  line.fill(0);
  chain.count = 0;
  chain.whole = true;
  text_unread = false;
  store::use_text(store::kjv_text);   // a run starts with the KJV; Alt-W changes it
}

void request_exit() { exit_request = 1; }

screen::EditResult edit_query_line() {
  screen::set_quit_key(true);
  // A window narrower than the field holds as many characters as it shows.
  const int length = std::min(kQueryFieldLength, screen::grid_size().columns);
  const screen::EditResult result = screen::edit_line(1, 1, line.data(), length);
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
  if (outcome == search::kQueryNoWordsOfJesus) {
    screen::show_message(display::kWordsOfJesusNotMarked);
    return;
  }
  keep_chain_line();
  if (outcome == search::kQueryNoResult) {
    display::clear_page();
    display::redraw_screen();
    return;
  }
  display::page_from(1);
  if (outcome == search::kQueryOutput) display::output_hits_to_file(output_name.data());
  else display::redraw_screen();
}

namespace {

// Reads the files of text, which becomes the current one, unless they were read before;
// true when both are good, else loads holds each look-up. They are closed at once: the
// files the program counts as it ends are the KJV's and the output file, as before.
bool read_text_files(store::Text& text, std::array<store::DataLoad, 2>& loads) {
  store::use_text(text);
  if (text.text_file.bytes != nullptr && text.index_file.bytes != nullptr) return true;
  loads[0] = store::load_text_data(nullptr);
  if (loads[0].descriptor >= 0) ::close(loads[0].descriptor);
  loads[1] = search::load_index_data(nullptr);
  if (loads[1].descriptor >= 0) ::close(loads[1].descriptor);
  // A text read in part is read again next time: its loaders left it no bytes.
  return loads[0].state == store::kDataGood && loads[1].state == store::kDataGood;
}

// The box's text for the files of text that could not be read: the one file at fault by
// its name ("web-gospels.ndx missing"), both as the text's ("WEB data files missing"),
// within the box's room; the folders looked in follow at exit.
using UnreadMessage = std::array<char, 64>;
UnreadMessage unread_text_message(const store::Text& text, const std::array<store::DataLoad, 2>& loads) {
  UnreadMessage message{};
  const bool both = loads[0].state != store::kDataGood && loads[1].state != store::kDataGood;
  const bool any_missing = loads[0].state == store::kDataMissing || loads[1].state == store::kDataMissing;
  if (both && loads[0].state == loads[1].state) {
    std::snprintf(message.data(), message.size(), "%s data files %s", text.name, any_missing ? "missing" : "damaged");
  } else {
    // Of two files at fault in two ways, the missing one is named.
    const store::DataLoad& fault =
        loads[0].state == store::kDataGood || (both && loads[0].state != store::kDataMissing) ? loads[1] : loads[0];
    std::snprintf(message.data(), message.size(), "%s %s", fault.name,
                  fault.state == store::kDataMissing ? "missing" : "damaged");
  }
  if (std::strlen(message.data()) > static_cast<std::size_t>(screen::kMessageTextRoom)) {
    std::snprintf(message.data(), message.size(), "%s", any_missing ? "Data files missing" : "Data files damaged");
  }
  return message;
}

}  // namespace

void switch_text() {
  store::Text& was = *store::current::text;
  store::Text& next = store::is_current(store::kjv_text) ? store::web_text : store::kjv_text;
  std::array<store::DataLoad, 2> loads{};
  if (!read_text_files(next, loads)) {
    store::use_text(was);
    unread_loads = loads;
    text_unread = true;
    screen::show_message(unread_text_message(next, loads).data());
    return;
  }
  text_unread = false;
  // The result and its marks are WordIds of the text they were found in: the chain that
  // made the result runs again in the new text, from its first hit.
  search::reset_result();
  display::clear_page();
  std::array<char, search::kQueryLineSize> output_name{};
  int outcome = search::kQueryNoResult;
  for (int i = 0; i < chain.count && chain.whole; ++i) {
    outcome = search::evaluate_query(chain.lines[static_cast<std::size_t>(i)].data(), settings.first_verse,
                                     settings.last_verse, output_name);
  }
  if (chain.whole && (outcome == search::kQueryResult || outcome == search::kQueryOutput)) display::page_from(1);
  display::redraw_screen();
}

void report_data_faults(const std::array<store::DataLoad, 2>& loads) {
  screen::terminal_close();   // the report goes below the shell's prompt, not under the screen
  for (const store::DataLoad& load : loads) {
    std::array<char, store::kDataReportSize> report{};
    if (store::describe_data_fault(load, report.data(), report.size())) std::fprintf(stderr, "torvel: %s\n", report.data());
  }
}

void report_unread_text() {
  if (text_unread) report_data_faults(unread_loads);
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
