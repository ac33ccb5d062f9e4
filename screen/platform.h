// The seam under the screen layer: where the grid is shown and keys come from.
// Two backends: the terminal (ncursesw) and a headless one for tests and batch use.
#pragma once

#include <array>
#include <cstdint>

namespace screen {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
using Cell = std::uint16_t;           // attribute * 256 + character (code page 437)
using Grid = std::array<Cell, kRows * kColumns>;
using KeyCode = std::uint16_t;        // scan code * 256 + character

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int video_mode() = 0;   // 7 monochrome, anything else (3) colour
  // Shows the grid (only what changed since the last call) and the cursor
  // (1-based row and column).
  virtual void present(const Grid& cells, int row, int column, bool cursor_visible) = 0;
  // The next key, waiting at most timeout_ms milliseconds (-1: no limit); 0 if none came.
  virtual KeyCode wait_key(int timeout_ms) = 0;
  virtual void bell() = 0;
};

void set_backend(Backend* backend);   // not owned; must outlive its use
Backend& backend();

}  // namespace screen
