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
#include "store/text.h"

namespace display {
namespace {

// The box stands from column 1 and row 1 to the last row of the result area, so that the 22
// runs of JOH 3:16 fit on a screen of 24 rows; a taller screen shows more. It is 80 columns
// wide, and wider on a wider screen, up to what the longest field of every row needs.
constexpr int kLeft = 1;
constexpr int kNarrowRight = 80;
constexpr int kWordsColumn = 3;
constexpr int kFieldGap = 1;

// The widths of a row's fields; the columns follow from them. On a terminal that shows
// Greek letters the Greek word takes room from the English words and the transliteration,
// which are mostly short, in the 80-column box.
struct RowWidths {
  int words;
  int greek;   // 0: no Greek
  int transliteration;
  int gloss;   // up to the frame, one blank before it
};
constexpr int kNumberWidth = 5;   // G5624
constexpr RowWidths kLatinWidths = {30, 0, 17, 21};
constexpr RowWidths kGreekWidths = {19, 14, 13, 21};
// The longest of each field among the numbers that tag the text: the widest box needs no cut.
constexpr RowWidths kLongest = {35, 17, 17, 69};

// Where a wider screen gives a field more room: the fields in this order, each up to its
// width here. The English words first to the 30 columns they have without Greek, the Greek
// fields whole, then the gloss, which is the reading, and last the few longest runs.
struct Growth {
  int RowWidths::*field;
  int up_to;
};
constexpr std::array<Growth, 5> kGrowth = {{{&RowWidths::words, 30},
                                            {&RowWidths::greek, kLongest.greek},
                                            {&RowWidths::transliteration, kLongest.transliteration},
                                            {&RowWidths::gloss, kLongest.gloss},
                                            {&RowWidths::words, kLongest.words}}};

struct RowLayout {
  int words_width;
  int number_column;
  int greek_column;   // 0: no Greek
  int greek_width;
  int transliteration_column;
  int transliteration_width;
  int gloss_column;
  int gloss_width;
  int right;          // the frame's right side
};

constexpr RowLayout layout_of(const RowWidths& w) {
  const int number = kWordsColumn + w.words + kFieldGap;
  const int greek = w.greek != 0 ? number + kNumberWidth + kFieldGap : 0;
  const int transliteration = (greek != 0 ? greek + w.greek : number + kNumberWidth) + kFieldGap;
  const int gloss = transliteration + w.transliteration + kFieldGap;
  return {w.words, number, greek, w.greek, transliteration, w.transliteration, gloss, w.gloss,
          gloss + w.gloss + kFieldGap};
}

// The 80-column box, given the columns more that the screen has, grown field by field.
constexpr RowLayout grown_layout(RowWidths widths, int more) {
  for (const Growth& g : kGrowth) {
    int& width = widths.*g.field;
    if (width == 0) continue;   // no Greek
    const int step = std::clamp(g.up_to - width, 0, more);
    width += step;
    more -= step;
  }
  return layout_of(widths);
}

constexpr int kWidestRight = grown_layout(kGreekWidths, screen::kMaxColumns).right;
constexpr int kRowBuffer = kWidestRight - kLeft - 1;   // inside the frame
static_assert(layout_of(kLatinWidths).right == kNarrowRight && layout_of(kGreekWidths).right == kNarrowRight);
static_assert(layout_of(kLatinWidths).number_column == 34 && layout_of(kLatinWidths).gloss_column == 58);
static_assert(grown_layout(kLatinWidths, screen::kMaxColumns).right == 133);
static_assert(kWidestRight == 151 && kWidestRight <= screen::kMaxColumns);

using RowLine = std::array<char, kRowBuffer + 1>;
constexpr std::array<char, 4> kCut = {'.', '.', '.', '\0'};
constexpr int kCutLength = 3;

constexpr int kBoxForeground = 7;
constexpr int kBoxBackground = 0;

std::array<std::uint8_t, screen::kMaxRows * (kWidestRight + 1) * 2> saved_cells{};

// The ranges are offsets into text, so the two must always be refilled together.
struct BoxRows {
  std::array<char, store::kVerseTextSize + store::kVerseTextBlockRoom + 64> text{};
  int length = 0;
  std::array<store::TextRange, store::kVerseRuns> ranges{};
  int count = 0;
};
BoxRows rows;

// Copies at most width bytes of text[0, length) into out at column (counted from the
// row's first column inside the frame).
void put(RowLine& out, int column, const char* text, int length, int width) {
  const int at = column - kLeft - 1;
  const int n = std::min(length, width);
  if (at < 0 || at + n > kRowBuffer) return;
  std::memcpy(out.data() + at, text, static_cast<std::size_t>(n));
}

// How many bytes of text[0, length) stand before "..." in width columns: the longest run of
// whole words that leaves room for the dots, without the blank and the comma or semicolon
// that ended the last; a first word longer than that is cut where the dots begin.
int kept_before_cut(const char* text, int length, int width) {
  int kept = 0;
  for (int i = 1; i < length && i + kCutLength <= width; ++i) {
    if (text[i] == ' ') kept = i;
  }
  while (kept > 0 && (text[kept - 1] == ' ' || text[kept - 1] == ',' || text[kept - 1] == ';')) --kept;
  return kept == 0 ? std::max(width - kCutLength, 0) : kept;
}

// text[0, length) in at most width columns: whole, or cut after a word and ended with "...".
void put_cut(RowLine& out, int column, const char* text, int length, int width) {
  if (length <= width) {
    put(out, column, text, length, width);
    return;
  }
  const int kept = kept_before_cut(text, length, width);
  put(out, column, text, kept, kept);
  put(out, column + kept, kCut.data(), kCutLength, kCutLength);
}

void put_cut(RowLine& out, int column, const char* text, int width) {
  put_cut(out, column, text, static_cast<int>(std::strlen(text)), width);
}

// The row of run i: its English words, its number, the transliteration and the gloss; the
// Greek word, which is not code page 437, is written over the row by draw_box_rows.
RowLine row_line(int i, const RowLayout& layout) {
  RowLine line{};
  std::fill(line.begin(), line.begin() + (layout.right - kLeft - 1), ' ');
  const store::TextRange& range = rows.ranges[static_cast<std::size_t>(i)];
  put_cut(line, kWordsColumn, rows.text.data() + range.start, range.end - range.start, layout.words_width);
  std::array<char, 8> number{};
  std::snprintf(number.data(), number.size(), "G%d", range.number);
  put_cut(line, layout.number_column, number.data(), kNumberWidth);
  const store::LexiconEntry* entry = store::find_lexicon_entry(range.number);
  if (entry != nullptr) {
    put_cut(line, layout.transliteration_column, store::lexicon_field(*entry, store::kTransliteration),
            layout.transliteration_width);
    put_cut(line, layout.gloss_column, store::lexicon_field(*entry, store::kGloss), layout.gloss_width);
  }
  return line;
}

// The Greek word of a row in its column, cut with "..." when it has more letters than room,
// and cut at the frame of a box narrowed by the window.
void draw_greek(const char* greek, int row, const RowLayout& layout, int foreground, int background) {
  const int room = std::min(layout.greek_width, layout.right - layout.greek_column);
  int letters = 0;
  for (const char* at = greek; *at != '\0'; ++at) {
    if ((static_cast<unsigned char>(*at) & 0xC0) != 0x80) ++letters;
  }
  if (letters <= layout.greek_width) {
    screen::write_wide_text(greek, row, layout.greek_column, room, foreground, background);
    return;
  }
  const int kept = layout.greek_width - kCutLength;
  screen::write_wide_text(greek, row, layout.greek_column, std::min(kept, room), foreground, background);
  RowLine dots{};
  put(dots, kLeft + 1, kCut.data(), kCutLength, kCutLength);
  dots[static_cast<std::size_t>(std::clamp(room - kept, 0, kCutLength))] = '\0';
  if (room > kept) screen::write_text(dots.data(), row, layout.greek_column + kept, foreground, background);
}

// The layout for the screen as it is now: the 80-column box, grown on a wider screen. In a
// window narrower than 80 columns the frame stands at the window's last column and each row
// is cut there (the words and the number first, then the transliteration and the gloss as
// the width allows).
RowLayout row_layout() {
  const RowWidths& base = screen::backend().shows_wide_characters() ? kGreekWidths : kLatinWidths;
  const int columns = screen::grid_size().columns;
  RowLayout layout = grown_layout(base, std::max(columns - kNarrowRight, 0));
  layout.right = std::min(layout.right, columns);
  return layout;
}

// Kept true throughout: selected is a valid run and lies in top to top + shown - 1.
struct BoxPlace {
  int bottom;    // the row of the lower frame
  int shown;     // rows of runs the box holds
  int top;       // the first run shown
  int selected;  // the run Enter takes
};

void draw_frame_texts(int verse, const BoxPlace& place, int right) {
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  std::array<char, 40> title{};
  // Read from the KJV's verse, which the title says while another text is on the page.
  const char* whose = store::is_current(store::kjv_text) ? "" : " (KJV)";
  std::snprintf(title.data(), title.size(), " Greek of %s%s ", reference.data(), whose);
  screen::write_text(title.data(), 1, kLeft + 2, kBoxForeground, kBoxBackground);
  std::array<char, 48> keys{};
  std::snprintf(keys.data(), keys.size(), "%s", " Up, Down  Enter: its verses  Esc: close ");
  const int room = right - kLeft - 3;
  if (room < static_cast<int>(std::strlen(keys.data()))) keys[static_cast<std::size_t>(std::max(room, 0))] = '\0';
  screen::write_text(keys.data(), place.bottom, kLeft + 2, kBoxForeground, kBoxBackground);
  if (rows.count > place.shown && right >= kNarrowRight) {
    std::array<char, 32> where{};
    std::snprintf(where.data(), where.size(), " %d-%d of %d ", place.top + 1, place.top + place.shown,
                  rows.count);
    screen::write_text(where.data(), place.bottom, right - 2 - static_cast<int>(std::strlen(where.data())),
                       kBoxForeground, kBoxBackground);
  }
}

void draw_box_rows(int verse, const BoxPlace& place) {
  const RowLayout layout = row_layout();
  screen::draw_box(1, kLeft, place.bottom, layout.right);
  draw_frame_texts(verse, place, layout.right);
  for (int r = 0; r < place.shown; ++r) {
    const int i = place.top + r;
    RowLine line{};
    if (i < rows.count) {
      line = row_line(i, layout);
    } else {
      std::fill(line.begin(), line.begin() + (layout.right - kLeft - 1), ' ');
    }
    line[static_cast<std::size_t>(layout.right - kLeft - 1)] = '\0';
    const bool selected = i == place.selected;
    const int foreground = selected ? kBoxBackground : kBoxForeground;
    const int background = selected ? kBoxForeground : kBoxBackground;
    screen::write_text(line.data(), 2 + r, kLeft + 1, foreground, background);
    const store::LexiconEntry* entry =
        i < rows.count ? store::find_lexicon_entry(rows.ranges[static_cast<std::size_t>(i)].number) : nullptr;
    if (layout.greek_column != 0 && entry != nullptr && layout.greek_column < layout.right) {
      draw_greek(store::lexicon_field(*entry, store::kGreek), 2 + r, layout, foreground, background);
    }
  }
  screen::set_text_position(2 + place.selected - place.top, kLeft + 1);
}

// Moves the selection by step runs, the shown rows following it.
void move_selection(BoxPlace& place, int step) {
  // Clamping lets callers pass oversized steps, as Home and End do with the full count. It needs
  // at least one run. With 30 runs and 22 rows, PgDn from run 0 selects 22 and sets top to 1; a
  // second one stops at 29 with top 8.
  place.selected = std::clamp(place.selected + step, 0, rows.count - 1);
  if (place.selected < place.top) place.top = place.selected;
  if (place.selected >= place.top + place.shown) place.top = place.selected - place.shown + 1;
}

// The box open now, kept here so that a new terminal size met in its key wait can lay it
// out again.
struct OpenBox {
  int verse;
  BoxPlace place;
  int saved_last_row;             // the last row and the end column of the picture saved
  int saved_end_column;           // under the box
  screen::ResizeHandler draw_beneath;
};
OpenBox open_box{};

void save_beneath(int last_row) {
  const int end_column = row_layout().right + 1;
  screen::save_area(1, last_row + 1, kLeft, end_column, saved_cells);
  open_box.saved_last_row = last_row;
  open_box.saved_end_column = end_column;
}

void restore_beneath() {
  screen::restore_area(1, open_box.saved_last_row + 1, kLeft, open_box.saved_end_column, saved_cells);
}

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
  screen::save_area(3, 6, kLeft, kNarrowRight + 1, saved_cells);
  screen::draw_box(3, 20, 5, 61);
  screen::write_text(" No word of this verse has a number ", 4, 22, kBoxForeground, kBoxBackground);
  screen::read_key();
  screen::restore_area(3, 6, kLeft, kNarrowRight + 1, saved_cells);
  screen::end_picture(before);
}

// The Strong's numbers tag the King James words, so the box reads the KJV's verse whichever
// text the page shows; the page's text is current again before anything is drawn.
void read_tagged_runs(int verse) {
  store::Text& page_text = *store::current::text;
  store::use_text(store::kjv_text);
  rows.length = store::decode_verse_into(verse, store::kNoMarks, rows.text.data(), static_cast<int>(rows.text.size()));
  rows.count = store::tagged_text_ranges(verse, rows.text.data(), rows.length, rows.ranges.data(),
                                         static_cast<int>(rows.ranges.size()));
  store::use_text(page_text);
}

}  // namespace

int show_strongs_box(int verse, screen::ResizeHandler draw_beneath) {
  read_tagged_runs(verse);
  if (rows.count == 0) {
    show_no_numbers();
    return 0;
  }
  open_box = {verse, {}, 0, 0, draw_beneath};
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
  restore_beneath();
  return chosen;
}

}  // namespace display
