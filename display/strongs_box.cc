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
constexpr int kRowWidth = kRight - kLeft - 1;           // inside the frame

// Where the fields of a row stand. On a terminal that shows Greek letters the Greek word
// takes room from the English words, which are mostly short, and the transliteration.
struct RowLayout {
  int words_width;
  int number_column;
  int greek_column;   // 0: no Greek
  int greek_width;
  int transliteration_column;
  int transliteration_width;
  int gloss_column;
  int gloss_width;    // up to the frame, one blank before it
};
// The box's right edge: the 80th column, or the window's last in a narrower one, where each
// row is cut at the frame (the words and the number first, then the transliteration and the
// gloss as the width allows).
int box_right() { return std::min(kRight, screen::grid_size().columns); }

constexpr RowLayout kLatinLayout = {30, 34, 0, 0, 40, 17, 58, kRight - 1 - 58};
constexpr RowLayout kGreekLayout = {19, 23, 29, 14, 44, 13, 58, kRight - 1 - 58};
constexpr std::array<char, 4> kCut = {'.', '.', '.', '\0'};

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

// The gloss in at most width characters: whole, or cut after a word and ended with "...".
void put_gloss(std::array<char, kRowWidth + 1>& out, int column, const char* gloss, int width) {
  const int length = static_cast<int>(std::strlen(gloss));
  if (length <= width) {
    put(out, column, gloss, length, width);
    return;
  }
  const int dots = static_cast<int>(std::strlen(kCut.data()));
  int kept = 0;
  for (int i = 1; i + dots <= width; ++i) {
    if (gloss[i] == ' ') kept = i;
  }
  // The words before the cut without the blanks and the punctuation that ended them.
  while (kept > 0 && (gloss[kept - 1] == ' ' || gloss[kept - 1] == ',' || gloss[kept - 1] == ';')) --kept;
  if (kept == 0) kept = width - dots;   // a first word longer than the room
  put(out, column, gloss, kept, kept);
  put(out, column + kept, kCut.data(), dots, dots);
}

// The row of run i: its English words, its number, the transliteration and the gloss; the
// Greek word, which is not code page 437, is written over the row by draw_box_rows.
std::array<char, kRowWidth + 1> row_line(int i, const RowLayout& layout) {
  std::array<char, kRowWidth + 1> line{};
  std::fill(line.begin(), line.end() - 1, ' ');
  const store::TextRange& range = rows.ranges[static_cast<std::size_t>(i)];
  put(line, kWordsColumn, rows.text.data() + range.start, range.end - range.start, layout.words_width);
  std::array<char, 8> number{};
  std::snprintf(number.data(), number.size(), "G%d", range.number);
  const int after_number = layout.greek_column != 0 ? layout.greek_column : layout.transliteration_column;
  put_text(line, layout.number_column, number.data(), after_number - layout.number_column - 1);
  const store::LexiconEntry* entry = store::find_lexicon_entry(range.number);
  if (entry != nullptr) {
    put_text(line, layout.transliteration_column, store::lexicon_field(*entry, store::kTransliteration),
             layout.transliteration_width);
    put_gloss(line, layout.gloss_column, store::lexicon_field(*entry, store::kGloss), layout.gloss_width);
  }
  return line;
}

const RowLayout& row_layout() {
  return screen::backend().shows_wide_characters() ? kGreekLayout : kLatinLayout;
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
  std::array<char, 48> keys{};
  std::snprintf(keys.data(), keys.size(), "%s", " Up, Down  Enter: its verses  Esc: close ");
  const int room = box_right() - kLeft - 3;
  if (room < static_cast<int>(std::strlen(keys.data()))) keys[static_cast<std::size_t>(std::max(room, 0))] = '\0';
  screen::write_text(keys.data(), place.bottom, kLeft + 2, kBoxForeground, kBoxBackground);
  if (rows.count > place.shown && box_right() == kRight) {
    std::array<char, 32> where{};
    std::snprintf(where.data(), where.size(), " %d-%d of %d ", place.top + 1, place.top + place.shown,
                  rows.count);
    screen::write_text(where.data(), place.bottom, kRight - 2 - static_cast<int>(std::strlen(where.data())),
                       kBoxForeground, kBoxBackground);
  }
}

void draw_box_rows(int verse, const BoxPlace& place) {
  const int right = box_right();
  screen::draw_box(1, kLeft, place.bottom, right);
  draw_frame_texts(verse, place);
  for (int r = 0; r < place.shown; ++r) {
    const int i = place.top + r;
    const RowLayout& layout = row_layout();
    std::array<char, kRowWidth + 1> line{};
    if (i < rows.count) {
      line = row_line(i, layout);
    } else {
      std::fill(line.begin(), line.end() - 1, ' ');
    }
    line[static_cast<std::size_t>(right - kLeft - 1)] = '\0';
    const bool selected = i == place.selected;
    const int foreground = selected ? kBoxBackground : kBoxForeground;
    const int background = selected ? kBoxForeground : kBoxBackground;
    screen::write_text(line.data(), 2 + r, kLeft + 1, foreground, background);
    const store::LexiconEntry* entry =
        i < rows.count ? store::find_lexicon_entry(rows.ranges[static_cast<std::size_t>(i)].number) : nullptr;
    const int greek_width = std::min(layout.greek_width, right - layout.greek_column);
    if (layout.greek_column != 0 && entry != nullptr && greek_width > 0) {
      screen::write_wide_text(store::lexicon_field(*entry, store::kGreek), 2 + r, layout.greek_column,
                              greek_width, foreground, background);
    }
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

int saved_right = kRight;   // the right edge of the picture saved under the box

void save_beneath(int last_row) {
  saved_right = box_right();
  screen::save_area(1, last_row + 1, kLeft, saved_right + 1, saved_cells);
  open_box.saved_last_row = last_row;
}

void restore_beneath(int last_row) { screen::restore_area(1, last_row + 1, kLeft, saved_right + 1, saved_cells); }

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
  const screen::PictureShift before = screen::place_picture(3, 20, 5, 61);
  screen::save_area(3, 6, kLeft, kRight + 1, saved_cells);
  screen::draw_box(3, 20, 5, 61);
  screen::write_text(" No word of this verse has a number ", 4, 22, kBoxForeground, kBoxBackground);
  screen::read_key();
  screen::restore_area(3, 6, kLeft, kRight + 1, saved_cells);
  screen::end_picture(before);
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
