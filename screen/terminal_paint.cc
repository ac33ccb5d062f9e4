#include "screen/terminal_paint.h"


#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/cp437.h"
#include "screen/italics.h"
#include "screen/terminal_painter.h"
#include "screen/curses_api.h"

namespace screen {

namespace {

enum class Palette {
  kNone,        // no colours: reverse, bold and underline as on a monochrome card
  kEight,       // eight colours; bright foregrounds become bold
  kSixteen,     // the terminal's sixteen standard colours
  kStandard256, // the nearest entries of the standard 256-colour palette
  kDirect,      // colour numbers are RGB values
};

// How far attributes are folded to fit the colour pairs the terminal has.
enum class Fold {
  kAll,            // 256 pairs: every attribute as it is
  kDarkBackground, // 128 pairs: backgrounds 8..15 shown as 0..7
  kEightByEight,   // 64 pairs: both colours 0..7, bright foreground as bold
};

struct Rgb {
  int red, green, blue;
};

constexpr std::array<Rgb, 16> kVgaColours = {{{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA},
                                              {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
                                              {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
                                              {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
                                              {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF},
                                              {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                                              {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF},
                                              {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}}};

// DOS colour order (blue, green, cyan, red, ...) to the terminal's ANSI order.
constexpr std::array<int, 16> kAnsiOfDos = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Entries 16..255 of the 256-colour palette that xterm set as the standard: a 6 x 6 x 6 cube,
// then 24 greys. Users redefine the first sixteen; these they leave as they come.
constexpr std::array<int, 6> kCubeLevels = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
constexpr int kFirstStandardEntry = 16;
constexpr int kFirstGrey = 232;

constexpr Rgb standard_entry(int index) {
  if (index >= kFirstGrey) {
    const int level = 8 + 10 * (index - kFirstGrey);
    return {level, level, level};
  }
  const int cube = index - kFirstStandardEntry;
  return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

constexpr int distance(const Rgb& a, const Rgb& b) {
  return (a.red - b.red) * (a.red - b.red) + (a.green - b.green) * (a.green - b.green) +
         (a.blue - b.blue) * (a.blue - b.blue);
}

constexpr std::array<int, 16> kStandardOfDos = [] {
  std::array<int, 16> nearest{};
  for (int dos = 0; dos < 16; ++dos) {
    int best = kFirstStandardEntry;
    for (int index = kFirstStandardEntry; index < 256; ++index) {
      if (distance(standard_entry(index), kVgaColours[dos]) < distance(standard_entry(best), kVgaColours[dos])) best = index;
    }
    nearest[dos] = best;
  }
  return nearest;
}();
static_assert(kStandardOfDos[0] == 16 && kStandardOfDos[15] == 231, "black and white are the cube's corners");

struct PaintState {
  Palette palette = Palette::kNone;
  Fold fold = Fold::kAll;
  bool utf8 = true;
  std::array<bool, 256> pair_ready{};
  bool shown_valid = false;   // shown holds what the terminal shows
  // How the terminal shows an italic Cell: in italics (sitm), else dim, else in the other
  // intensity of its colour.
  bool has_italics = false;
  bool has_dim = false;
  int cursor_mode = -1;   // last curs_set value
  // The "very visible" cursor (cvvis) of xterm's and screen's entries is the blinking one:
  // those show the cursor in the normal form, steady, which DECSCUSR has made a block.
  bool very_visible_blinks = false;
  bool own_painter = false;   // screen/terminal_painter draws the grid
  // ncurses has taken the terminal (its first refresh, or the first after a suspension);
  // before that the terminal still shows the shell's screen, which is left alone.
  bool curses_entered = false;
};

PaintState state;

// What ncurses was last given, kept apart from the state above so that a new start resets
// the state without clearing (and so touching) half a megabyte: shown_valid says whether
// it counts.
struct Shown {
  Grid cells;
  // The Cells shown in italics (screen/italics.h), a bit each, beside cells.
  std::array<std::uint64_t, (kMaxRows * kMaxColumns + 63) / 64> italic;
};
Shown shown;

int colour_number(int dos_colour) {
  switch (state.palette) {
    case Palette::kDirect: {
      const Rgb& c = kVgaColours[dos_colour];
      return c.red << 16 | c.green << 8 | c.blue;
    }
    case Palette::kStandard256: return kStandardOfDos[dos_colour];
    default: return kAnsiOfDos[dos_colour];
  }
}

// With 64 pairs, pair 0 (set to light grey on black, the commonest attribute) has to serve
// as one of the 64 combinations.
constexpr int kPairZeroKey = 7;

int pair_number(int key) {
  if (state.fold != Fold::kEightByEight) return key + 1;
  if (key == kPairZeroKey) return 0;
  return key < kPairZeroKey ? key + 1 : key;
}

// The colour pair and the video attributes that show a DOS attribute.
void attribute_look(std::uint8_t attribute, attr_t& look, int& pair) {
  int foreground = attribute & 0x0F;
  int background = attribute >> 4;
  look = A_NORMAL;
  pair = 0;
  if (state.palette == Palette::kNone) {
    // As a monochrome card shows them: dark on light is reverse video, light on light
    // (the monochrome text default, 7 on 7) is plain text, and blue is underlined.
    if ((background & 7) != 0 && (foreground & 7) == 0) look |= A_REVERSE;
    if ((foreground & 7) == 1) look |= A_UNDERLINE;
    if ((foreground & 8) != 0) look |= A_BOLD;
    return;
  }
  int key = attribute;
  // A bright foreground is drawn bold as well, as terminals of eight colours must draw it:
  // the marked words (white, 15, by default) stand out from light grey text in every palette.
  if ((foreground & 8) != 0) look |= A_BOLD;
  if (state.fold == Fold::kDarkBackground) {
    background &= 7;
    key = background << 4 | foreground;
  } else if (state.fold == Fold::kEightByEight) {
    foreground &= 7;
    background &= 7;
    key = background << 3 | foreground;
  }
  pair = pair_number(key);
  if (pair != 0 && !state.pair_ready[key]) {
    init_extended_pair(pair, colour_number(foreground), colour_number(background));
    state.pair_ready[key] = true;
  }
}

// Stand-ins from the terminal's line-drawing set where the locale cannot show Unicode.
const cchar_t* line_drawing_for(std::uint8_t code) {
  switch (code) {
    case 179: case 186: return WACS_VLINE;
    case 196: case 205: return WACS_HLINE;
    case 213: case 218: case 201: return WACS_ULCORNER;
    case 184: case 191: case 187: return WACS_URCORNER;
    case 212: case 192: case 200: return WACS_LLCORNER;
    case 190: case 217: case 188: return WACS_LRCORNER;
    case 195: return WACS_LTEE;
    case 180: return WACS_RTEE;
    case 194: return WACS_TTEE;
    case 193: return WACS_BTEE;
    case 197: return WACS_PLUS;
    case 176: case 177: case 178: return WACS_CKBOARD;
    case 219: return WACS_BLOCK;
    case 248: return WACS_DEGREE;
    case 241: return WACS_PLMINUS;
    case 7: case 249: case 250: return WACS_BULLET;
    case 24: return WACS_UARROW;
    case 25: return WACS_DARROW;
    case 26: return WACS_RARROW;
    case 27: return WACS_LARROW;
    default: return nullptr;
  }
}

void glyph_of(std::uint8_t code, std::array<wchar_t, 2>& text, attr_t& look) {
  text[1] = L'\0';
  if (state.utf8) {
    text[0] = static_cast<wchar_t>(cp437_to_unicode(code));
    return;
  }
  if (code >= 32 && code < 127) {
    text[0] = static_cast<wchar_t>(code);
    return;
  }
  if (const cchar_t* line = line_drawing_for(code); line != nullptr) {
    attr_t line_look = 0;
    short unused_pair = 0;
    std::array<wchar_t, CCHARW_MAX + 1> line_text{};
    if (getcchar(line, line_text.data(), &line_look, &unused_pair, nullptr) != ERR) {
      text[0] = line_text[0];
      look |= line_look & A_ALTCHARSET;
      return;
    }
  }
  text[0] = code == 0 || code == 255 ? L' ' : (code == 251 ? L'*' : L'?');
}

bool capability_present(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1) && value[0] != '\0';
}

bool shown_italic(int index) {
  return ((shown.italic[static_cast<std::size_t>(index) / 64] >> (index % 64)) & 1U) != 0;
}

void note_shown_italic(int index, bool italic) {
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  auto& word = shown.italic[static_cast<std::size_t>(index) / 64];
  word = italic ? (word | bit) : (word & ~bit);
}

void put_cell(int row, int column, Cell cell, WideCharacter wide, bool italic) {
  attr_t look = A_NORMAL;
  int pair = 0;
  auto attribute = static_cast<std::uint8_t>(cell >> 8);
  const bool other_intensity = italic && !state.has_italics && !state.has_dim;
  if (other_intensity) attribute ^= 0x08;
  attribute_look(attribute, look, pair);
  if (italic && !other_intensity) look |= state.has_italics ? A_ITALIC : A_DIM;
  std::array<wchar_t, 2> text{};
  glyph_of(static_cast<std::uint8_t>(cell & 0xFF), text, look);
  if (wide != 0 && state.utf8) text[0] = static_cast<wchar_t>(wide);
  cchar_t shown_cell{};
  setcchar(&shown_cell, text.data(), look, 0, &pair);
  // The bottom-right Cell reports an error because the cursor cannot move past it; it is drawn.
  mvwadd_wch(stdscr, row, column, &shown_cell);
}

// xterm's cvvis sets its mode 12 (blinking), screen's resets its mode 34 (normal cursor,
// which tmux passes on as blinking).
bool turns_blinking_on(const char* very_visible) {
  if (very_visible == nullptr || very_visible == reinterpret_cast<char*>(-1)) return false;
  return std::strstr(very_visible, "?12") != nullptr || std::strstr(very_visible, "[34l") != nullptr;
}

void set_cursor_mode(bool visible) {
  const int mode = visible ? (state.very_visible_blinks ? 1 : 2) : 0;
  if (mode == state.cursor_mode) return;
  // The normal cursor first: on some terminals (screen, tmux) the "very visible" one only
  // changes the look of a cursor already shown, and leaves a hidden one hidden.
  if (visible && mode != 1) curs_set(1);
  curs_set(mode);
  state.cursor_mode = mode;
}

// How the painter of our own shows an attribute, in italics or not: as attribute_look and
// put_cell have ncurses show it.
Look painter_look(int attribute, bool italic) {
  const bool other_intensity = italic && !state.has_italics && !state.has_dim;
  if (other_intensity) attribute ^= 0x08;
  int foreground = attribute & 0x0F;
  int background = attribute >> 4;
  Look look;
  if (state.palette == Palette::kNone) {
    if ((background & 7) != 0 && (foreground & 7) == 0) look.flags |= kLookReverse;
    if ((foreground & 7) == 1) look.flags |= kLookUnderline;
    if ((foreground & 8) != 0) look.flags |= kLookBold;
  } else {
    if ((foreground & 8) != 0) look.flags |= kLookBold;
    if (state.fold == Fold::kDarkBackground) {
      background &= 7;
    } else if (state.fold == Fold::kEightByEight) {
      foreground &= 7;
      background &= 7;
    }
    look.foreground = colour_number(foreground);
    look.background = colour_number(background);
  }
  if (italic && !other_intensity) look.flags |= state.has_italics ? kLookItalic : kLookDim;
  return look;
}

// In a UTF-8 locale the painter of our own draws the grid, unless TORVEL_PAINTER=curses
// asks for ncurses' drawing (which the comparison tests hold it against). Elsewhere the
// line-drawing characters go through the terminal's alternate character set, ncurses' job.
void start_own_painter(int output_fd) {
  const char* asked = std::getenv("TORVEL_PAINTER");
  if (!state.utf8 || (asked != nullptr && std::strcmp(asked, "curses") == 0)) return;
  Looks looks{};
  for (int attribute = 0; attribute < 256; ++attribute) {
    looks[static_cast<std::size_t>(attribute)] = painter_look(attribute, false);
    looks[static_cast<std::size_t>(attribute + kItalicLooks)] = painter_look(attribute, true);
  }
  state.own_painter = painter_prepare(looks, output_fd);
}

void choose_fold() {
  if (state.palette == Palette::kEight || COLOR_PAIRS <= 128) {   // pairs 1..COLOR_PAIRS-1
    state.fold = Fold::kEightByEight;
  } else if (COLOR_PAIRS <= 256) {
    state.fold = Fold::kDarkBackground;
  } else {
    state.fold = Fold::kAll;
  }
}

}  // namespace

int paint_start(bool utf8_locale, int output_fd) {
  state = PaintState{};
  state.utf8 = utf8_locale;
  state.very_visible_blinks = turns_blinking_on(tigetstr("cvvis"));
  state.has_italics = capability_present("sitm");
  state.has_dim = capability_present("dim");
  if (has_colors() && start_color() != ERR && COLOR_PAIRS >= 64) {
    // No slot of the terminal's palette is ever redefined: those are the user's colours.
    if (COLORS >= 0x1000000) {
      state.palette = Palette::kDirect;
    } else if (COLORS >= 256) {
      state.palette = Palette::kStandard256;
    } else if (COLORS >= 16) {
      state.palette = Palette::kSixteen;
    } else if (COLORS >= 8) {
      state.palette = Palette::kEight;
    }
    choose_fold();
    if (state.fold == Fold::kEightByEight) assume_default_colors(colour_number(7), colour_number(0));
  }
  start_own_painter(output_fd);
  return state.palette == Palette::kNone ? 7 : 3;
}

int paint_colour_rgb(int dos_colour) {
  if (state.palette == Palette::kNone) return -1;
  const Rgb c = state.palette == Palette::kStandard256 ? standard_entry(kStandardOfDos[dos_colour & 15])
                                                         : kVgaColours[dos_colour & 15];
  return c.red << 16 | c.green << 8 | c.blue;
}

void paint_grid(const Grid& cells, int row, int column, bool cursor_visible, const char* extra,
                std::size_t extra_length) {
  const GridSize size = cells.size;
  if (!(size == shown.cells.size)) state.shown_valid = false;
  // Below kRows rows the grid has one row more than the terminal; that last row, which no
  // screen writes, is not shown.
  const int rows = size.rows < LINES ? size.rows : LINES;
  const int columns = size.columns < COLS ? size.columns : COLS;
  if (state.own_painter) {
    const int mode = cursor_visible ? (state.very_visible_blinks ? 1 : 2) : 0;
    painter_paint(cells, rows, columns, row <= LINES ? row : LINES, column, mode, extra, extra_length);
    state.cursor_mode = mode;
    return;
  }
  for (int r = 0; r < rows; ++r) {
    const int first = r * size.columns;
    for (int c = 0; c < columns; ++c) {
      const int i = first + c;
      const WideCharacter wide = cells.wide_at(i);
      const bool italic = is_italic(cells, i);
      if (!state.shown_valid || cells[i] != shown.cells[i] || wide != shown.cells.wide_at(i) ||
          italic != shown_italic(i)) {
        put_cell(r, c, cells[i], wide, italic);
      }
      note_shown_italic(i, italic);
    }
  }
  shown.cells.copy_from(cells);
  state.shown_valid = true;
  set_cursor_mode(cursor_visible);
  wmove(stdscr, (row <= LINES ? row : LINES) - 1, column - 1);
  wrefresh(stdscr);
}

namespace {

// ncurses' own picture refreshed with its cursor at the top left, where the painter leaves
// it whenever it hands the terminal back: what ncurses believes is then what is there.
void park_curses_cursor() {
  wmove(stdscr, 0, 0);
  wrefresh(stdscr);
  state.curses_entered = true;
}

// The terminal as ncurses believes it is, where ncurses has it; the painter's picture is
// forgotten either way.
void hand_back_to_curses() {
  if (state.curses_entered) {
    painter_hand_back();
  } else {
    painter_forget();
  }
  state.cursor_mode = 0;
}

// Writes the sentence from the start of row `row`, broken between words to fit the width;
// returns the row after it.
int write_wrapped(int row, const char* sentence, int columns) {
  const char* at = sentence;
  while (*at != '\0' && row < LINES) {
    const char* line_end = at;
    for (const char* look = at; look - at <= columns; ++look) {
      if (*look == ' ' || *look == '\0') line_end = look;
      if (*look == '\0') break;
    }
    if (line_end == at) line_end = at + columns;   // one word wider than the terminal: cut
    mvwaddnstr(stdscr, row, 0, at, static_cast<int>(line_end - at));
    at = line_end;
    while (*at == ' ') ++at;
    ++row;
  }
  return row;
}

}  // namespace

void paint_size_notice(int lines, int columns) {
  std::array<char, 128> need{};
  const int length =
      std::snprintf(need.data(), need.size(),
                    "torvel needs a terminal of at least %d x %d; this one is %d x %d.", kLeastColumns,
                    kLeastRows, columns, lines);
  // Broken over two rows the sizes would be hard to read; a narrow terminal gets the short form.
  if (length > columns) {
    std::snprintf(need.data(), need.size(), "torvel needs %d x %d, has %d x %d.", kLeastColumns, kLeastRows,
                  columns, lines);
  }
  // ncurses draws the notice over a screen it does not know: all of it, from a clear.
  if (state.own_painter) {
    hand_back_to_curses();
    clearok(curscr, TRUE);
  }
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  const int next_row = write_wrapped(0, need.data(), columns);
  write_wrapped(next_row, "Enlarge the window, or press Ctrl-Q to leave.", columns);
  set_cursor_mode(false);
  wrefresh(stdscr);
  if (state.own_painter) park_curses_cursor();
  state.shown_valid = false;
}

void paint_forget() {
  state.shown_valid = false;
  clearok(curscr, TRUE);
  if (!state.own_painter) return;
  // ncurses clears the screen (taking the terminal again after a suspension as it does);
  // the painter then sends the whole picture.
  hand_back_to_curses();
  werase(stdscr);
  park_curses_cursor();
}

bool paint_in_one_write() { return state.own_painter; }

void paint_hand_back() {
  if (!state.own_painter) return;
  hand_back_to_curses();
  state.curses_entered = false;   // ncurses ends or suspends its screen now
}

}  // namespace screen
