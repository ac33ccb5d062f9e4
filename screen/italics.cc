#include "screen/italics.h"

#include <array>
#include <cstddef>

namespace screen {

namespace {

// 0 is no italic Cell: no italic Cell is a NUL in colour 0 on 0.
std::array<Cell, kMaxRows * kMaxColumns> italic_cells{};
bool any_set = false;

bool in_grid(int index) { return index >= 0 && index < kMaxRows * kMaxColumns; }

}  // namespace

void set_italic(int index, Cell cell) {
  if (!in_grid(index) || cell == 0) return;
  italic_cells[static_cast<std::size_t>(index)] = cell;
  any_set = true;
}

bool is_italic(const Grid& grid, int index) {
  if (!any_set || !in_grid(index) || index >= grid.count()) return false;
  const Cell written = italic_cells[static_cast<std::size_t>(index)];
  return written != 0 && written == grid[index];
}

void clear_italics() {
  if (!any_set) return;
  italic_cells.fill(0);
  any_set = false;
}

bool any_italics() { return any_set; }

}  // namespace screen
