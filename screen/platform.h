// The seam under the screen layer: where the grid is shown and keys come from.
// Two backends: the terminal (ncursesw) and a headless one for tests and batch use.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace screen {

// The screen the program is laid out on: menus, dialogs, help and the query line stand
// within it, and the grid is never smaller.
inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
// The grid follows a larger terminal up to this size; past it the extra is left unused.
inline constexpr int kMaxRows = 200;
inline constexpr int kMaxColumns = 400;
// No screen of the program writes the grid's last row, so a terminal of one row less, the
// 80 x 24 that terminals open at, shows every screen whole.
inline constexpr int kMinimumRows = kRows - 1;
// The least window the program lays itself out for; below it the size notice shows. A
// window of fewer than kRows rows gets a grid of one row more, whose last row is never shown,
// as at 80 x 24.
inline constexpr int kLeastRows = 12;
inline constexpr int kLeastColumns = 40;
using Cell = std::uint16_t;           // attribute * 256 + character (code page 437)
// Characters that code page 437 lacks (the Greek of the Strong's box) stand in a side
// table of the grid, one entry a Cell: a Cell whose character is kWideStandIn shows the
// character of its entry there (any of the Basic Multilingual Plane), as long as the entry
// is not 0. Everything that writes a Cell writes another character (0 is written nowhere
// else), so an entry left behind by an earlier picture never shows.
using WideCharacter = char16_t;
inline constexpr std::uint8_t kWideStandIn = 0;
using KeyCode = std::uint16_t;        // scan code * 256 + character

struct GridSize {
  int rows = kRows;
  int columns = kColumns;
  friend bool operator==(const GridSize&, const GridSize&) = default;
};

// The screen's Cells in room for the largest size, and the size in use: rows of its width one
// after the other, so that the Cell of (row, column) is element (row - 1) * columns +
// (column - 1) and at 80 columns the layout is the PC's. Iterating, filling and comparing
// take only the Cells in use.
struct Grid {
  using value_type = Cell;
  using iterator = Cell*;
  using const_iterator = const Cell*;

  std::array<Cell, kMaxRows * kMaxColumns> cells;
  std::array<WideCharacter, kMaxRows * kMaxColumns> wide;   // see kWideStandIn
  GridSize size;

  Cell& operator[](int index) { return cells[static_cast<std::size_t>(index)]; }
  const Cell& operator[](int index) const { return cells[static_cast<std::size_t>(index)]; }
  int count() const { return size.rows * size.columns; }
  Cell* begin() { return cells.data(); }
  Cell* end() { return cells.data() + count(); }
  const Cell* begin() const { return cells.data(); }
  const Cell* end() const { return cells.data() + count(); }
  void fill(Cell cell) {
    std::fill(begin(), end(), cell);
    std::fill(wide.begin(), wide.begin() + count(), WideCharacter{0});
  }
  // The character outside code page 437 that the Cell of index shows; 0 when it shows its own.
  WideCharacter wide_at(int index) const {
    const auto i = static_cast<std::size_t>(index);
    return (cells[i] & 0xFF) == kWideStandIn ? wide[i] : WideCharacter{0};
  }
  // The Cells in use and the size of other; the rest of the room is left as it is.
  void copy_from(const Grid& other) {
    size = other.size;
    std::copy(other.begin(), other.end(), begin());
    std::copy(other.wide.begin(), other.wide.begin() + count(), wide.begin());
  }
  // Cell for Cell what a terminal shows: side-table entries that show nowhere do not count.
  friend bool operator==(const Grid& a, const Grid& b) {
    if (!(a.size == b.size) || !std::equal(a.begin(), a.end(), b.begin())) return false;
    for (int i = 0; i < a.count(); ++i) {
      if (a.wide_at(i) != b.wide_at(i)) return false;
    }
    return true;
  }
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int video_mode() = 0;   // 7 monochrome, anything else (3) colour
  // Shows the grid (only what changed since the last call) and the cursor (1-based row and
  // column).
  virtual void present(const Grid& cells, int row, int column, bool cursor_visible) = 0;
  // The next key, waiting at most timeout_ms milliseconds (-1: no limit); 0 if none came.
  // A change of the terminal's size ends the wait at once, with 0.
  virtual KeyCode wait_key(int timeout_ms) = 0;
  // True once after the terminal changed its size.
  virtual bool take_resize() = 0;
  // The terminal's rows and columns as it reports them now.
  virtual GridSize terminal_size() = 0;
  virtual void bell() = 0;
  // True where the terminal shows characters outside code page 437 (a UTF-8 locale).
  virtual bool shows_wide_characters() { return false; }
};

void set_backend(Backend* backend);   // not owned; must outlive its use
Backend& backend();
// What backend() gives until a program or test chooses one: a headless backend, so that
// drawing goes to memory and a key wait fails loudly instead of dereferencing nothing
// (screen/headless.cc, which stands above this seam).
Backend& fallback_backend();

}  // namespace screen
