#pragma once
// A measured curve read from a table: a CSV file "extension,force" with an
// optional third column, the force as the band unloads, under an optional
// header naming the units; or a range copied from a spreadsheet, its cells
// between tabs. Cells between tabs or semicolons may use a decimal comma;
// between commas, the decimal point.

#include <string_view>
#include <vector>

#include "Curve.h"

namespace velmora {

struct TCurveTable {
  std::vector<TMeasuredPoint> Loading;
  // Empty when the table has no third column.
  std::vector<TMeasuredPoint> Unloading;
};

// std::invalid_argument naming the row and the column of the first cell
// that does not read, that is missing, or whose extension does not grow
// down the table, as the rows stand in the text (a header counts as row 1).
// A table typed cell by cell has no header: its first row is read as any
// other.
TCurveTable ReadCurveTable(std::string_view text, bool mayHaveHeader = true);

}  // namespace velmora
