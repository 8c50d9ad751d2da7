// The sheet's contents: the table as the chart holds it, the worked
// examples done on the numbers as printed, and what the chart rests on.
#include <gtest/gtest.h>

#include "ChartSheet.h"

namespace {

using namespace velmora;

TReportChart Chart() {
  TReportChart made;
  made.Page = DesignedSetup();
  TSettingChartStudy& study = made.Study;
  study.Across = {"Geometry", "Projectile Mass"};
  study.Vary = {"Geometry", "Final Angle"};
  study.Lo = 10;
  study.Hi = 85;
  TSettingChart& chart = made.Chart;
  chart.Across = {1, 1.5L};
  chart.Targets = {5, 6, 7};
  chart.Cells = {{{{}, std::nullopt, std::nullopt}, {{20.257L}, 5, std::nullopt}},
                 {{{30.0L, 70.0L}, 6, std::nullopt}, {{22.104L}, 6, std::nullopt}},
                 {{{33.5L}, 7, std::nullopt}, {{25.0L}, 7, std::nullopt}}};
  chart.Shortest = chart.Longest = {std::nullopt, std::nullopt};
  return made;
}

bool Holds(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

TEST(ChartSheet, TheTableIsTheChartWithItsUnits) {
  const TChartSheet sheet = ChartSheetOf(Chart(), std::nullopt, "Sample.cat", "5 January 2027", ',');
  EXPECT_EQ(sheet.Title, "Setting chart: Sample.cat");
  EXPECT_EQ(sheet.Table.Header, (std::vector<std::string>{"Target (m)", "1 kg", "1,5 kg"}));
  EXPECT_EQ(sheet.Table.Rows, (std::vector<std::vector<std::string>>{
                                  {"5", "out of reach", "20,26"},
                                  {"6", "30,00 or 70,00", "22,10"},
                                  {"7", "33,50", "25,00"}}));
  EXPECT_NE(sheet.Caption.find("Final Angle (deg) to set"), std::string::npos) << sheet.Caption;
  // A curve per run of cells in reach: the first column's starts at 6 m.
  ASSERT_EQ(sheet.Plot.Curves.size(), 2u);
  EXPECT_EQ(sheet.Plot.Curves[0].front().first, 6);
  EXPECT_EQ(sheet.CurveLabels, (std::vector<std::string>{"1 kg", "1,5 kg"}));
  EXPECT_TRUE(Holds(sheet.Basis, "No fit to measured throws"));
}

TEST(ChartSheet, TheExamplesAreWorkedOnThePrintedNumbers) {
  // The first column has no two neighbouring rows of one setting each; the
  // second has: 20.26 at 5 m and 22.10 at 6 m.
  const TChartSheet sheet = ChartSheetOf(Chart(), std::nullopt, "", "", '.');
  EXPECT_TRUE(Holds(sheet.Reading,
                    "Example: a target of 5.5 m at 1.5 kg lies between 5 m (20.26) and 6 m "
                    "(22.10): 20.26 + (5.5 \u2212 5) \u00f7 (6 \u2212 5) \u00d7 (22.10 \u2212 "
                    "20.26) = 21.18 deg."))
      << sheet.Reading.back();
  EXPECT_TRUE(Holds(sheet.Correction, "the setting changes by 1.84 deg per m between 5 and 6 m; "
                                      "a throw set to 20.26 that lands 0.10 m long asks for 20.26 "
                                      "\u2212 0.10 \u00d7 1.84 = 20.08 deg."))
      << sheet.Correction.back();
}

TEST(ChartSheet, WithoutTwoNeighbouringSettingsNoExampleIsWorked) {
  TReportChart made = Chart();
  for (auto& row : made.Chart.Cells) row[1] = row[0];
  const TChartSheet sheet = ChartSheetOf(made, std::nullopt, "", "", '.');
  EXPECT_TRUE(Holds(sheet.Reading, "so no example is worked"));
  EXPECT_EQ(sheet.Correction.size(), 1u);
}

TEST(ChartSheet, ItSaysWhatTheChartRestsOn) {
  TReportChart made = Chart();
  made.Study.Tolerances = {{{"Geometry", "Spring Constant"}, TToleranceKind::Normal, 1}};
  made.Study.Throws = 40;
  made.Chart.Cells[2][1].MissSd = 0.0912L;
  TReportMeasured fit;
  fit.Calibration.Throws.resize(10);
  fit.Calibration.Rms = 0.1234L;
  fit.Calibration.Dof = 9;
  fit.Calibration.Converged = true;
  TFittedValue k;
  k.Key = {"Geometry", "Spring Constant"};
  k.Value = 31.5L;
  k.Sigma = 0.25L;
  fit.Calibration.Fit = {k};
  const TChartSheet sheet = ChartSheetOf(made, fit, "", "", '.');
  EXPECT_EQ(sheet.Table.Rows[2][2], "25.00 \u00b10.091");
  EXPECT_TRUE(Holds(sheet.Basis, "The catapult fitted to 10 measured throws, RMS of the "
                                 "residuals 0.123, 9 degrees of freedom:"));
  EXPECT_TRUE(Holds(sheet.Basis, "Spring K: 31.50 \u00b1 0.25 Newtons/m"));
  EXPECT_TRUE(Holds(sheet.Basis, "from 40 throws under Spring K \u00b11"));
}

}  // namespace

namespace {

TEST(ChartSheet, ACellCarriesItsChanceAndTheModelsSlopeWorksTheCorrection) {
  TReportChart made = Chart();
  made.Study.HalfWidth = 0.25L;
  made.Chart.Cells[0][1].Hit = velmora::THitProbability{0.624L, 0.01L};
  made.Chart.Cells[0][1].Slope = 0.5432L;  // m per degree
  made.Chart.Cells[1][1].Hit = velmora::THitProbability{0.999L, 0};
  const TChartSheet sheet = ChartSheetOf(made, std::nullopt, "", "", '.');
  EXPECT_EQ(sheet.Table.Rows[0][2], "20.26 (62 %)");
  EXPECT_EQ(sheet.Table.Rows[1][2], "22.10 (>99 %)");
  EXPECT_TRUE(Holds(sheet.Basis, "(%) in a cell: the chance of a hit within \u00b10.25 m of the target."));
  EXPECT_TRUE(Holds(sheet.Correction,
                    "the landing moves 0.543 m per deg of setting (the model's slope there); a throw "
                    "set to 20.26 that lands 0.10 m long asks for 20.26 \u2212 0.10 \u00f7 0.543 = "
                    "20.08 deg."))
      << sheet.Correction.back();
}

}  // namespace
