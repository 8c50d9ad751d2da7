// Measured throws as a spreadsheet writes them: the columns they may have,
// the separators of either locale, and every bad cell named by its row and
// column.
#include <gtest/gtest.h>

#include "MeasuredThrows.h"

namespace velmora {
namespace {

// The sheet opens with a UTF-8 byte order mark and ends its lines in CRLF. The first column must
// still match its catapult key, so neither may end up in a name or a cell.
TEST(MeasuredThrows, ReadSettingsOutcomesAndDeviations) {
  const std::vector<TMeasuredThrow> throws = ReadMeasuredThrows(
      "\xEF\xBB\xBFGeometry/Final Angle,range,range_sd,flight_time\r\n"
      "40,12.5,0.1,\r\n"
      "\r\n"
      ",\"13.25\",,1.5\r\n",
      '.');
  ASSERT_EQ(throws.size(), 2u);
  // Rows count from 1 with the header as row 1, so the first throw stands in row 2.
  EXPECT_EQ(throws[0].Row, 2);
  ASSERT_EQ(throws[0].Settings.size(), 1u);
  EXPECT_EQ(throws[0].Settings[0].Key.Name(), "Geometry/Final Angle");
  EXPECT_EQ(throws[0].Settings[0].Value, 40);
  ASSERT_EQ(throws[0].Outcomes.size(), 1u);  // flight_time not measured
  EXPECT_EQ(throws[0].Outcomes[0].Key, "range");
  EXPECT_EQ(throws[0].Outcomes[0].Value, 12.5L);
  // 0.1 has no exact binary form, so this holds only if the cell is read at long double precision;
  // a value parsed as double would differ from 0.1L.
  EXPECT_EQ(throws[0].Outcomes[0].Sd, 0.1L);

  EXPECT_EQ(throws[1].Row, 4);  // the blank line counts as a row of the sheet
  EXPECT_TRUE(throws[1].Settings.empty());  // as in the catapult
  ASSERT_EQ(throws[1].Outcomes.size(), 2u);
  EXPECT_EQ(throws[1].Outcomes[0].Value, 13.25L);
  // An empty deviation cell leaves Sd without a value rather than 0.
  EXPECT_FALSE(throws[1].Outcomes[0].Sd);
  EXPECT_EQ(throws[1].Outcomes[1].Key, "flight_time");
}

// With the comma taken by the decimals, another character has to part the cells. The second sheet
// also mixes 42,5 with 12.75: a decimal point is still read under the comma locale.
TEST(MeasuredThrows, ADecimalCommaSheetUsesSemicolonsOrTabs) {
  for (const char* text : {"Geometry/Final Angle;range\n42,5;12,75\n",
                           "Geometry/Final Angle\trange\n42,5\t12.75\n"}) {
    const std::vector<TMeasuredThrow> throws = ReadMeasuredThrows(text, ',');
    ASSERT_EQ(throws.size(), 1u) << text;
    EXPECT_EQ(throws[0].Settings[0].Value, 42.5L) << text;
    EXPECT_EQ(throws[0].Outcomes[0].Value, 12.75L) << text;
  }
}

// The comparison covers the whole string, so the text must already be in the writer's own form:
// settings first, each deviation after its outcome, LF line ends. A column stays if only one throw
// fills it, as the drag does in the second row, with an empty cell for the other.
TEST(MeasuredThrows, WriteWhatReadsBackTheSame) {
  const std::string text =
      "Geometry/Final Angle,General/Air Drag Coef,range,range_sd,apex_height\n"
      "40,,12.5,0.1,3\n"
      "45.5,0.07,13,,\n";
  const std::vector<TMeasuredThrow> throws = ReadMeasuredThrows(text, '.');
  EXPECT_EQ(MeasuredThrowsCsv(throws), text);
}

TEST(MeasuredThrows, EachBadCellIsNamedByRowAndColumn) {
  struct TCase {
    const char* Text;
    const char* Message;
  };
  const TCase cases[] = {
      {"", "row 1: no header row"},
      {"range\n", "no measured throw below the header row"},
      {"Geometry/Final Angle\n40\n", "row 1: no measured outcome"},
      {"Geometry/Final Angle,rnage\n40,1\n", "row 1, column 2 (rnage): neither a catapult key"},
      {"Geometry/Final Angel,range\n40,1\n",
       "row 1, column 1 (Geometry/Final Angel): no catapult key of that name"},
      {"range,range\n1,2\n", "row 1, column 2 (range): the column comes twice"},
      {"range,flight_time_sd\n1,2\n",
       "row 1, column 2 (flight_time_sd): there is no column flight_time it belongs to"},
      {"range,range_change_at_double_rate\n1,2\n",
       "row 1, column 2 (range_change_at_double_rate): neither"},
      {"Geometry/Final Angle,range\n40,12\n41,abc\n",
       "row 3, column 2 (range): 'abc' is not a number"},
      {"Geometry/Final Angle,range\n4O,12\n", "row 2, column 1 (Geometry/Final Angle): '4O'"},
      {"range,range_sd\n12,0\n", "row 2, column 2 (range_sd): a standard deviation is above 0"},
      {"range,range_sd\n,0.1\n", "row 2, column 2 (range_sd): a standard deviation of an outcome"},
      {"range\n12,13\n", "row 2: 2 cells under 1 columns"},
      {"Geometry/Final Angle,range\n40,\n", "row 2: nothing measured"},
      {"range\n\"12\n", "row 2: a quote is not closed"},
      // Numbers written whole, or not at all.
      {"range\n.\n", "row 2, column 1 (range): '.' is not a number"},
      {"range\n1e\n", "row 2, column 1 (range): '1e' is not a number"},
      {"range\n1e+\n", "row 2, column 1 (range): '1e+' is not a number"},
      {"range\n-\n", "row 2, column 1 (range): '-' is not a number"},
      {"range\n1.2.3\n", "row 2, column 1 (range): '1.2.3' is not a number"},
      // Settings that their keys cannot hold, said rather than taken.
      {"Simulator/Fire Return rate,range\n2.5,12\n",
       "row 2, column 1 (Simulator/Fire Return rate): '2.5' is not one of its values, 1 to 1000"},
      {"Simulator/Fire Return rate,range\n0,12\n", "'0' is not one of its values, 1 to 1000"},
      {"General/Unitstype,range\n7,12\n",
       "row 2, column 1 (General/Unitstype): '7' is not one of its values, 0 to 3"},
      {"Geometry/Fixed Spring End,range\n2,12\n", "'2' is not one of its values, 0 or 1"},
      {"Air/Drag Law,range\n-1,12\n", "'-1' is not one of its values, 0 or 1"},
      {"Air/Drag Cd,range\n-0.5,12\n",
       "row 2, column 1 (Air/Drag Cd): '-0.5' is impossible: a drag coefficient cannot be negative"},
      {"Geometry/Final Angle,range\n1e400,12\n",
       "'1E400' is beyond the largest number a value holds"},
      // Measurements no throw makes, named rather than overflowing the fit.
      {"range\n1e308\n", "row 2, column 1 (range): '1E308' is no measurement (at most 1e150)"},
      {"range,range_sd\n12,1e200\n", "row 2, column 2 (range_sd): '1E200' is no measurement"},
  };
  for (const TCase& c : cases) {
    try {
      ReadMeasuredThrows(c.Text, '.');
      ADD_FAILURE() << "read: " << c.Text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
          << c.Text << " gave: " << e.what();
    }
  }
}

// A table whose rows are the throws numbers them from 1 under its header,
// which its messages call so.
TEST(MeasuredThrows, ATablesThrowsAreNumberedFromOne) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"Geometry/Final Angle,range\n40,12\n41,abc\n",
       "row 2, column 2 (range): 'abc' is not a number"},
      {"Geometry/Final Angle,rnage\n40,1\n", "the header, column 2 (rnage): neither"},
      {"Geometry/Final Angle\n40\n", "the header: no measured outcome"},
      {"range\n\n12,13\n", "row 2: 2 cells under 1 columns"},
  };
  for (const auto& c : cases) {
    try {
      ReadMeasuredThrows(c.Text, '.', 0);
      ADD_FAILURE() << "read: " << c.Text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
          << c.Text << " gave: " << e.what();
    }
  }
  const std::vector<TMeasuredThrow> throws = ReadMeasuredThrows("range\n12\n\n13\n", '.', 0);
  ASSERT_EQ(throws.size(), 2u);
  EXPECT_EQ(throws[0].Row, 1);
  EXPECT_EQ(throws[1].Row, 3);
}

// What a sheet's cells and settings may hold, read as they stand.
TEST(MeasuredThrows, WellWrittenNumbersAndSettingsRead) {
  const std::vector<TMeasuredThrow> throws = ReadMeasuredThrows(
      "Simulator/Fire Return rate,General/Unitstype,Air/Drag Cd,range\n"
      "40,2,0,.5\n"
      "1000,0,0.3,1.5e1\n"
      "1,3,2,-3.\n",
      '.');
  ASSERT_EQ(throws.size(), 3u);
  EXPECT_EQ(throws[0].Outcomes[0].Value, 0.5L);
  EXPECT_EQ(throws[1].Outcomes[0].Value, 15);
  EXPECT_EQ(throws[2].Outcomes[0].Value, -3);
  EXPECT_EQ(throws[1].Settings[0].Value, 1000);
}

}  // namespace
}  // namespace velmora
