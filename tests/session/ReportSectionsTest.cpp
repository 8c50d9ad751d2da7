// The report's sections of what the window made, from results built by
// hand: the figures each prints are worked out here from the inputs.
#include <gtest/gtest.h>

#include <algorithm>

#include "DesignedSetup.h"
#include "ReportSections.h"

namespace velmora {
namespace {

// The pointer leads into the vector passed in, so it is good only as long as that vector lives. It
// is null when no section has the title, which is why the tests assert on it before reading the
// section.
const TReportSection* Titled(const std::vector<TReportSection>& sections, const char* title) {
  const auto found = std::find_if(sections.begin(), sections.end(),
                                  [&](const TReportSection& s) { return s.Title == title; });
  return found == sections.end() ? nullptr : &*found;
}

// Matches a part of a line, so a test can check one figure without fixing the whole sentence
// around it.
bool HasLine(const TReportSection& section, const std::string& part) {
  return std::any_of(section.Lines.begin(), section.Lines.end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

TEST(ReportSections, NothingMadeNothingReported) {
  EXPECT_TRUE(ReportSections({}, {}, DesignedSetup(), '.').empty());
}

TEST(ReportSections, ComparedThrowsListTheirRangeAndItsChange) {
  const std::vector<TComparedThrow> compared = {
      {"1: first throw", 12.5L, std::nullopt},
      {"2: Final Angle 45 \u2192 50", 13.754L, 1.254L},
      {"3: Final Angle 50 \u2192 80", std::nullopt, std::nullopt},
      {"4: Final Angle 80 \u2192 40", 11.0L, -0.496L},
  };
  const std::vector<TReportSection> sections =
      ReportSections(compared, {}, DesignedSetup(), ',');
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_TRUE(sections[0].Table);
  const TReportTable& table = *sections[0].Table;
  EXPECT_EQ(table.Header,
            (std::vector<std::string>{"Throw: what changed", "Range as animated (m)",
                                      "Range change (m)"}));
  const std::vector<std::vector<std::string>> rows = {
      {"1: first throw", "12,50", "-"},
      {"2: Final Angle 45 \u2192 50", "13,75", "+1,25"},
      {"3: Final Angle 50 \u2192 80", "Did not land within the flight time", "-"},
      {"4: Final Angle 80 \u2192 40", "11,00", "-0,50"},
  };
  EXPECT_EQ(table.Rows, rows);
}

TEST(ReportSections, MeasuredThrowsCarryTheirErrorAndTheFitItsSigma) {
  TSetupData page = DesignedSetup();
  TReportExtras extras;
  TCalibration fit;
  fit.Fit = {{{"Geometry", "Spring Constant"}, 30, 31.4999987L, 0.25L, true},
             {{"Geometry", "Drag Coefficient"}, 0.05L, 0.05L, std::nullopt, false}};
  fit.Throws = {{2, {{"range", 10, 10.5L, std::nullopt, 0.5L, 0.0812L}}},
                {3, {{"range", 20, 19.9L, std::nullopt, -0.1L, 0.0734L}}},
                {4, {{"apex_height", 0, 0.25L, std::nullopt, 0.25L}}}};
  fit.Rms = 0.125L;
  fit.Dof = 1;
  fit.Converged = true;
  fit.Warnings = {"Drag is not determined by these throws."};
  fit.Fit[0].BoundsGiven = true;
  fit.Fit[0].Lo = 20;
  fit.Fit[0].Hi = 50;
  fit.Fit[1].Prior = 0.05L;
  fit.Fit[1].PriorSd = 0.01L;
  extras.SetMeasured(page, fit);
  const std::vector<TReportSection> sections = ReportSections({}, extras, page, '.');
  const TReportSection* measured = Titled(sections, kMeasuredTitle);
  ASSERT_NE(measured, nullptr);
  EXPECT_TRUE(HasLine(*measured, "The quantities fitted, as chosen: Spring K, Drag Coefficient."));
  EXPECT_TRUE(HasLine(*measured, "Spring K: 31.50 \u00b1 0.25 Newtons/m")) << measured->Lines[2];
  EXPECT_TRUE(HasLine(*measured, "Warning: Drag is not determined by these throws."));
  EXPECT_TRUE(HasLine(*measured, "Bounds and priors used: Spring K 20 to 50 Newtons/m; Drag Coefficient prior 0.05 \u00b1 0.01."))
      << measured->Lines[4];
  EXPECT_TRUE(HasLine(*measured, "not determined by these throws"));
  EXPECT_TRUE(HasLine(*measured, "RMS of the residuals 0.125, 1 degrees of freedom."));
  // Each residual's share of the one degree of freedom left: for the range
  // √((0.5² + 0.1²) / 2 · 3 / 1), for the apex √(0.25² · 3).
  EXPECT_TRUE(HasLine(*measured, "The range predicted \u00b1 0.073 to 0.081 m by the fit; throw "
                                 "to throw \u00b1 0.62 m about that."));
  EXPECT_TRUE(HasLine(*measured, "The apex height predicted: throw to throw \u00b1 0.43 m about that."));
  EXPECT_FALSE(HasLine(*measured, "Made before"));
  ASSERT_TRUE(measured->Table);
  // (predicted − measured) / measured in per cent; none for a measured 0.
  const std::vector<std::vector<std::string>> rows = {
      {"2", "range", "10 m", "10.5 m", "+5.00"},
      {"3", "range", "20 m", "19.9 m", "-0.50"},
      {"4", "apex_height", "0 m", "0.25 m", "-"},
  };
  EXPECT_EQ(measured->Table->Rows, rows);
  EXPECT_EQ(measured->Table->Header.back(), "Error (%)");
}

TEST(ReportSections, TheSetsComparedAreListedBestFirstWithTheOneFitted) {
  TSetupData page = DesignedSetup();
  const TCatapultKey spring{"Geometry", "Spring Constant"}, drag{"General", "Air Drag Coef"};
  TCalibration fit;
  fit.Fit = {{spring, 30, 31.5L, 0.25L, true}, {drag, 0.05L, 0.06L, 0.01L, true}};
  const struct {
    std::vector<TModelScore> Models;
    std::vector<std::string> Lines;
  } cases[] = {
      {{{{spring}, 0.26L, 0.01L, -26.71L, 0.2L, ""},
        {{spring, drag}, 0.31L, 0.02L, -20.2L, 0.18L, ""},
        {{drag}, std::nullopt, 0, std::nullopt, 1, ""}},
       {"1. Spring K: leave-one-out 0.26, AICc -26.7 (best)",
        "2. Spring K + Drag: leave-one-out 0.31, AICc -20.2 (fitted)",
        "3. Drag: leave-one-out none, AICc none"}},
      {{{{spring, drag}, 0.31L, 0.02L, -20.2L, 0.18L, ""},
        {{drag}, {}, 0, {}, 0, "the throws do not land"}},
       {"1. Spring K + Drag: leave-one-out 0.31, AICc -20.2 (best, fitted)",
        "2. Drag: cannot be fitted: the throws do not land"}},
  };
  for (const auto& c : cases) {
    TReportExtras extras;
    extras.SetMeasured(page, fit, {}, c.Models);
    const std::vector<TReportSection> sections = ReportSections({}, extras, page, '.');
    const TReportSection* measured = Titled(sections, kMeasuredTitle);
    ASSERT_NE(measured, nullptr);
    EXPECT_TRUE(HasLine(*measured, "The quantities fitted: Spring K, Drag. The sets compared"));
    for (const std::string& line : c.Lines) EXPECT_TRUE(HasLine(*measured, line)) << line;
  }
}

TEST(ReportSections, EachMeasuredOutcomeIsPlottedAgainstItsPredictionWithTheLineOfAgreement) {
  TSetupData page = DesignedSetup();
  page.UnitsIndex = 1;  // centimetres, to see the units are the page's
  TCalibration fit;
  // Ranges come from throws 2, 3 and 5 and must gather in one plot. The measured -10 pulls that
  // plot's lowest value below 0, and the name ending in _deg must give an axis in degrees, not in
  // the page's length unit.
  fit.Throws = {{2, {{"range", 1000, 1050, std::nullopt, 0}, {"apex_height", 300, 280, std::nullopt, 0}}},
                {3, {{"range", 2000, 1990, std::nullopt, 0}}},
                {4, {{"release_angle_deg", 40, 42.5L, std::nullopt, 0}}},
                {5, {{"range", -10, 5, std::nullopt, 0}}}};
  TReportExtras extras;
  extras.SetMeasured(page, fit);
  const std::vector<TReportSection> sections = ReportSections({}, extras, page, '.');
  const TReportSection* measured = Titled(sections, kMeasuredTitle);
  ASSERT_NE(measured, nullptr);
  // One plot for each outcome, in the order the table first has it; the
  // line of agreement runs from 0, or the lowest value below it, to a
  // little past the highest.
  const struct {
    std::string Title, X, Y;
    TReportPlot::TPoints Marks;
    // The extremes are taken over both coordinates: 2000 is a measured value, 42.5 a predicted
    // one.
    long double Lowest, Highest;
  } plots[] = {
      {"Measured against predicted: range", "Measured range (cm)", "Predicted range (cm)",
       {{1000, 1050}, {2000, 1990}, {-10, 5}}, -10, 2000},
      {"Measured against predicted: apex height", "Measured apex height (cm)",
       "Predicted apex height (cm)", {{300, 280}}, 0, 300},
      {"Measured against predicted: release angle", "Measured release angle (deg)",
       "Predicted release angle (deg)", {{40, 42.5L}}, 0, 42.5L},
  };
  ASSERT_EQ(measured->Plots.size(), std::size(plots));
  for (size_t i = 0; i < std::size(plots); ++i) {
    const TReportPlot& plot = measured->Plots[i];
    EXPECT_EQ(plot.Title, plots[i].Title);
    EXPECT_EQ(plot.XAxis, plots[i].X);
    EXPECT_EQ(plot.YAxis, plots[i].Y);
    EXPECT_EQ(plot.Marks, plots[i].Marks) << plot.Title;
    ASSERT_EQ(plot.Curves.size(), 1u);
    const TReportPlot::TPoints& line = plot.Curves[0];
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line.front(), std::make_pair(plots[i].Lowest, plots[i].Lowest)) << plot.Title;
    EXPECT_EQ(line.back().first, line.back().second) << plot.Title;
    // The line has to end past the highest value by at most a tenth of the span. For the ranges
    // the span is 2010, so the end lies above 2000 and no higher than 2201.
    const long double span = plots[i].Highest - plots[i].Lowest;
    EXPECT_GT(line.back().first, plots[i].Highest) << plot.Title;
    EXPECT_LE(line.back().first, plots[i].Highest + span / 10) << plot.Title;
    EXPECT_FALSE(plot.Filled);
  }
  // No measured throws, no plot.
  extras.SetMeasured(page, {});
  // An empty fit replaces the earlier one, yet the section must still be there, since its pointer
  // is read without a check. The temporary vector lives to the end of this expression, which keeps
  // the pointer good.
  EXPECT_TRUE(Titled(ReportSections({}, extras, page, '.'), kMeasuredTitle)->Plots.empty());
}

TEST(ReportSections, AStudyOfAnEarlierCatapultSaysWhatChangedSince) {
  TSetupData made = DesignedSetup();
  made.Entries[static_cast<int>(TEntry::FinalAngle)] = 45;
  TSetupData now = made;
  now.Entries[static_cast<int>(TEntry::FinalAngle)] = 50;
  TReportExtras extras;
  // Both studies are stored with the setup they were made on, angle 45. The report is then asked
  // for with now, angle 50, and the difference between the two setups is what gives the sentence
  // checked below.
  extras.SetMeasured(made, {});
  extras.SetSpread(made, {}, {}, {}, std::nullopt);
  const std::vector<TReportSection> sections = ReportSections({}, extras, now, '.');
  ASSERT_EQ(sections.size(), 2u);
  const std::string said = "Made before these changes to the catapult: Final Angle " +
                           std::string("45 \u2192 50.");
  for (const TReportSection& section : sections) EXPECT_TRUE(HasLine(section, said)) << section.Title;
}

TEST(ReportSections, AChartCellHoldsEverySettingItsMissOrOutOfReach) {
  TSettingChartStudy study;
  study.Across = {"Geometry", "Projectile Mass"};
  study.Vary = {"Geometry", "Final Angle"};
  study.Lo = 10;
  study.Hi = 85;
  study.Tolerances = {{{"Geometry", "Final Angle"}, TToleranceKind::Normal, 0.5L}};
  TSettingChart chart;
  chart.Across = {1, 1.5L};
  chart.Targets = {15, 20, 25, 30};
  chart.Cells = {{{{42.554L, 84.301L}, 15, 0.21L}, {{50.0L}, 15, 0.375L}},
                 {{{}, std::nullopt, std::nullopt}, {{}, std::nullopt, std::nullopt}},
                 {{{60.0L}, 25, 213.4L}, {{61.0L}, 25, 0.00012345L}},
                 {{{31.389L}, 30, 0.2L}, {{20.0L, 70.0L}, 30, std::nullopt}}};
  TReportExtras extras;
  extras.SetChart(DesignedSetup(), study, chart);
  const std::vector<TReportSection> sections = ReportSections({}, extras, DesignedSetup(), '.');
  const TReportSection* made = Titled(sections, kChartTitle);
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->Table);
  EXPECT_EQ(made->Table->Header, (std::vector<std::string>{"Target (m)", "1 kg", "1.5 kg"}));
  // The miss is the lowest setting's, in metres, after it; both its
  // figures shown.
  const std::vector<std::vector<std::string>> rows = {
      {"15", "42.55 (miss \u00b1 0.21 m) or 84.30", "50.00 (miss \u00b1 0.38 m)"},
      {"20", kOutOfReach, kOutOfReach},
      // Large and small misses are written out, not in exponents.
      {"25", "60.00 (miss \u00b1 213 m)", "61.00 (miss \u00b1 0.00012 m)"},
      {"30", "31.39 (miss \u00b1 0.20 m)", "20.00 or 70.00"},
  };
  EXPECT_EQ(made->Table->Rows, rows);
  EXPECT_TRUE(HasLine(*made, "Final Angle (deg) to set, found from 10 to 85"));
  EXPECT_TRUE(HasLine(*made, "Projectile Mass (kg) across"));
}

TEST(ReportSections, ASpreadGivesItsFiguresAndItsHistogram) {
  TSpreadStatistics statistics;
  statistics.Throws = 4;
  statistics.Landed = 4;
  TOutcomeStatistics range;
  range.Name = "range";
  range.Count = 4;
  range.Mean = 15.5L;
  range.Sd = 0.125L;
  range.P05 = 15.25L;
  range.P95 = 15.75L;
  statistics.Outcomes = {range};
  statistics.Hit = THitProbability{0.5L, 0.25L};
  // Landing at 15, 15.5, 15.5 and 16: thirty bins from 15 to 16.
  std::vector<TSpreadThrow> throws(4);
  const long double ranges[] = {15, 15.5L, 15.5L, 16};
  for (int i = 0; i < 4; ++i) {
    throws[i].Summary.emplace();
    throws[i].Summary->Landed = true;
    throws[i].Summary->Range = ranges[i];
  }
  TReportExtras extras;
  extras.SetSpread(DesignedSetup(), {{{"Geometry", "Final Angle"}, TToleranceKind::Normal, 0.5L}},
                   throws, statistics, TLandingZone{15.5L, 0.25L});
  const std::vector<TReportSection> sections = ReportSections({}, extras, DesignedSetup(), '.');
  const TReportSection* spread = Titled(sections, kSpreadTitle);
  ASSERT_NE(spread, nullptr);
  EXPECT_TRUE(HasLine(*spread, "4 throws under the tolerances Final Angle \u00b10.5 deg (normal, 1 sd): 4 landed."));
  EXPECT_TRUE(HasLine(*spread, "mean 15.50 m, standard deviation 0.125 m, 90 % between 15.25 m and 15.75 m"));
  EXPECT_TRUE(HasLine(*spread, "Hit probability 50.0 % \u00b1 25.0 % (2 of 4) for the target 15.5 "
                               "\u00b1 0.25 m."));
  ASSERT_EQ(spread->Plots.size(), 1u);
  const TReportPlot& histogram = spread->Plots[0];
  EXPECT_EQ(histogram.XAxis, "Landing distance (m)");
  EXPECT_EQ(histogram.YAxis, "Throws");
  ASSERT_TRUE(histogram.Band);
  EXPECT_EQ(histogram.Band->first, 15.25L);
  EXPECT_EQ(histogram.Band->second, 15.75L);
  // The outline's steps hold every throw once: count × width summed.
  long double area = 0;
  const TReportPlot::TPoints& outline = histogram.Curves.at(0);
  for (size_t i = 1; i + 1 < outline.size(); i += 2)
    area += outline[i].second * (outline[i + 1].first - outline[i].first);
  EXPECT_NEAR(static_cast<double>(area), 4 * (16 - 15) / 30.0, 1e-12);
  EXPECT_EQ(outline.front().first, 15);
  EXPECT_NEAR(static_cast<double>(outline.back().first), 16, 1e-12);
}

// Every throw a hit, or none: the standard error of 0 says nothing, the
// count says how many throws tell it.
TEST(ReportSections, AHitProbabilityAtEitherEndGivesItsCount) {
  const struct {
    THitProbability Hit;
    size_t Throws;
    const char* Text;
  } cases[] = {
      {{1, 0}, 1000, "> 99,9 % (1000 of 1000)"},
      {{0, 0}, 1000, "< 0,1 % (0 of 1000)"},
      {{0.624L, 0.0153L}, 1000, "62,4 % \u00b1 1,5 % (624 of 1000)"},
      {{0.999L, 0.001L}, 1000, "99,9 % \u00b1 0,1 % (999 of 1000)"},
  };
  for (const auto& c : cases) EXPECT_EQ(HitProbabilityText(c.Hit, c.Throws, ','), c.Text);
}

// The journal's section: a row per throw, the range in the unit it was
// thrown in, and a throw that did not land said so.
TEST(ReportSections, APendulumTestGivesItsFormulaWithItsNumbers) {
  TPendulumTest test;
  test.Mass = 2;
  test.CentreDist = -0.5L;
  test.Swings = 10;
  test.Time = 15;
  test.TimeUncertainty = 0.1L;
  test.Gravity = 9.806L;
  const TPendulumResult result = PendulumInertia(test);
  TReportExtras extras;
  extras.SetPendulum(DesignedSetup(), test, result);
  const std::vector<TReportSection> sections = ReportSections({}, extras, DesignedSetup(), ',');
  const TReportSection* section = Titled(sections, kPendulumTitle);
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(HasLine(*section, "swung through small angles on its own pivot"));
  for (const std::string& line : PendulumLines(test, result, 0, ','))
    EXPECT_TRUE(HasLine(*section, line)) << line;
  EXPECT_TRUE(HasLine(*section, "I = m\u00b7g\u00b7d\u00b7T\u00b2/(4\u03c0\u00b2) = 2\u00b79,806\u00b70,5\u00b71,5\u00b2"));
  EXPECT_FALSE(HasLine(*section, "Made before"));

  // Made before a change of the catapult, it says so.
  TSetupData later = DesignedSetup();
  later.BeamShape = TBeamShape::Measured;
  const std::vector<TReportSection> afterChange = ReportSections({}, extras, later, ',');
  const TReportSection* changed = Titled(afterChange, kPendulumTitle);
  ASSERT_NE(changed, nullptr);
  EXPECT_TRUE(HasLine(*changed, "Made before these changes to the catapult: Beam shape uniform"));
}

TEST(ReportSections, TheJournalListsEveryThrowInItsOwnUnit) {
  TThrowJournal journal;
  TSetupData page = DesignedSetup();
  journal.Add(page, 12.345L, ',');
  page.Entries[static_cast<int>(TEntry::FinalAngle)] = 80;
  journal.Add(page, std::nullopt, ',');
  page.UnitsIndex = 2;
  journal.Add(page, 40.5L, ',');
  journal.CountAgain();
  journal.Add(page, 41, ',');
  const TReportSection section = JournalSection(journal, ',');
  EXPECT_EQ(section.Title, kJournalTitle);
  ASSERT_TRUE(section.Table);
  EXPECT_EQ(section.Table->Header,
            (std::vector<std::string>{"Throw", "What changed", "Range as animated"}));
  const std::vector<std::vector<std::string>> rows = {
      {"1", "first throw", "12,35 m"},
      {"2", "Final Angle 50 \u2192 80", "Did not land within the flight time"},
      {"3", "Units m \u2192 ft", "40,50 ft"},
      {"1", "first throw", "41,00 ft"},
  };
  EXPECT_EQ(section.Table->Rows, rows);
}

TEST(ReportSections, FilmedThrowsShowTheirPointsOverTheFittedFlight) {
  TSetupData page = DesignedSetup();
  TPathFit filmed;
  filmed.Name = "mass A";
  filmed.Points = 3;
  filmed.ReleaseSpeed = {12.34567L, 0.0125L};
  filmed.ReleaseAngleDeg = {45.5L, std::nullopt};
  filmed.Rms = 0.0031L;
  filmed.Tracked = {{0, 1, 2, 4}, {0.1L, 2, 3, 5}, {0.2L, 3, 3.5L, 6}};
  filmed.Fitted = {{0, 1.01L, 2, 0}, {0.1L, 2, 2.99L, 0}, {0.2L, 3, 3.5L, 0}};
  TReportExtras extras;
  extras.SetMeasured(page, {}, {filmed});
  const std::vector<TReportSection> sections = ReportSections({}, extras, page, ',');
  const TReportSection* tracked = Titled(sections, kTrackedTitle);
  ASSERT_NE(tracked, nullptr);
  ASSERT_TRUE(tracked->Table);
  ASSERT_EQ(tracked->Table->Rows.size(), 1u);
  EXPECT_EQ(tracked->Table->Rows[0],
            (std::vector<std::string>{"mass A", "3", "12,346 \u00b1 0,013 m/sec", "45,5 deg",
                                      "0,0031 m"}));
  ASSERT_EQ(tracked->Plots.size(), 1u);
  const TReportPlot& plot = tracked->Plots[0];
  ASSERT_EQ(plot.Marks.size(), 3u);
  EXPECT_EQ(plot.Marks[2], std::make_pair(3.0L, 3.5L));
  ASSERT_EQ(plot.Curves.size(), 1u);
  EXPECT_EQ(plot.Curves[0][0], std::make_pair(1.01L, 2.0L));
  EXPECT_EQ(plot.XAxis, "Distance from the pivot (m)");

  // A fit without filmed throws has no such section.
  TReportExtras taped;
  taped.SetMeasured(page, {});
  EXPECT_EQ(Titled(ReportSections({}, taped, page, ','), kTrackedTitle), nullptr);
}

}  // namespace
}  // namespace velmora
