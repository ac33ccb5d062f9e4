// Query lines, then the page they give in the view the input picks, paged forward and back.
// Byte 0: bit 0 raw bytes (else characters 32..122 as typed), bits 1-2 the view, bit 3
// monochrome, bit 4 a chain: the line's ';' part it into queries run one after another;
// bytes 1-2 a Settings range; the rest the line, at most 54 characters typed (raw lines
// may be longer, up to the buffer).
#include <array>
#include <cstdint>
#include <cstring>

#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "shell/command_keys.h"
#include "shell/settings.h"
#include "store/tables/tables.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kTypedLength = 54;
constexpr std::size_t kHeader = 3;

void settings_range_from(const std::uint8_t* data, int& first, int& last) {
  // Mostly the whole text; otherwise any valid range a saved TORVEL.CFG could give.
  if (data[1] < 128) {
    first = 1;
    last = store::kVerseCount;
    return;
  }
  first = 1 + (data[1] * 31 + data[2]) % store::kVerseCount;
  last = first + (data[2] * 17) % (store::kVerseCount - first + 1);
}

void line_from(const std::uint8_t* data, std::size_t size, bool raw,
               std::array<char, search::kQueryLineSize>& line) {
  const std::size_t limit = raw ? line.size() - 1 : kTypedLength;
  std::size_t n = 0;
  for (; n < size && n < limit; ++n) {
    line[n] = raw ? static_cast<char>(data[n]) : static_cast<char>(32 + data[n] % 91);
  }
  line[n] = '\0';
}

// Whatever the operator, a result holds only verses of the result before it and verses of
// the line's range.
void check_result_comes_from(const search::VerseSet& previous) {
  for (int verse = search::verse_set_next(1); verse != 0; verse = search::verse_set_next(verse + 1)) {
    const bool in_range = verse >= search::current_range.first && verse <= search::current_range.last;
    if (!in_range && search::verse_set_next_in(previous, verse) != verse) {
      fuzz_support::fail("a verse neither in the previous result nor in the range of the query");
    }
    if (verse == store::kVerseCount) break;
  }
}

int run_query(const char* line, int first, int last) {
  search::VerseSet previous{};
  search::verse_set_copy(previous, search::current_set);
  std::array<char, search::kQueryLineSize> output_name{};
  const int outcome = search::evaluate_query(line, first, last, output_name);
  if (outcome != search::kQueryNoResult && outcome != search::kQueryResult &&
      outcome != search::kQueryOutput && outcome != search::kQueryTooManyPhrases) {
    fuzz_support::fail("evaluate_query gave no outcome of its own");
  }
  if (outcome == search::kQueryTooManyPhrases && search::current_set.words != previous.words) {
    fuzz_support::fail("a refused line changed the result");
  }
  if (std::memchr(output_name.data(), '\0', output_name.size()) == nullptr) {
    fuzz_support::fail("output name not terminated");
  }
  fuzz_support::check_set_within(1, store::kVerseCount);
  check_result_comes_from(previous);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::use_real_data_files();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const bool raw = (data[0] & 1) != 0;
  const int method = (data[0] >> 1) & 3;
  fuzz_support::reset_program_state();
  fuzz_support::fresh_backend((data[0] & 8) != 0);
  screen::detect_display();
  shell::default_settings();
  shell::select_display_method(method < 3 ? method : 0);
  int first = 0, last = 0;
  settings_range_from(data, first, last);
  shell::settings.first_verse = static_cast<std::int16_t>(first);
  shell::settings.last_verse = static_cast<std::int16_t>(last);

  std::array<char, search::kQueryLineSize> line{};
  line_from(data + kHeader, size - kHeader, raw, line);
  const bool chain = (data[0] & 16) != 0;
  int outcome = search::kQueryNoResult;
  for (char* query = line.data(); query != nullptr;) {
    char* const next = chain ? std::strchr(query, ';') : nullptr;
    if (next != nullptr) *next = '\0';
    outcome = run_query(query, first, last);
    query = next != nullptr ? next + 1 : nullptr;
  }

  // The page as the main loop shows it; output is left out, the file layout has its own tests.
  display::page_from(outcome == search::kQueryNoResult ? 0 : 1);
  display::redraw_screen();
  for (int i = 0; i < 3; ++i) shell::run_command_key(screen::kScanPageDown);
  shell::run_command_key(screen::kScanPageUp);
  return 0;
}
