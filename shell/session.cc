// The session's state and the running of a query line.
#include "shell/session.h"

#include <unistd.h>

#include <algorithm>

#include "display/output_file.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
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
// the state of the look-up. They are closed at once: the files the program counts as it
// ends are the KJV's and the output file, as before.
int read_text_files(store::Text& text) {
  store::use_text(text);
  if (text.text_file.bytes != nullptr && text.index_file.bytes != nullptr) return store::kDataGood;
  const store::DataLoad words = store::load_text_data(nullptr);
  if (words.descriptor >= 0) ::close(words.descriptor);
  const store::DataLoad index = search::load_index_data(nullptr);
  if (index.descriptor >= 0) ::close(index.descriptor);
  if (words.state == store::kDataGood && index.state == store::kDataGood) return store::kDataGood;
  // A text read in part is read again next time: its loaders left it no bytes.
  return words.state == store::kDataDamaged || index.state == store::kDataDamaged ? store::kDataDamaged
                                                                                  : store::kDataMissing;
}

}  // namespace

void switch_text() {
  store::Text& was = *store::current::text;
  store::Text& next = store::is_current(store::kjv_text) ? store::web_text : store::kjv_text;
  const int state = read_text_files(next);
  if (state != store::kDataGood) {
    store::use_text(was);
    screen::show_message(state == store::kDataDamaged ? "Data files damaged" : "Data files missing");
    return;
  }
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
