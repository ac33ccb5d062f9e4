#include "screen/terminal_painter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "screen/cp437.h"
#include "screen/italics.h"
#include "screen/curses_api.h"

namespace screen {

namespace {

// A prepared sequence.
struct Bytes {
  std::array<char, 64> text{};
  int length = 0;
};

// A capability without its padding ($<5>): the terminals met on a pty need none, and the
// painter sends no delays.
Bytes without_padding(const char* value) {
  Bytes bytes;
  if (value == nullptr) return bytes;
  for (const char* at = value; *at != '\0';) {
    if (at[0] == '$' && at[1] == '<') {
      const char* end = std::strchr(at, '>');
      if (end != nullptr) {
        at = end + 1;
        continue;
      }
    }
    if (bytes.length + 1 >= static_cast<int>(bytes.text.size())) return Bytes{};   // too long to hold
    bytes.text[static_cast<std::size_t>(bytes.length++)] = *at++;
  }
  return bytes;
}

const char* capability(const char* name) {
  char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

Bytes prepared(const char* name) { return without_padding(capability(name)); }

Bytes with_number(const char* name, int value) {
  const char* form = capability(name);
  return form != nullptr ? without_padding(curses_tiparm_number(form, value)) : Bytes{};
}

// The CSI forms nearly every terminal has, which the painter writes with its own numbers.
bool is_form(const char* name, const char* form) {
  const Bytes value = prepared(name);
  return value.length > 0 && std::strncmp(value.text.data(), form, static_cast<std::size_t>(value.length)) == 0 &&
         form[value.length] == '\0';
}

struct Glyph {
  std::array<char, 4> bytes{};
  int length = 0;
};

int utf8_of(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | code >> 6);
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | code >> 12);
  out[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
  out[2] = static_cast<char>(0x80 | (code & 0x3F));
  return 3;
}

constexpr std::size_t kOutBytes = 256 * 1024;

// A colour capability's sequences, each formatted once however many looks show it (16
// colours among 512 looks): the looks hold an index into them, so that preparing touches a
// few kilobytes, not the room for a sequence per look.
struct ColourSequences {
  static constexpr std::size_t kRoom = 32;
  std::array<int, kRoom> numbers{};
  std::array<Bytes, kRoom> sequences{};
  std::array<Bytes, kRoom> parameters{};   // of ESC [ ... m, for sgr_in_one
  std::array<std::uint8_t, 512> of_look{};
  int count = 0;
};

struct PainterState {
  bool ready = false;
  int fd = -1;
  Looks looks{};
  // The colour sequences of the looks (none for a default colour).
  ColourSequences foreground{};
  ColourSequences background{};
  Bytes reset, bold, reverse, underline, italic, dim, default_colours;
  Bytes hide, normal, very_visible, erase_line;
  bool csi_motion = false;    // cup, cuf and cub are \E[r;cH, \E[nC and \E[nD
  const char* motion = nullptr;
  bool erase_in_colour = false;   // bce: erasing fills with the background in force
  bool wraps_early = false;       // am without xenl: the last Cell of the last row scrolls
  std::array<Glyph, 256> glyphs{};
  // Where every sequence of a look is ESC [ ... m (and the terminal has colours, so speaks
  // the whole of ECMA-48's SGR, 22 to 27 included): a look's change goes out as one sequence
  // of their parameters. The reset's own extras (xterm's ESC ( B) are left out: the painter
  // never changes the character set.
  bool sgr_in_one = false;
  std::array<Bytes, 5> flag_parameters{};   // by kLook* bit

  // What the terminal shows: the Cells, and which of them in italics, a bit each.
  Grid shown{};
  std::array<std::uint64_t, (kMaxRows * kMaxColumns + 63) / 64> shown_italic{};
  bool italics_in_grid = false;   // the grid being painted has italic Cells
  bool shown_valid = false;
  int row = -1, column = -1;   // the cursor, 0-based; -1: not known
  Look look{};
  bool look_known = false;
  int cursor_mode = -1;

  std::array<char, kOutBytes> out{};
  std::size_t length = 0;
  std::size_t last_bytes = 0;
};

PainterState painter;

const Bytes& sequence_of(const ColourSequences& colours, int attribute) {
  return colours.sequences[colours.of_look[static_cast<std::size_t>(attribute)]];
}
const Bytes& parameters_of(const ColourSequences& colours, int attribute) {
  return colours.parameters[colours.of_look[static_cast<std::size_t>(attribute)]];
}

void write_all(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(painter.fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void flush() {
  write_all(painter.out.data(), painter.length);
  painter.last_bytes += painter.length;
  painter.length = 0;
}

void put(const char* bytes, std::size_t length) {
  if (painter.length + length > painter.out.size()) flush();
  std::memcpy(painter.out.data() + painter.length, bytes, length);
  painter.length += length;
}

void put(const Bytes& bytes) { put(bytes.text.data(), static_cast<std::size_t>(bytes.length)); }

// --- numbers, by hand
int put_number(char* at, int value) {
  std::array<char, 12> digits{};
  int count = 0;
  do {
    digits[static_cast<std::size_t>(count++)] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = 0; i < count; ++i) at[i] = digits[static_cast<std::size_t>(count - 1 - i)];
  return count;
}

// \E[nX, and \E[X for 1 (the parameter's default).
int csi_count(char* at, int count, char final) {
  int length = 0;
  at[length++] = '\033';
  at[length++] = '[';
  if (count != 1) length += put_number(at + length, count);
  at[length++] = final;
  return length;
}

int absolute_move(char* at, int row, int column) {
  if (!painter.csi_motion) {
    const Bytes move = without_padding(curses_tiparm_two(painter.motion, row, column));
    std::memcpy(at, move.text.data(), static_cast<std::size_t>(move.length));
    return move.length;
  }
  int length = 0;
  at[length++] = '\033';
  at[length++] = '[';
  if (row != 0 || column != 0) {
    if (row != 0) length += put_number(at + length, row + 1);
    if (column != 0) {
      at[length++] = ';';
      length += put_number(at + length, column + 1);
    }
  }
  at[length++] = 'H';
  return length;
}

// --- attributes
void add_flags(Bytes& to, std::uint8_t flags) {
  auto add = [&to](const Bytes& piece) {
    if (to.length + piece.length > static_cast<int>(to.text.size())) return;
    std::memcpy(to.text.data() + to.length, piece.text.data(), static_cast<std::size_t>(piece.length));
    to.length += piece.length;
  };
  if ((flags & kLookBold) != 0) add(painter.bold);
  if ((flags & kLookReverse) != 0) add(painter.reverse);
  if ((flags & kLookUnderline) != 0) add(painter.underline);
  if ((flags & kLookItalic) != 0) add(painter.italic);
  if ((flags & kLookDim) != 0) add(painter.dim);
}

void append(Bytes& to, const Bytes& piece) {
  if (to.length + piece.length > static_cast<int>(to.text.size())) return;
  std::memcpy(to.text.data() + to.length, piece.text.data(), static_cast<std::size_t>(piece.length));
  to.length += piece.length;
}

// From a reset: the attribute whole.
Bytes whole_look(int attribute) {
  const Look& look = painter.looks[static_cast<std::size_t>(attribute)];
  Bytes bytes = painter.reset;
  add_flags(bytes, look.flags);
  if (look.foreground >= 0) append(bytes, sequence_of(painter.foreground, attribute));
  if (look.background >= 0) append(bytes, sequence_of(painter.background, attribute));
  return bytes;
}

// From the look in force, only what changes; false when that cannot be done without a reset
// (a video attribute turned off).
bool change_of_look(int attribute, Bytes& bytes) {
  const Look& from = painter.look;
  const Look& to = painter.looks[static_cast<std::size_t>(attribute)];
  if ((from.flags & ~to.flags) != 0) return false;
  add_flags(bytes, static_cast<std::uint8_t>(to.flags & ~from.flags));
  const bool foreground = from.foreground != to.foreground;
  const bool background = from.background != to.background;
  if ((foreground && to.foreground < 0) || (background && to.background < 0)) {
    if (painter.default_colours.length == 0) return false;
    append(bytes, painter.default_colours);   // both back to the defaults
    if (to.foreground >= 0) append(bytes, sequence_of(painter.foreground, attribute));
    if (to.background >= 0) append(bytes, sequence_of(painter.background, attribute));
    return true;
  }
  if (foreground) append(bytes, sequence_of(painter.foreground, attribute));
  if (background) append(bytes, sequence_of(painter.background, attribute));
  return true;
}

// --- attributes as one SGR sequence, where the terminal's are all ECMA-48 SGR
// The parameters of a capability of the form ESC [ parameters m; false for another form.
bool sgr_parameters(const Bytes& sequence, Bytes& parameters) {
  const int length = sequence.length;
  if (length < 4 || sequence.text[0] != '\033' || sequence.text[1] != '[' ||
      sequence.text[static_cast<std::size_t>(length - 1)] != 'm') {
    return false;
  }
  parameters = Bytes{};
  for (int i = 2; i < length - 1; ++i) {
    const char c = sequence.text[static_cast<std::size_t>(i)];
    if ((c < '0' || c > '9') && c != ';') return false;
    parameters.text[static_cast<std::size_t>(parameters.length++)] = c;
  }
  return parameters.length > 0;
}

void add_parameter(Bytes& to, const char* text, int length) {
  if (to.length + length + 1 > static_cast<int>(to.text.size())) return;
  if (to.length > 0) to.text[static_cast<std::size_t>(to.length++)] = ';';
  std::memcpy(to.text.data() + to.length, text, static_cast<std::size_t>(length));
  to.length += length;
}
void add_parameter(Bytes& to, const Bytes& parameters) { add_parameter(to, parameters.text.data(), parameters.length); }
void add_parameter(Bytes& to, const char* text) { add_parameter(to, text, static_cast<int>(std::strlen(text))); }

void add_flag_parameters(Bytes& to, std::uint8_t flags) {
  for (std::size_t bit = 0; bit < painter.flag_parameters.size(); ++bit) {
    if ((flags & (1U << bit)) != 0) add_parameter(to, painter.flag_parameters[bit]);
  }
}

void put_sgr(const Bytes& parameters) {
  put("\033[", 2);
  put(parameters.text.data(), static_cast<std::size_t>(parameters.length));
  put("m", 1);
}

// From the look in force to the look of attribute: the shorter of the change (the video
// attributes turned off by their own numbers, 22 for bold and dim alike) and a reset with
// the whole look, each as one sequence.
void set_look_in_one(int attribute) {
  const Look& to = painter.looks[static_cast<std::size_t>(attribute)];
  Bytes whole;
  add_parameter(whole, "0");
  add_flag_parameters(whole, to.flags);
  if (to.foreground >= 0) add_parameter(whole, parameters_of(painter.foreground, attribute));
  if (to.background >= 0) add_parameter(whole, parameters_of(painter.background, attribute));
  if (whole.length == 1) whole.length = 0;   // ESC [ m
  if (!painter.look_known) {
    put_sgr(whole);
    return;
  }
  const Look& from = painter.look;
  Bytes change;
  std::uint8_t on = static_cast<std::uint8_t>(to.flags & ~from.flags);
  const std::uint8_t off = static_cast<std::uint8_t>(from.flags & ~to.flags);
  constexpr std::uint8_t kIntensity = kLookBold | kLookDim;
  if ((off & kIntensity) != 0) {
    add_parameter(change, "22");
    on = static_cast<std::uint8_t>(on | (to.flags & kIntensity));   // 22 ends both
  }
  if ((off & kLookReverse) != 0) add_parameter(change, "27");
  if ((off & kLookUnderline) != 0) add_parameter(change, "24");
  if ((off & kLookItalic) != 0) add_parameter(change, "23");
  add_flag_parameters(change, on);
  if (from.foreground != to.foreground) {
    if (to.foreground >= 0) {
      add_parameter(change, parameters_of(painter.foreground, attribute));
    } else {
      add_parameter(change, "39");
    }
  }
  if (from.background != to.background) {
    if (to.background >= 0) {
      add_parameter(change, parameters_of(painter.background, attribute));
    } else {
      add_parameter(change, "49");
    }
  }
  put_sgr(change.length < whole.length ? change : whole);
}

void set_look(int attribute) {
  const Look& to = painter.looks[static_cast<std::size_t>(attribute)];
  if (painter.look_known && painter.look == to) return;
  if (painter.sgr_in_one) {
    set_look_in_one(attribute);
  } else {
    const Bytes whole = whole_look(attribute);
    Bytes change;
    if (painter.look_known && change_of_look(attribute, change) && change.length < whole.length) {
      put(change);
    } else {
      put(whole);
    }
  }
  painter.look = to;
  painter.look_known = true;
}

// --- cells
// The look of the Cell at index: its attribute, in italics or not.
int look_of(const Grid& cells, int index) {
  const int attribute = cells[index] >> 8;
  return painter.italics_in_grid && is_italic(cells, index) ? attribute + kItalicLooks : attribute;
}

bool shown_in_italics(int index) {
  return ((painter.shown_italic[static_cast<std::size_t>(index) / 64] >> (index % 64)) & 1U) != 0;
}

void put_cell(const Grid& cells, int index) {
  const WideCharacter wide = cells.wide_at(index);
  if (wide != 0) {
    std::array<char, 4> bytes{};
    put(bytes.data(), static_cast<std::size_t>(utf8_of(wide, bytes.data())));
    return;
  }
  const Glyph& glyph = painter.glyphs[cells[index] & 0xFF];
  put(glyph.bytes.data(), static_cast<std::size_t>(glyph.length));
}

bool same_as_shown(const Grid& cells, int index) {
  return cells[index] == painter.shown[index] && cells.wide_at(index) == painter.shown.wide_at(index) &&
         (look_of(cells, index) >= kItalicLooks) == shown_in_italics(index);
}

// The cursor from where it is to (row, column) of a row whose Cells start at first, by the
// shortest way: a gap of Cells already shown in the look in force may be sent again.
void move_to(const Grid& cells, int first, int row, int column) {
  if (painter.row == row && painter.column == column) return;
  std::array<char, 64> best{};
  int best_length = absolute_move(best.data(), row, column);
  std::array<char, 64> other{};
  if (painter.csi_motion && painter.row >= 0 && painter.column >= 0) {
    if (painter.row == row) {
      if (column > painter.column) {
        const int length = csi_count(other.data(), column - painter.column, 'C');
        if (length < best_length) {
          best = other;
          best_length = length;
        }
        // The Cells between, when they show in the look in force, at most as long as the move.
        int again = 0;
        bool usable = painter.look_known;
        for (int c = painter.column; c < column && usable && again <= best_length; ++c) {
          const int i = first + c;
          usable = painter.looks[static_cast<std::size_t>(look_of(cells, i))] == painter.look;
          const WideCharacter wide = cells.wide_at(i);
          again += wide != 0 ? (wide < 0x800 ? 2 : 3) : painter.glyphs[cells[i] & 0xFF].length;
        }
        if (usable && again <= best_length) {
          for (int c = painter.column; c < column; ++c) put_cell(cells, first + c);
          painter.column = column;
          return;
        }
      } else {
        const int back = csi_count(other.data(), painter.column - column, 'D');
        if (back < best_length) {
          best = other;
          best_length = back;
        }
        int length = 0;
        other[static_cast<std::size_t>(length++)] = '\r';
        if (column > 0) length += csi_count(other.data() + length, column, 'C');
        if (length < best_length) {
          best = other;
          best_length = length;
        }
      }
    } else if (row == painter.row + 1 && column == 0) {
      best[0] = '\r';
      best[1] = '\n';
      best_length = 2;
    }
  }
  put(best.data(), static_cast<std::size_t>(best_length));
  painter.row = row;
  painter.column = column;
}

// The first column from which the row holds only blanks of one attribute that erasing to
// the end of the line can draw; columns when there is none.
int erasable_tail(const Grid& cells, int first, int columns) {
  if (painter.erase_line.length == 0) return columns;
  const Cell last = cells[first + columns - 1];
  if ((last & 0xFF) != ' ' || look_of(cells, first + columns - 1) >= kItalicLooks) return columns;
  const Look& look = painter.looks[last >> 8];
  if ((look.flags & (kLookReverse | kLookUnderline)) != 0) return columns;
  // Without bce the terminal erases in its default colours.
  if (!painter.erase_in_colour && (look.foreground >= 0 || look.background >= 0)) return columns;
  int tail = columns - 1;
  while (tail > 0 && cells[first + tail - 1] == last && look_of(cells, first + tail - 1) < kItalicLooks) --tail;
  return tail;
}

void paint_row(const Grid& cells, int r, int rows, int columns) {
  const int first = r * cells.size.columns;
  int tail = -1;   // worked out when first needed
  for (int c = 0; c < columns; ++c) {
    if (painter.shown_valid && same_as_shown(cells, first + c)) continue;
    if (tail < 0) tail = erasable_tail(cells, first, columns);
    const int attribute = look_of(cells, first + c);
    // Erasing is shorter than the blanks from three Cells on.
    if (c >= tail && columns - c > painter.erase_line.length) {
      move_to(cells, first, r, c);
      set_look(attribute);
      put(painter.erase_line);
      return;
    }
    if (painter.wraps_early && r == rows - 1 && c == columns - 1) return;
    move_to(cells, first, r, c);
    set_look(attribute);
    put_cell(cells, first + c);
    painter.column = c + 1;
    // At the last column the terminal holds the cursor there or wraps: not known which.
    if (painter.column >= columns) painter.row = painter.column = -1;
  }
}

void set_cursor_mode(int mode) {
  if (mode == painter.cursor_mode) return;
  // The normal cursor first: on some terminals (screen, tmux) the "very visible" one only
  // changes the look of a cursor already shown, and leaves a hidden one hidden.
  if (mode == 0) {
    put(painter.hide);
  } else if (mode == 1) {
    put(painter.normal);
  } else {
    if (painter.cursor_mode != 1) put(painter.normal);
    put(painter.very_visible);
  }
  painter.cursor_mode = mode;
}

// The index of colour number's sequence, formatted when first asked; false when the
// capability cannot format it or there is no room left.
bool colour_index(ColourSequences& colours, const char* capability_name, int number, std::uint8_t& index) {
  for (int i = 0; i < colours.count; ++i) {
    if (colours.numbers[static_cast<std::size_t>(i)] == number) {
      index = static_cast<std::uint8_t>(i);
      return true;
    }
  }
  if (colours.count >= static_cast<int>(ColourSequences::kRoom)) return false;
  const auto at = static_cast<std::size_t>(colours.count);
  colours.sequences[at] = with_number(capability_name, number);
  if (colours.sequences[at].length == 0) return false;
  colours.numbers[at] = number;
  index = static_cast<std::uint8_t>(colours.count++);
  return true;
}

// Each look's colour (or none, index 0 then unused) as an index into colours.
bool index_colours(ColourSequences& colours, const char* capability_name, int Look::*colour) {
  colours.count = 0;
  for (std::size_t a = 0; a < painter.looks.size(); ++a) {
    colours.of_look[a] = 0;
    const int number = painter.looks[a].*colour;
    if (number >= 0 && !colour_index(colours, capability_name, number, colours.of_look[a])) return false;
  }
  return true;
}

bool colour_parameters(ColourSequences& colours) {
  for (int i = 0; i < colours.count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (!sgr_parameters(colours.sequences[at], colours.parameters[at])) return false;
  }
  return true;
}

void prepare_sgr_in_one() {
  painter.sgr_in_one = false;
  if (capability("setaf") == nullptr) return;
  const std::array<const Bytes*, 5> flags = {&painter.bold, &painter.reverse, &painter.underline, &painter.italic,
                                             &painter.dim};
  for (std::size_t bit = 0; bit < flags.size(); ++bit) {
    painter.flag_parameters[bit] = Bytes{};
    if (flags[bit]->length > 0 && !sgr_parameters(*flags[bit], painter.flag_parameters[bit])) return;
  }
  for (std::size_t a = 0; a < painter.looks.size(); ++a) {
    for (std::uint8_t bit = 0; bit < flags.size(); ++bit) {
      // A look that needs a video attribute the terminal lacks stays on the sequences.
      if ((painter.looks[a].flags & (1U << bit)) != 0 && painter.flag_parameters[bit].length == 0) return;
    }
  }
  if (!colour_parameters(painter.foreground) || !colour_parameters(painter.background)) return;
  painter.sgr_in_one = true;
}

void prepare_glyphs() {
  for (int code = 0; code < 256; ++code) {
    Glyph& glyph = painter.glyphs[static_cast<std::size_t>(code)];
    glyph.length = utf8_of(cp437_to_unicode(static_cast<std::uint8_t>(code)), glyph.bytes.data());
  }
}

}  // namespace

bool painter_prepare(const Looks& looks, int output_fd) {
  painter.ready = false;
  painter.motion = capability("cup");
  if (painter.motion == nullptr) return false;
  painter.fd = output_fd;
  painter.looks = looks;
  painter.reset = prepared("sgr0");
  painter.bold = prepared("bold");
  painter.reverse = prepared("rev");
  painter.underline = prepared("smul");
  painter.italic = prepared("sitm");
  painter.dim = prepared("dim");
  painter.default_colours = prepared("op");
  painter.hide = prepared("civis");
  painter.normal = prepared("cnorm");
  painter.very_visible = prepared("cvvis");
  painter.erase_line = prepared("el");
  painter.erase_in_colour = tigetflag("bce") > 0;
  painter.wraps_early = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  painter.csi_motion = is_form("cup", "\033[%i%p1%d;%p2%dH") && is_form("cuf", "\033[%p1%dC") &&
                       is_form("cub", "\033[%p1%dD");
  for (const Look& look : looks) {
    if ((look.foreground >= 0 || look.background >= 0) && painter.reset.length == 0) return false;
  }
  if (!index_colours(painter.foreground, "setaf", &Look::foreground) ||
      !index_colours(painter.background, "setab", &Look::background)) {
    return false;
  }
  prepare_sgr_in_one();
  prepare_glyphs();
  painter_forget();
  painter.cursor_mode = -1;
  painter.ready = true;
  return true;
}

bool painter_ready() { return painter.ready; }

void painter_paint(const Grid& cells, int rows, int columns, int row, int column, int cursor_mode,
                   const char* extra, std::size_t extra_length) {
  painter.length = 0;
  painter.last_bytes = 0;
  painter.italics_in_grid = any_italics();
  if (!(cells.size == painter.shown.size)) painter.shown_valid = false;
  for (int r = 0; r < rows; ++r) paint_row(cells, r, rows, columns);
  // Hidden or not: a terminal that cannot hide its cursor shows it there.
  move_to(cells, (row - 1) * cells.size.columns, row - 1, column - 1);
  set_cursor_mode(cursor_mode);
  if (extra_length > 0) put(extra, extra_length);
  flush();
  painter.shown.copy_from(cells);
  std::fill_n(painter.shown_italic.begin(), (cells.count() + 63) / 64, std::uint64_t{0});
  if (painter.italics_in_grid) {
    for (int i = 0; i < cells.count(); ++i) {
      if (look_of(cells, i) >= kItalicLooks) painter.shown_italic[static_cast<std::size_t>(i) / 64] |= std::uint64_t{1} << (i % 64);
    }
  }
  painter.shown_valid = true;
}

void painter_forget() {
  painter.shown_valid = false;
  painter.row = painter.column = -1;
  painter.look_known = false;
}

void painter_hand_back() {
  painter.length = 0;
  set_cursor_mode(0);
  put(painter.reset);
  std::array<char, 64> home{};
  put(home.data(), static_cast<std::size_t>(absolute_move(home.data(), 0, 0)));
  flush();
  painter_forget();
}

std::size_t painter_last_bytes() { return painter.last_bytes; }

}  // namespace screen
