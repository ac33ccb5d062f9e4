// Where a result page lies on the grid of the present size: the rows of the result area and
// the References columns. The views, picking and the reading view all take them from here.
#pragma once

#include "screen/platform.h"

namespace display {

inline constexpr int kFirstResultRow = 3;
inline constexpr int kReferenceColumnWidth = 16;
inline constexpr int kFirstReferenceColumn = 2;
// Five columns on the 80-column screen, whose last one is narrower than the others.
inline constexpr int kLeastReferenceColumns = 5;

struct PageGeometry {
  int last_row;            // last row of the result area: the grid's last row but one
  int rows;                // rows of the result area: the verses of a Brief text page
  int reference_columns;   // References columns side by side
};

// The geometry of a grid of rows x columns, and of the grid as it is now.
constexpr PageGeometry page_geometry_of(screen::GridSize size) {
  const int last_row = size.rows - 1;
  const int columns = (size.columns - 1) / kReferenceColumnWidth;
  return {last_row, last_row - kFirstResultRow + 1,
          columns > kLeastReferenceColumns ? columns : kLeastReferenceColumns};
}
PageGeometry page_geometry();

// The most a page can hold, at the largest grid: the RowMap's capacity.
inline constexpr PageGeometry kLargestPage = page_geometry_of({screen::kMaxRows, screen::kMaxColumns});
inline constexpr int kMostPageEntries = kLargestPage.rows * kLargestPage.reference_columns;

static_assert(page_geometry_of({screen::kRows, screen::kColumns}).last_row == 24);
static_assert(page_geometry_of({screen::kRows, screen::kColumns}).reference_columns == 5);
static_assert(page_geometry_of({40, 120}).reference_columns == 7);

}  // namespace display
