#include "CurveTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using Points = std::vector<TMeasuredPoint>;

TEST(CurveTable, ReadsACsvWithItsHeaderAndUnloadingColumn) {
  const TCurveTable t =
      ReadCurveTable("extension (m),force (N),unload_force (N)\r\n0,0,0\r\n0.1,12.5,10\r\n\r\n"
                     "0.2,31,25.5\r\n");
  EXPECT_EQ(t.Loading, (Points{{0, 0}, {0.1, 12.5}, {0.2, 31}}));
  EXPECT_EQ(t.Unloading, (Points{{0, 0}, {0.1, 10}, {0.2, 25.5}}));
}

// A spreadsheet's range comes between tabs, with the sheet's decimal comma;
// a CSV between semicolons may have it too.
TEST(CurveTable, ReadsAPastedRangeWithEitherDecimalSeparator) {
  const TCurveTable pasted = ReadCurveTable("0\t0\n0,1\t12,5\n0.2\t31\n");
  EXPECT_EQ(pasted.Loading, (Points{{0, 0}, {0.1, 12.5}, {0.2, 31}}));
  EXPECT_TRUE(pasted.Unloading.empty());
  EXPECT_EQ(ReadCurveTable("x;F\n0;0\n0,5;2,25\n").Loading, (Points{{0, 0}, {0.5, 2.25}}));
}

struct TBadTable {
  const char* Text;
  const char* Message;
};

class CurveTableRefuses : public ::testing::TestWithParam<TBadTable> {};

TEST_P(CurveTableRefuses, NamingRowAndColumn) {
  try {
    ReadCurveTable(GetParam().Text);
    FAIL() << "read";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().Message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CurveTableRefuses,
    ::testing::Values(
        TBadTable{"x,F\n0,0\n0.1,abc\n", "Row 3, column 2: \"abc\" is not a number"},
        TBadTable{"0\t0\t0\n0.1\t5\n", "Row 2, column 3: no value"},
        TBadTable{"0,0,0\n0.1,5,\n", "Row 2, column 3: no value"},
        TBadTable{"0,0\n0.2,1\n0.1,2\n", "Row 3, column 1: 0.1 does not grow from the row "
                                         "above's 0.2"},
        TBadTable{"x,F\n0,0\n", "A curve needs two rows or more; the table has 1"}));

}  // namespace
}  // namespace velmora
