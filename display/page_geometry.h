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

inline constexpr int kTextColumn = 13;        // verse text of Full and Brief text
inline constexpr int kWidestMeasure = 66;     // characters of a Full text line, marks included
inline constexpr int kQueryLineLength = 54;   // the query line's field on row 1
inline constexpr int kRangeLabelWidth = 25;   // the range label: two references, 13 apart

struct PageGeometry {
  int last_row;            // last row of the result area: the grid's last row but one
  int rows;                // rows of the result area: the verses of a Brief text page
  int reference_columns;   // References columns side by side
  int measure;             // characters of a Full text line; a Brief text line holds one more
  int range_row;           // where the range label stands: beside the query line, or below it
  int range_column;
  int query_length;        // characters of the query line's field that the width shows
};

// The geometry of a grid of rows x columns, and of the grid as it is now. From 80 columns
// on, the PC's: five References columns (the last one narrower) and more for each 16 columns
// more, the 66-column measure, the range label beside the query line. A narrower window
// takes the References columns that fit whole, a measure that leaves the last column
// free, and the range label on row 2, which no view writes.
constexpr PageGeometry page_geometry_of(screen::GridSize size) {
  const int last_row = size.rows - 1;
  const bool wide = size.columns >= screen::kColumns;
  const int columns = wide ? (size.columns - 1) / kReferenceColumnWidth
                           : (size.columns - kFirstReferenceColumn - 8) / kReferenceColumnWidth + 1;
  const int measure = size.columns - kTextColumn - 1;
  return {last_row,
          last_row - kFirstResultRow + 1,
          wide && columns < kLeastReferenceColumns ? kLeastReferenceColumns : (columns < 1 ? 1 : columns),
          measure < kWidestMeasure ? measure : kWidestMeasure,
          wide ? 1 : 2,
          (wide ? screen::kColumns : size.columns) - kRangeLabelWidth + 1,
          size.columns < kQueryLineLength ? size.columns : kQueryLineLength};
}
PageGeometry page_geometry();

// The most a page can hold, at the largest grid: the RowMap's capacity.
inline constexpr PageGeometry kLargestPage = page_geometry_of({screen::kMaxRows, screen::kMaxColumns});
inline constexpr int kMostPageEntries = kLargestPage.rows * kLargestPage.reference_columns;

static_assert(page_geometry_of({screen::kRows, screen::kColumns}).last_row == 24);
static_assert(page_geometry_of({screen::kRows, screen::kColumns}).reference_columns == 5);
static_assert(page_geometry_of({40, 120}).reference_columns == 7);
static_assert(page_geometry_of({screen::kRows, screen::kColumns}).measure == 66);
static_assert(page_geometry_of({screen::kRows, screen::kColumns}).range_row == 1);
static_assert(page_geometry_of({screen::kRows, screen::kColumns}).range_column == 56);
static_assert(page_geometry_of({13, 40}).reference_columns == 2);
static_assert(page_geometry_of({13, 40}).measure == 26);

}  // namespace display
