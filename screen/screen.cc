/*
 * Draws text, frames and message boxes on the grid, and saves and restores the rectangles they
 * cover. Several writers have two paths: with use_bios they go through the text position and the
 * text service, otherwise they store Cells straight into video_buffer, dropping those for which
 * cell_index gives a negative index. A box is drawn in a fixed order: place_picture sets the
 * shared picture_shift, save_area keeps and blanks the ground, and after use restore_area and then
 * end_picture undo both.
 */
#include "screen/screen.h"

#include <algorithm>

#include "screen/keyboard.h"
#include "screen/settings_record.h"

namespace screen {

std::uint8_t color_display = 1;
// Two bytes a Cell, character then attribute. Messages have a buffer of their own, so one can
// appear over an open menu without spoiling what the menu saved.
std::array<std::uint8_t, kDialogSaveCells * 2> dialog_save_buffer{};
std::array<std::uint8_t, kMessageSaveCells * 2> message_save_buffer{};

namespace {

constexpr std::uint8_t kFrameVertical = 179;
constexpr std::uint8_t kFrameHorizontal = 205;
constexpr std::uint8_t kFrameTopLeft = 213;
constexpr std::uint8_t kFrameTopRight = 184;
constexpr std::uint8_t kFrameBottomLeft = 212;
constexpr std::uint8_t kFrameBottomRight = 190;
constexpr int kMonochromeMode = 7;

std::uint8_t kept_cursor_start = 6;
std::uint8_t kept_cursor_end = 7;

bool bios_mode() { return settings.use_bios != 0; }

// Only for positions on the grid, which the callers have checked.
// A rectangle may be saved only when it lies on the screen and its Cells fit in the buffer;
// one moved by the picture shift may reach past the window, whose Cells are then left out.
bool area_fits(int first_row, int end_row, int first_column, int end_column,
               std::size_t buffer_bytes) {
  const GridSize size = grid_size();
  const bool shifted = picture_shift.rows != 0 || picture_shift.columns != 0;
  if (!shifted && (first_row < 1 || first_column < 1 || end_row > size.rows + 1 || end_column > size.columns + 1)) {
    return false;
  }
  // Empty or reversed rectangles stop here, before a negative difference could turn into a huge
  // unsigned count.
  if (first_row >= end_row || first_column >= end_column) return false;
  // The ends are exclusive: rows 3 to 6 and columns 53 to 79 make 3 * 26 = 78 Cells, or 156 bytes.
  const std::size_t cells = static_cast<std::size_t>(end_row - first_row) *
                            static_cast<std::size_t>(end_column - first_column);
  return cells * 2 <= buffer_bytes;
}

// The code point that starts at text and the bytes it takes; U+FFFD for a byte that starts
// no valid sequence (one byte taken).
char32_t next_code_point(const char* text, int& taken) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  taken = 1;
  const unsigned char lead = bytes[0];
  if (lead < 0x80) return lead;
  int follow = 0;
  char32_t code = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 and up would pass U+10FFFF, so no
  // branch takes them.
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    follow = 2;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    follow = 3;
    code = lead & 0x07;
  } else {
    return U'\uFFFD';
  }
  for (int i = 1; i <= follow; ++i) {
    // A text cut short fails here on its closing 0, so nothing past the end is read. taken is
    // still 1, and the next call starts at the byte after the lead.
    if ((bytes[i] & 0xC0) != 0x80) return U'\uFFFD';
    // Six bits a byte: for CE B1 the lead leaves 0x0E, and 0x0E << 6 | 0x31 is U+03B1.
    code = code << 6 | (bytes[i] & 0x3F);
  }
  // The least code that needs this many following bytes. E0 80 AF comes to 0x2F, below 0x800, and
  // is refused as overlong; surrogates are refused as well.
  constexpr std::array<char32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};
  if (code < kLeast[static_cast<std::size_t>(follow)] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return U'\uFFFD';
  }
  taken = 1 + follow;
  return code;
}

void write_frame_piece(std::uint8_t piece, int row, int column) {
  const char text[2] = {static_cast<char>(piece), '\0'};
  write_text(text, row, column, 7, 0);
}

}  // namespace

void detect_display() {
  // There is one grid whatever the display; only the colour flag depends on the mode.
  color_display = get_video_mode() == kMonochromeMode ? 0 : 1;
}

void save_cursor_shape() { get_cursor_shape(kept_cursor_start, kept_cursor_end); }

void restore_cursor_shape() { set_cursor_shape(kept_cursor_start, kept_cursor_end); }

void set_cursor_visible(bool visible) {
  if (visible) {
    set_cursor_shape(0, color_display == 1 ? 7 : 14);
  } else {
    set_cursor_shape(32, 0);
  }
}

void write_text(const char* text, int row, int column, int foreground, std::int32_t background) {
  if (bios_mode()) {
    // output_text takes its colours from the text service, so the current ones are set aside and
    // put back; the text position stays after the text.
    const int kept_text = get_text_color();
    const std::int32_t kept_background = get_background_color();
    set_text_color(foreground);
    set_background_color(background);
    set_text_position(row, column);
    output_text(text);
    set_text_color(kept_text);
    set_background_color(kept_background);
    return;
  }
  const Cell attribute =
      static_cast<Cell>(make_attribute(foreground, background) << 8);
  int length = 0;
  for (const char* p = text; *p != '\0'; ++p, ++length) {
    const int index = cell_index(row, column + length);
    // The cast matters for frame characters: where char is signed, 179 would widen to 0xFFB3 and
    // overwrite the attribute. Characters off the grid are skipped but still counted, so the rest
    // keep their columns.
    if (index >= 0) video_buffer[index] = attribute | static_cast<unsigned char>(*p);
  }
  set_text_position(row, column + length);
}

// Takes a finished attribute byte instead of two colours. Unlike write_text it leaves the text
// position alone when writing Cells directly, so mark_item sets it itself.
void write_attr_text(int row, int column, const char* text, std::uint8_t attribute) {
  const bool bios = bios_mode();
  for (const char* p = text; *p != '\0'; ++p, ++column) {
    const auto character = static_cast<std::uint8_t>(*p);
    if (bios) {
      set_text_position(row, column);
      write_cell_at_cursor(character, attribute);
    } else {
      const int index = cell_index(row, column);
      if (index >= 0) video_buffer[index] = static_cast<Cell>(attribute << 8 | character);
    }
  }
}

// Writes UTF-8, one column for each code point, until the text ends or width columns are used, and
// returns the columns used. It stores into the grid whatever use_bios says.
int write_wide_text(const char* text, int row, int column, int width, int foreground, std::int32_t background) {
  const Cell attribute = static_cast<Cell>(make_attribute(foreground, background) << 8);
  int written = 0;
  const char* at = text;
  while (*at != '\0' && written < width) {
    int taken = 1;
    const char32_t code = next_code_point(at, taken);
    at += taken;
    const int index = cell_index(row, column + written);
    ++written;
    if (index < 0) continue;
    const auto i = static_cast<std::size_t>(index);
    if (code < 0x80 && code != kWideStandIn) {
      video_buffer[index] = static_cast<Cell>(attribute | code);
    } else if (code <= 0xFFFF && code != U'\uFFFD' && code != kWideStandIn) {
      video_buffer[index] = static_cast<Cell>(attribute | kWideStandIn);
      video_buffer.wide[i] = static_cast<WideCharacter>(code);
    } else {
      // Invalid bytes and characters beyond the 16 bits of WideCharacter become a question mark.
      video_buffer[index] = static_cast<Cell>(attribute | '?');
    }
  }
  set_text_position(row, column + written);
  return written;
}

void save_area(int first_row, int end_row, int first_column, int end_column,
               std::span<std::uint8_t> buffer) {
  // restore_area makes the same test, so a rectangle refused here is neither blanked nor written
  // back later, given the same arguments and shift.
  if (!area_fits(first_row, end_row, first_column, end_column, buffer.size())) return;
  const bool bios = bios_mode();
  std::size_t at = 0;
  for (int column = first_column; column < end_column; ++column) {
    for (int row = first_row; row < end_row; ++row) {
      Cell saved;
      if (bios) {
        set_text_position(row, column);
        saved = read_cell_at_cursor();
        write_text(" ", row, column, 7, 0);
      } else {
        const int index = cell_index(row, column);
        // A Cell off the grid still takes its two bytes, as a space, so that restore_area finds
        // the others at the same offsets.
        saved = index >= 0 ? video_buffer[index] : Cell{' '};
        if (index >= 0) video_buffer[index] = ' ';
      }
      buffer[at++] = static_cast<std::uint8_t>(saved & 0xFF);
      buffer[at++] = static_cast<std::uint8_t>(saved >> 8);
    }
  }
}

void restore_area(int first_row, int end_row, int first_column, int end_column,
                  std::span<const std::uint8_t> buffer) {
  if (!area_fits(first_row, end_row, first_column, end_column, buffer.size())) return;
  const bool bios = bios_mode();
  std::size_t at = 0;
  // Columns outside, rows inside, character before attribute: the order in which save_area filled
  // the buffer.
  for (int column = first_column; column < end_column; ++column) {
    for (int row = first_row; row < end_row; ++row) {
      const std::uint8_t character = buffer[at++];
      const std::uint8_t attribute = buffer[at++];
      if (bios) {
        set_text_position(row, column);
        write_cell_at_cursor(character, attribute);
      } else {
        const int index = cell_index(row, column);
        if (index >= 0) video_buffer[index] = static_cast<Cell>(attribute << 8 | character);
      }
    }
  }
}

// The sides stop short of the corners, which are written last. The interior is not touched;
// save_area has already blanked it for the boxes drawn here.
void draw_box(int top, int left, int bottom, int right) {
  for (int row = top + 1; row < bottom; ++row) {
    write_frame_piece(kFrameVertical, row, left);
    write_frame_piece(kFrameVertical, row, right);
  }
  for (int column = left + 1; column < right; ++column) {
    write_frame_piece(kFrameHorizontal, top, column);
    write_frame_piece(kFrameHorizontal, bottom, column);
  }
  write_frame_piece(kFrameTopLeft, top, left);
  write_frame_piece(kFrameTopRight, top, right);
  write_frame_piece(kFrameBottomLeft, bottom, left);
  write_frame_piece(kFrameBottomRight, bottom, right);
}

namespace {

// How far a span low..high must move to lie within 1..limit: not at all when it does; else
// in from the far edge, its near edge kept in view, the focus before that.
int shift_into(int low, int high, int limit, int focus_low, int focus_high) {
  if (high <= limit) return 0;
  // A span 53..78 with limit 60 moves by -18 to 35..60.
  int shift = limit - high;
  if (low + shift >= 1) return shift;
  // The span is wider than the limit, so its start goes to 1: 10..60 with limit 40 moves by -9 to
  // 1..51.
  shift = 1 - low;
  // A focus_low of 0 means no focus. In that example a focus 45..55 would end at 46, so the shift
  // becomes -15 and it stands at 30..40. The max keeps the start of a focus wider than the limit
  // in view.
  if (focus_low > 0 && focus_high + shift > limit) shift = std::max(limit - focus_high, 1 - focus_low);
  return shift;
}

}  // namespace

// Replaces the shift in force instead of adding to it. The caller must keep the returned value and
// give it to end_picture, or later drawing stays displaced.
PictureShift place_picture(int top, int left, int bottom, int right, int focus_left, int focus_right) {
  const PictureShift before = picture_shift;
  const GridSize size = grid_size();
  // The grid's last row is never written: it is the window's row 25, or no row of it.
  picture_shift.rows = shift_into(top, bottom, size.rows - 1, 0, 0);
  picture_shift.columns = shift_into(left, right, size.columns, focus_left, focus_right);
  return before;
}

void end_picture(PictureShift before) { picture_shift = before; }

void show_message(const char* text) {
  const PictureShift before = place_picture(3, 53, 5, 78);
  save_area(3, 6, 53, 79, message_save_buffer);
  draw_box(3, 53, 5, 78);
  // A longer text would run over the frame; keep it inside the box.
  std::array<char, kMessageTextRoom + 1> shown{};
  // Copies at most kMessageTextRoom characters; the array has one more element, zeroed at the
  // start, which ends the string.
  for (int i = 0; i < kMessageTextRoom && text[i] != '\0'; ++i) shown[i] = text[i];
  write_text(shown.data(), 4, 55, 7, 0);
  beep();
  // The key that dismisses the message is taken and dropped, so the caller never sees it.
  read_key();
  restore_area(3, 6, 53, 79, message_save_buffer);
  end_picture(before);
}

}  // namespace screen
