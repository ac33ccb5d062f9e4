#include "display/strongs_box.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "display/page_geometry.h"
#include "screen/keyboard.h"
#include "screen/platform.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "store/decoder.h"
#include "store/reference.h"
#include "store/strongs.h"

namespace display {
namespace {

// The box covers the first 80 columns from row 1 to the last row of the result area, so
// that the 22 runs of JOH 3:16 fit on a screen of 24 rows; a taller screen shows more.
constexpr int kLeft = 1;
constexpr int kRight = 80;
constexpr int kWordsColumn = 3;
constexpr int kWordsWidth = 30;
constexpr int kNumberColumn = 34;
constexpr int kTransliterationColumn = 40;
constexpr int kTransliterationWidth = 17;
constexpr int kGlossColumn = 58;
constexpr int kGlossWidth = kRight - 1 - kGlossColumn;   // up to the frame, one blank before it
constexpr int kRowWidth = kRight - kLeft - 1;           // inside the frame

constexpr int kBoxForeground = 7;
constexpr int kBoxBackground = 0;

std::array<std::uint8_t, screen::kMaxRows * kRight * 2> saved_cells{};

struct BoxRows {
  std::array<char, store::kVerseTextSize + store::kVerseTextBlockRoom + 64> text{};
  int length = 0;
  std::array<store::TextRange, store::kVerseRuns> ranges{};
  int count = 0;
};
BoxRows rows;

// Copies at most width bytes of text[0, length) into out at column (counted from the
// row's first column inside the frame).
void put(std::array<char, kRowWidth + 1>& out, int column, const char* text, int length, int width) {
  const int at = column - kLeft - 1;
  const int n = std::min(length, width);
  if (at < 0 || at + n > kRowWidth) return;
  std::memcpy(out.data() + at, text, static_cast<std::size_t>(n));
}

void put_text(std::array<char, kRowWidth + 1>& out, int column, const char* text, int width) {
  put(out, column, text, static_cast<int>(std::strlen(text)), width);
}

// The row of run i: its English words, its number, the transliteration and the gloss.
std::array<char, kRowWidth + 1> row_line(int i) {
  std::array<char, kRowWidth + 1> line{};
  std::fill(line.begin(), line.end() - 1, ' ');
  const store::TextRange& range = rows.ranges[static_cast<std::size_t>(i)];
  put(line, kWordsColumn, rows.text.data() + range.start, range.end - range.start, kWordsWidth);
  std::array<char, 8> number{};
  std::snprintf(number.data(), number.size(), "G%d", range.number);
  put_text(line, kNumberColumn, number.data(), kTransliterationColumn - kNumberColumn - 1);
  const store::LexiconEntry* entry = store::find_lexicon_entry(range.number);
  if (entry != nullptr) {
    put_text(line, kTransliterationColumn, store::lexicon_field(*entry, store::kTransliteration),
             kTransliterationWidth);
    put_text(line, kGlossColumn, store::lexicon_field(*entry, store::kGloss), kGlossWidth);
  }
  return line;
}

struct BoxPlace {
  int bottom;    // the row of the lower frame
  int shown;     // rows of runs the box holds
  int top;       // the first run shown
  int selected;  // the run Enter takes
};

void draw_frame_texts(int verse, const BoxPlace& place) {
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  std::array<char, 40> title{};
  std::snprintf(title.data(), title.size(), " Greek of %s ", reference.data());
  screen::write_text(title.data(), 1, kLeft + 2, kBoxForeground, kBoxBackground);
  screen::write_text(" Up, Down  Enter: its verses  Esc: close ", place.bottom, kLeft + 2, kBoxForeground,
                     kBoxBackground);
  if (rows.count > place.shown) {
    std::array<char, 32> where{};
    std::snprintf(where.data(), where.size(), " %d-%d of %d ", place.top + 1, place.top + place.shown,
                  rows.count);
    screen::write_text(where.data(), place.bottom, kRight - 2 - static_cast<int>(std::strlen(where.data())),
                       kBoxForeground, kBoxBackground);
  }
}

void draw_box_rows(int verse, const BoxPlace& place) {
  screen::draw_box(1, kLeft, place.bottom, kRight);
  draw_frame_texts(verse, place);
  for (int r = 0; r < place.shown; ++r) {
    const int i = place.top + r;
    std::array<char, kRowWidth + 1> line{};
    if (i < rows.count) {
      line = row_line(i);
    } else {
      std::fill(line.begin(), line.end() - 1, ' ');
    }
    const bool selected = i == place.selected;
    screen::write_text(line.data(), 2 + r, kLeft + 1, selected ? kBoxBackground : kBoxForeground,
                       selected ? kBoxForeground : kBoxBackground);
  }
  screen::set_text_position(2 + place.selected - place.top, kLeft + 1);
}

// Moves the selection by step runs, the shown rows following it.
void move_selection(BoxPlace& place, int step) {
  place.selected = std::clamp(place.selected + step, 0, rows.count - 1);
  if (place.selected < place.top) place.top = place.selected;
  if (place.selected >= place.top + place.shown) place.top = place.selected - place.shown + 1;
}

// The box open now, kept here so that a new terminal size met in its key wait can lay it
// out again.
struct OpenBox {
  int verse;
  BoxPlace place;
  int saved_last_row;             // the last row of the picture saved under the box
  screen::ResizeHandler draw_beneath;
};
OpenBox open_box{};

void save_beneath(int last_row) {
  screen::save_area(1, last_row + 1, kLeft, kRight + 1, saved_cells);
  open_box.saved_last_row = last_row;
}

void restore_beneath(int last_row) { screen::restore_area(1, last_row + 1, kLeft, kRight + 1, saved_cells); }

// The box from row 1 down to the last row of the result area of the present size, with the
// picture under it saved; the chosen row stays where it was among the runs and in view, and
// a taller box shows more of the runs above it.
void lay_out_box(BoxPlace& place) {
  const int last_row = page_geometry().last_row;
  save_beneath(last_row);
  place.bottom = last_row;
  place.shown = last_row - 2;
  place.top = std::clamp(place.top, 0, std::max(rows.count - place.shown, 0));
  if (place.selected < place.top) place.top = place.selected;
  if (place.selected >= place.top + place.shown) place.top = place.selected - place.shown + 1;
}

// A new terminal size while the box is up: the picture under it drawn again at that size by
// the one who opened the box, and the box laid out anew over it.
void lay_out_for_new_size() {
  if (!screen::adopt_terminal_size()) return;
  if (open_box.draw_beneath != nullptr) open_box.draw_beneath();
  lay_out_box(open_box.place);
  draw_box_rows(open_box.verse, open_box.place);
}

void show_no_numbers() {
  screen::save_area(3, 6, kLeft, kRight + 1, saved_cells);
  screen::draw_box(3, 20, 5, 61);
  screen::write_text(" No word of this verse has a number ", 4, 22, kBoxForeground, kBoxBackground);
  screen::read_key();
  screen::restore_area(3, 6, kLeft, kRight + 1, saved_cells);
}

}  // namespace

int show_strongs_box(int verse, screen::ResizeHandler draw_beneath) {
  rows.length = store::decode_verse_into(verse, store::kNoMarks, rows.text.data(), static_cast<int>(rows.text.size()));
  rows.count = store::tagged_text_ranges(verse, rows.text.data(), rows.length, rows.ranges.data(),
                                         static_cast<int>(rows.ranges.size()));
  if (rows.count == 0) {
    show_no_numbers();
    return 0;
  }
  open_box = {verse, {}, 0, draw_beneath};
  lay_out_box(open_box.place);
  int chosen = 0;
  for (;;) {
    draw_box_rows(verse, open_box.place);
    screen::set_resize_handler(lay_out_for_new_size);
    const screen::KeyCode key = screen::read_key();
    screen::set_resize_handler(nullptr);
    BoxPlace& place = open_box.place;
    const int character = screen::key_character(key);
    if (character == screen::kCharEscape) break;
    if (character == screen::kCharEnter) {
      chosen = rows.ranges[static_cast<std::size_t>(place.selected)].number;
      break;
    }
    if (character != 0) continue;
    switch (screen::key_scan_code(key)) {
      case screen::kScanUp: move_selection(place, -1); break;
      case screen::kScanDown: move_selection(place, 1); break;
      case screen::kScanPageUp: move_selection(place, -place.shown); break;
      case screen::kScanPageDown: move_selection(place, place.shown); break;
      case screen::kScanHome: move_selection(place, -rows.count); break;
      case screen::kScanEnd: move_selection(place, rows.count); break;
      default: break;
    }
  }
  restore_beneath(open_box.saved_last_row);
  return chosen;
}

}  // namespace display
