#include "display/views.h"

#include <algorithm>
#include <cstring>

#include "display/page_geometry.h"
#include "screen/italics.h"
#include "screen/screen.h"
#include "screen/settings_record.h"
#include "screen/text_service.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "store/decoder.h"
#include "store/reference.h"
#include "store/speech.h"
#include "store/text.h"

namespace display {

namespace {

// The page's one writer is this file.
struct Page {
  int start;      // page_start
  int next;       // next_page_start
  RowMap rows;    // row_map
};
Page shown{};

bool red_letters = false;   // Alt-J: off at start, kept for the run

// Where the verse text being drawn has words of Jesus and supplied words; empty but while
// red letters are drawn.
struct SpeechSpans {
  std::array<store::TextSpan, store::kVerseSpans> jesus;
  std::array<store::TextSpan, store::kVerseSpans> supplied;
  int jesus_count = 0;
  int supplied_count = 0;
};
SpeechSpans speech{};

bool in_spans(const store::TextSpan* spans, int count, int at) {
  for (int s = 0; s < count; ++s) {
    if (at < spans[s].start) return false;
    if (at < spans[s].end) return true;
  }
  return false;
}

void find_speech_spans(int verse, const char* text, int length) {
  speech.jesus_count = store::speech_text_spans(verse, text, length, store::kWordOfJesus, speech.jesus.data(),
                                                store::kVerseSpans);
  speech.supplied_count = store::speech_text_spans(verse, text, length, store::kSuppliedWord,
                                                   speech.supplied.data(), store::kVerseSpans);
}

void forget_speech_spans() {
  speech.jesus_count = 0;
  speech.supplied_count = 0;
}

// The words of Jesus in the palette's red: light red on a dark background, red on a light one.
std::uint8_t jesus_attribute() {
  const int background = screen::settings.background_color & 0x0F;
  const bool light = background == 7 || background >= 9;
  return screen::attribute_of(light ? 4 : 12);
}

constexpr int kPickColumn = 12;       // picking cursor of Full and Brief text
constexpr int kBriefLead = 30;        // how far before the first search word a line starts, at 66
constexpr int kRangeLastOffset = 13;  // the range's last verse from its first
// While another text than the KJV is in use the status line names it, the range's end
// moved left to make room: "MAT 1:1  JOH 21:25  WEB".
constexpr int kRangeLastOffsetNamed = 9;
constexpr int kRangeNameOffset = 20;

// The reading view while another text is in use: the KJV beside it (from the column where
// both fit) or below each verse, indented.
constexpr int kSideBySideColumns = 147;   // 12 of references, 66 a text, 2 between, 66, 1
constexpr int kBesideColumn = kTextColumn + kWidestMeasure + 2;
constexpr int kBelowIndent = 2;

bool use_bios() { return screen::settings.use_bios != 0; }

// One character with an attribute, in either output mode. Nothing outside the grid is
// written, whatever a caller computes.
void put_cell(int row, int column, char character, std::uint8_t attribute) {
  const screen::GridSize size = screen::grid_size();
  if (row < 1 || row > size.rows || column < 1 || column > size.columns) return;
  const auto byte = static_cast<std::uint8_t>(character);
  if (use_bios()) {
    screen::set_text_position(row, column);
    screen::write_cell_at_cursor(byte, attribute);
  } else {
    screen::video_buffer[(row - 1) * size.columns + (column - 1)] = static_cast<screen::Cell>(attribute << 8 | byte);
  }
}

// A string in one foreground. "bios" mode writes it in the service's colour of the moment,
// which the callers set where the colour matters.
void put_string(int row, int column, const char* text, int foreground) {
  if (use_bios()) {
    screen::set_text_position(row, column);
    screen::output_text(text);
    return;
  }
  const std::uint8_t attribute = screen::attribute_of(foreground);
  for (int i = 0; text[i] != '\0'; ++i) put_cell(row, column + i, text[i], attribute);
}

// The reference of a verse number; values no verse has are shown as the nearest bound
// of 0..last verse rather than read outside the reference table.
void format_verse(int verse, char* buffer) {
  if (verse < 0) verse = 0;
  if (verse > store::kVerseCount) verse = store::kVerseCount;
  store::format_reference(verse, buffer);
}

// A string in foreground in both output modes, the service's colour the text's afterwards.
void put_coloured_string(int row, int column, const char* text, int foreground) {
  if (use_bios()) screen::set_text_color(foreground);
  put_string(row, column, text, foreground);
  if (use_bios()) screen::set_text_color(screen::settings.text_color);
}

void put_reference(int row, int column, int verse) {
  std::array<char, store::kReferenceBuffer> reference{};
  format_verse(verse, reference.data());
  put_string(row, column, reference.data(), screen::settings.reference_color);
}

// The reference of a Full or Brief text row, in the reference colour in both modes.
void put_row_reference(int row, int verse) {
  if (use_bios()) screen::set_text_color(screen::settings.reference_color);
  put_reference(row, 1, verse);
  if (use_bios()) screen::set_text_color(screen::settings.text_color);
}

void record_row(bool keep_row_map, int verse, int row, int column) {
  if (keep_row_map || shown.rows.count >= kRowMapSlots - 1) return;
  const int i = ++shown.rows.count;
  shown.rows.verse[i] = static_cast<std::uint16_t>(verse);
  shown.rows.row[i] = static_cast<std::uint8_t>(row);
  shown.rows.column[i] = static_cast<std::uint16_t>(column);
}

// The first hit at or after page_start becomes page_start.
int first_verse_of_page() {
  shown.start = shown.start < 1 ? 0 : search::verse_set_next(shown.start);
  return shown.start;
}

int verse_text_length(int length) {
  if (length < 0) return 0;
  return length < store::kVerseTextSize ? length : store::kVerseTextSize - 1;
}

// The marks < and > switch between the text and the word colour and take no column.
// Returns false when a line break ran past last_row.
// With red letters the words of Jesus take his colour outside the marks, and the supplied
// words are set in italics, marked or not.
bool draw_marked_text(const char* text, int start, int end, int& row, int last_row) {
  bool marked = false;
  int column = kTextColumn;
  for (int i = start; i < end && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == '<' || c == '>') {
      marked = c == '<';
    } else if (c == '\n') {
      if (++row > last_row) return false;
      column = kTextColumn;
    } else {
      std::uint8_t attribute = screen::text_attribute();
      if (marked) {
        attribute = screen::attribute_of(screen::settings.word_color);
      } else if (in_spans(speech.jesus.data(), speech.jesus_count, i)) {
        attribute = jesus_attribute();
      }
      put_cell(row, column, c, attribute);
      if (in_spans(speech.supplied.data(), speech.supplied_count, i)) {
        const int index = screen::cell_index(row, column);
        if (index >= 0) screen::set_italic(index, screen::video_buffer[index]);
      }
      ++column;
    }
  }
  return true;
}

// Position of the last space in [low, high], or -1.
int last_space(const char* text, int low, int high) {
  for (int i = high; i >= low; --i) {
    if (text[i] == ' ') return i;
  }
  return -1;
}

// Position of the first space in [low, length), or -1.
int first_space(const char* text, int low, int length) {
  for (int i = low; i < length; ++i) {
    if (text[i] == ' ') return i;
  }
  return -1;
}

// Decodes verse into verse_text and breaks it into Full text lines; returns its length.
int full_text_lines_of(int verse) {
  const int length = verse_text_length(store::decode_verse(verse));
  break_full_text_lines(store::verse_text.data(), length, page_geometry().measure);
  return length;
}

// The rows of the verse text that full_text_lines_of left in verse_text.
int rows_of_lines(int length) {
  const char* text = store::verse_text.data();
  return 1 + static_cast<int>(std::count(text, text + length, '\n'));
}

}  // namespace

const int& page_start = shown.start;
const int& next_page_start = shown.next;
const RowMap& row_map = shown.rows;

void clear_page() {
  shown.start = 0;
  shown.next = 0;
}

void reset_page() {
  clear_page();
  shown.rows.count = 0;
}

void page_from(int verse) {
  shown.start = verse;
  shown.next = 0;
}

bool page_to_first_hit() {
  if (shown.start == 0) return false;
  shown.start = 1;
  return true;
}

bool page_to_next() {
  if (shown.next == 0 || shown.start == 0) return false;
  shown.start = shown.next;
  return true;
}

void break_full_text_lines(char* text, int length, int measure) {
  length = verse_text_length(length);
  int line_start = 0;
  int p = measure;
  while (p < length) {
    const int space = last_space(text, line_start, p);
    // A line of more than 66 characters without a space is left whole; the view keeps
    // it within the row.
    if (space < 0) return;
    text[space] = '\n';
    line_start = space + 1;
    p = space + measure + 1;
  }
}

void brief_window(const char* text, int length, int& start, int& end, int measure) {
  length = verse_text_length(length);
  start = 0;
  end = length;
  if (length <= measure) return;
  const int window = measure + 1;
  const int lead = measure * kBriefLead / kWidestMeasure;

  const char* mark = static_cast<const char*>(std::memchr(text, '<', static_cast<std::size_t>(length)));
  const int first_mark = mark == nullptr ? length : static_cast<int>(mark - text);
  if (first_mark >= lead) {
    int s = first_mark - lead;
    if (length - s < window) s = length - window - 1;
    if (s < 0) s = 0;
    const int space = first_space(text, s, length);
    start = space < 0 ? 0 : space + 1;
  }

  const int e = start + window;
  if (e >= length) return;
  const int space = last_space(text, start, e);
  end = space < 0 ? e : space;
}

void draw_status_line() {
  const PageGeometry page = page_geometry();
  screen::set_text_position(page.range_row, page.range_column);
  screen::output_text("                         ");
  const bool named = !store::is_current(store::kjv_text);
  std::array<char, store::kReferenceBuffer> reference{};
  format_verse(search::current_range.first, reference.data());
  put_string(page.range_row, page.range_column, reference.data(), screen::settings.text_color);
  format_verse(search::current_range.last, reference.data());
  put_string(page.range_row, page.range_column + (named ? kRangeLastOffsetNamed : kRangeLastOffset), reference.data(),
             screen::settings.text_color);
  if (named) put_coloured_string(page.range_row, page.range_column + kRangeNameOffset, store::text().name, screen::settings.reference_color);
}

bool draw_full_text_verse(int verse, int& row) {
  row += draw_full_text_rows(verse, row);
  return row <= page_geometry().last_row;
}

int draw_full_text_rows(int verse, int row) {
  const int length = full_text_lines_of(verse);
  put_row_reference(row, verse);
  if (red_letters) find_speech_spans(verse, store::verse_text.data(), length);
  draw_marked_text(store::verse_text.data(), 0, length, row, page_geometry().last_row);
  forget_speech_spans();
  return rows_of_lines(length);
}

bool red_letters_on() { return red_letters; }
void set_red_letters(bool on) { red_letters = on; }

bool toggle_red_letters() {
  if (store::text().speech == nullptr) {
    screen::show_message(kWordsOfJesusNotMarked);
    return false;
  }
  red_letters = !red_letters;
  return true;
}

int full_text_rows(int verse) { return rows_of_lines(full_text_lines_of(verse)); }

namespace {

// The other text of the reading view: the KJV while another text is in use, else none.
const store::Text* reading_other_text() {
  return store::is_current(store::kjv_text) ? nullptr : &store::kjv_text;
}

bool side_by_side() { return screen::grid_size().columns >= kSideBySideColumns; }

std::array<char, store::decoded_capacity(store::kNoMarks)> other_text{};

// Decodes verse of the other text into other_text, broken into lines of at most width
// characters as Full text breaks its own; returns its length.
int other_text_lines_of(const store::Text& text, int verse, int width) {
  const int length = verse_text_length(store::decode_plain(text, verse, other_text.data(),
                                                           static_cast<int>(other_text.size())));
  int line_start = 0;
  for (int p = width; p < length;) {
    const int space = last_space(other_text.data(), line_start, p);
    if (space < 0) break;
    other_text[static_cast<std::size_t>(space)] = '\n';
    line_start = space + 1;
    p = space + width + 1;
  }
  return length;
}

int other_text_rows(int length) {
  return 1 + static_cast<int>(std::count(other_text.data(), other_text.data() + length, '\n'));
}

int other_column() { return side_by_side() ? kBesideColumn : kTextColumn + kBelowIndent; }
int other_width() {
  const int measure = page_geometry().measure;
  return side_by_side() ? measure : measure - kBelowIndent;
}

// The lines in other_text from row on at column, in the text colour, down to last_row.
void draw_other_lines(int length, int row, int column, int last_row) {
  const std::uint8_t attribute = screen::text_attribute();
  int at = column;
  for (int i = 0; i < length && row <= last_row; ++i) {
    if (other_text[static_cast<std::size_t>(i)] == '\n') {
      ++row;
      at = column;
      continue;
    }
    put_cell(row, at++, other_text[static_cast<std::size_t>(i)], attribute);
  }
}

}  // namespace

int reading_verse_rows(int verse) {
  const store::Text* other = reading_other_text();
  const int own = full_text_rows(verse);
  if (other == nullptr) return own;
  const int rows = other_text_rows(other_text_lines_of(*other, verse, other_width()));
  return side_by_side() ? std::max(own, rows) : own + rows;
}

int draw_reading_verse_rows(int verse, int row) {
  const store::Text* other = reading_other_text();
  const int own = draw_full_text_rows(verse, row);
  if (other == nullptr) return own;
  const int length = other_text_lines_of(*other, verse, other_width());
  const int other_row = side_by_side() ? row : row + own;
  draw_other_lines(length, other_row, other_column(), page_geometry().last_row);
  const int rows = other_text_rows(length);
  return side_by_side() ? std::max(own, rows) : own + rows;
}

void draw_reading_names() {
  const store::Text* other = reading_other_text();
  if (other == nullptr) return;
  const int row = kFirstResultRow - 1;
  const int names = screen::settings.reference_color;
  put_coloured_string(row, kTextColumn, store::text().name, names);
  if (side_by_side()) {
    put_coloured_string(row, kBesideColumn, other->name, names);
  } else {
    put_coloured_string(row, kTextColumn + 4, "with the", screen::settings.text_color);
    put_coloured_string(row, kTextColumn + 13, other->name, names);
    put_coloured_string(row, kTextColumn + 17, "below each verse", screen::settings.text_color);
  }
}

void draw_full_text(bool keep_row_map) {
  int row = kFirstResultRow;
  int verse = first_verse_of_page();
  while (verse != 0) {
    record_row(keep_row_map, verse, row, kPickColumn);
    shown.next = verse;
    if (!draw_full_text_verse(verse, row)) return;
    verse = search::verse_set_next(verse + 1);
  }
  shown.next = 0;
}

void draw_brief_text(bool keep_row_map) {
  const int last_row = page_geometry().last_row;
  int row = kFirstResultRow;
  int verse = first_verse_of_page();
  shown.next = shown.start;
  while (verse != 0 && row <= last_row) {
    record_row(keep_row_map, verse, row, kPickColumn);
    const int length = verse_text_length(store::decode_verse(verse));
    put_row_reference(row, verse);
    int start = 0;
    int end = 0;
    brief_window(store::verse_text.data(), length, start, end, page_geometry().measure);
    draw_marked_text(store::verse_text.data(), start, end, row, last_row);
    ++row;
    verse = search::verse_set_next(verse + 1);
    shown.next = verse;
  }
}

void draw_references(bool keep_row_map) {
  const PageGeometry page = page_geometry();
  const int last_column = kFirstReferenceColumn + (page.reference_columns - 1) * kReferenceColumnWidth;
  int row = kFirstResultRow;
  int column = kFirstReferenceColumn;
  int verse = first_verse_of_page();
  shown.next = 0;
  if (verse == 0) return;
  screen::set_text_color(screen::settings.reference_color);
  while (verse != 0) {
    record_row(keep_row_map, verse, row, column - 1);
    put_reference(row, column, verse);
    verse = search::verse_set_next(verse + 1);
    shown.next = verse;
    if (++row > page.last_row) {
      row = kFirstResultRow;
      column += kReferenceColumnWidth;
      if (column > last_column) break;
    }
  }
  screen::set_text_color(screen::settings.text_color);
}

void draw_current_view(bool keep_row_map) {
  switch (screen::drawn_display_method(screen::settings.display_method)) {
    case screen::kFullText: draw_full_text(keep_row_map); break;
    case screen::kBriefText: draw_brief_text(keep_row_map); break;
    case screen::kReferences: draw_references(keep_row_map); break;
  }
}

void redraw_screen() {
  screen::clear_screen();
  draw_status_line();
  shown.rows.count = 0;
  if (shown.start != 0) draw_current_view(false);
}

}  // namespace display
