// The result views (Full text, Brief text, References), the status line and paging.
#pragma once

#include <array>
#include <cstdint>

#include "display/page_geometry.h"

namespace display {

// The page: where the result on screen starts and where its next page would. Only
// display/views.cc changes it (the views as they draw, and the functions below that the
// session and the command keys call); everyone else reads it here.
extern const int& page_start;        // first verse of the page on screen; 0: no result
extern const int& next_page_start;   // first verse of the next page; 0: none

// Entry 0 is never used, and one slot more than the largest page keeps the bound check simple.
inline constexpr int kRowMapSlots = kMostPageEntries + 2;
struct RowMap {
  int count;
  std::array<std::uint16_t, kRowMapSlots> verse;   // entries 1..count
  std::array<std::uint8_t, kRowMapSlots> row;
  std::array<std::uint16_t, kRowMapSlots> column;
};
static_assert(kLargestPage.last_row <= 255, "RowMap rows are bytes");
extern const RowMap& row_map;   // the page drawn last; made by the views alone

// No result on screen.
void clear_page();
// As at start: no result and an empty RowMap.
void reset_page();
// The page starts at the first hit at or after verse (1: a new result, from its first hit);
// its next page is known once it is drawn.
void page_from(int verse);
// PgUp: back to the first hit of the result on screen; false when there is none.
bool page_to_first_hit();
// PgDn: on to the next page; false when there is no result or no next page.
bool page_to_next();

void draw_status_line();
void draw_full_text(bool keep_row_map);
void draw_brief_text(bool keep_row_map);
void draw_references(bool keep_row_map);
void draw_current_view(bool keep_row_map);   // by screen::settings.display_method
// Lays verse out from row (in the result area) as Full text shows it and moves row past it;
// false when the bottom of the result area was reached.
bool draw_full_text_verse(int verse, int& row);
// The same from row, down to the bottom of the result area at most; returns the rows that
// the whole verse takes.
int draw_full_text_rows(int verse, int row);
// The rows that verse takes when Full text lays it out, without drawing it.
int full_text_rows(int verse);
// The reading view: while another text than the KJV is in use (Alt-W) each verse shows
// the KJV too, beside it where the window has 147 columns, else below it, indented; with
// the KJV in use these are full_text_rows and draw_full_text_rows.
int reading_verse_rows(int verse);
int draw_reading_verse_rows(int verse, int row);
// The texts' names over the reading view (row 2), while the KJV is shown beside another.
void draw_reading_names();
// Red letters (Alt-J): Full text and the reading view show the words of Jesus in the red of
// the palette and the supplied words in italics. Off at start, kept for the run.
bool red_letters_on();
void set_red_letters(bool on);
// What the screen says where a text has no words of Jesus marked (the KJV and the WEB
// have them; a text of the tests has not).
inline constexpr const char* kWordsOfJesusNotMarked = "Jesus' words not marked";
// Alt-J: red letters on or off. In a text without the words of Jesus marked it says so in
// the message box instead, changes nothing and returns false.
bool toggle_red_letters();
// Clears the screen, draws the status line, empties the RowMap and draws the page.
void redraw_screen();

// Breaks text (length characters) into lines at spaces, as the Full text view and the
// reading view lay verses out.
void break_full_text_lines(char* text, int length, int measure = kWidestMeasure);
// The window [start, end) of a verse text that Brief text shows.
void brief_window(const char* text, int length, int& start, int& end, int measure = kWidestMeasure);

}  // namespace display
