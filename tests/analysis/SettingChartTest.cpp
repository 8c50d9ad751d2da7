// The setting chart: every setting it gives, thrown again, lands on its
// target; a cell out of reach is one the interval cannot reach; the chart
// is the same, bit for bit, on one thread and on all, and with its progress
// told or not; and a stop ends it.
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "CatapultSetup.h"
#include "SettingChart.h"
#include "StudyStop.h"

namespace velmora {
namespace {

std::string SampleText() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const TCatapultKey kMass{"Geometry", "Projectile Mass"};
const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

// Three masses, targets from below the shortest throw to beyond the
// longest, the final angle over 10 to 85 degrees.
TSettingChartStudy MassChart() {
  TSettingChartStudy study;
  study.Text = SampleText();
  study.Across = kMass;
  study.AcrossValues = {0.5L, 1, 1.5L};
  study.Targets = {0.001L, 5, 10, 15, 20, 30, 1000};
  study.Vary = kFinalAngle;
  study.Lo = 10;
  study.Hi = 85;
  return study;
}

std::optional<long double> RangeAt(const TStudyBase& base, long double across, long double set) {
  const TKeyOverride overrides[] = {{kMass, across}, {kFinalAngle, set}};
  TSetupValues setup = base.With(overrides);
  return ConvergedSummary(setup).Range;
}

TEST(SettingChart, EverySettingLandsOnItsTargetAndEveryOtherCellIsOutOfReach) {
  const TSettingChartStudy study = MassChart();
  const TSettingChart chart = MakeSettingChart(study);
  const TStudyBase base(study.Text, '.');
  ASSERT_EQ(chart.Cells.size(), study.Targets.size());
  size_t found = 0, unreached = 0, more = 0;
  for (size_t t = 0; t < chart.Targets.size(); ++t) {
    ASSERT_EQ(chart.Cells[t].size(), study.AcrossValues.size());
    for (size_t a = 0; a < chart.Across.size(); ++a) {
      const TChartCell& cell = chart.Cells[t][a];
      const long double target = chart.Targets[t];
      SCOPED_TRACE("target " + std::to_string(static_cast<double>(target)) + ", mass " +
                   std::to_string(static_cast<double>(chart.Across[a])));
      for (size_t i = 0; i < cell.Settings.size(); ++i) {
        if (i > 0) {
          EXPECT_LT(cell.Settings[i - 1], cell.Settings[i]);
        }
        const std::optional<long double> range = RangeAt(base, chart.Across[a], cell.Settings[i]);
        ASSERT_TRUE(range);
        EXPECT_NEAR(static_cast<double>(*range), static_cast<double>(target), 1e-6);
        ++found;
      }
      const std::optional<long double> lo = RangeAt(base, chart.Across[a], study.Lo);
      const std::optional<long double> hi = RangeAt(base, chart.Across[a], study.Hi);
      ASSERT_TRUE(lo && hi);
      if (!cell.OutOfReach()) {
        EXPECT_EQ(cell.Range, RangeAt(base, chart.Across[a], cell.Settings.front()));
        // Reached from two ends on one side, the range must turn back: a
        // second setting lands there too.
        if ((*lo < target) == (*hi < target)) {
          EXPECT_TRUE(cell.MoreSettings());
          more += cell.MoreSettings();
        }
        continue;
      }
      ++unreached;
      // Both ends throw to the same side of the target, and so does every
      // throw of the sweep.
      EXPECT_EQ(*lo < target, *hi < target);
      ASSERT_TRUE(chart.Shortest[a] && chart.Longest[a]);
      EXPECT_TRUE(target < *chart.Shortest[a] || target > *chart.Longest[a]);
    }
  }
  EXPECT_GT(found, 5u);
  EXPECT_GT(more, 0u);
  // The targets beyond the longest throw and below the shortest.
  EXPECT_GE(unreached, 2 * chart.Across.size());
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// A target just short of the longest throw has a crossing either side of
// it, though a coarse sweep steps over both: from 2 mm short to 0.1 mm,
// each found, however coarse the sweep.
TEST(SettingChart, ATargetJustShortOfTheLongestThrowIsFoundEitherSideOfIt) {
  TSettingChartStudy fine = MassChart();
  fine.AcrossValues = {1};
  fine.Targets = {1};
  fine.CoarseCount = 256;
  const long double longest = *MakeSettingChart(fine).Longest.at(0);
  const TStudyBase base(fine.Text, '.');
  for (const int coarse : {8, 64}) {
    TSettingChartStudy study = fine;
    study.CoarseCount = coarse;
    study.Targets = {longest - 0.002L, longest - 0.0005L, longest - 0.0001L};
    const TSettingChart chart = MakeSettingChart(study);
    // The turn located is at least as long as any probe of a finer sweep.
    EXPECT_GE(*chart.Longest.at(0), longest - 1e-9L) << coarse;
    for (size_t t = 0; t < study.Targets.size(); ++t) {
      SCOPED_TRACE("coarse " + std::to_string(coarse) + ", target " + std::to_string(t));
      const TChartCell& cell = chart.Cells[t][0];
      ASSERT_EQ(cell.Settings.size(), 2u);
      for (const long double setting : cell.Settings) {
        const std::optional<long double> range = RangeAt(base, 1, setting);
        ASSERT_TRUE(range);
        EXPECT_NEAR(static_cast<double>(*range), static_cast<double>(study.Targets[t]), 1e-6);
      }
    }
  }
}

TEST(SettingChart, IsTheSameOnOneThreadAsOnAllWithTheMissOfTheTolerances) {
  TSettingChartStudy study = MassChart();
  study.Targets = {8, 12, 16};
  study.Tolerances = {{kFinalAngle, TToleranceKind::Normal, 0.5L}};
  study.Throws = 40;
  const TSettingChart all = MakeSettingChart(study);
  TSettingChart one;
  tbb::task_arena(1).execute([&] { one = MakeSettingChart(study); });
  for (size_t t = 0; t < all.Targets.size(); ++t)
    for (size_t a = 0; a < all.Across.size(); ++a) {
      const TChartCell &x = all.Cells[t][a], &y = one.Cells[t][a];
      ASSERT_EQ(x.Settings.size(), y.Settings.size());
      for (size_t i = 0; i < x.Settings.size(); ++i)
        EXPECT_TRUE(SameBits(x.Settings[i], y.Settings[i]));
      ASSERT_EQ(x.MissSd.has_value(), y.MissSd.has_value());
      if (!x.MissSd) continue;
      EXPECT_TRUE(SameBits(*x.MissSd, *y.MissSd));
      // Half a degree of final angle scatters the landing, but by far less
      // than the target's distance.
      EXPECT_GT(*x.MissSd, 0);
      EXPECT_LT(*x.MissSd, all.Targets[t] / 4);
    }
}

// A spread has no standard deviation below two throws that land: a cell
// thrown once under the tolerances has no miss, not one of 0 m.
TEST(SettingChart, ACellWithFewerThanTwoLandingsHasNoMiss) {
  const struct {
    const char* What;
    long double Sd;
    uint64_t Throws;
    bool Missed;
  } cases[] = {
      {"forty throws half a degree apart", 0.5L, 40, true},
      {"a single throw", 0.5L, 1, false},
  };
  for (const auto& c : cases) {
    TSettingChartStudy study = MassChart();
    study.AcrossValues = {1};
    study.Targets = {12};
    study.Tolerances = {{kFinalAngle, TToleranceKind::Normal, c.Sd}};
    study.Throws = c.Throws;
    const TChartCell cell = MakeSettingChart(study).Cells.at(0).at(0);
    ASSERT_FALSE(cell.Settings.empty()) << c.What;
    EXPECT_EQ(cell.MissSd.has_value(), c.Missed) << c.What;
    if (cell.MissSd) {
      EXPECT_GT(*cell.MissSd, 0) << c.What;
    }
  }
}

TEST(SettingChart, CellsAskedForAreTheWholeChartsBitForBit) {
  TSettingChartStudy study = MassChart();
  study.Tolerances = {{kFinalAngle, TToleranceKind::Normal, 0.5L}};
  study.Throws = 20;
  const TSettingChart whole = MakeSettingChart(study);
  const size_t targets = study.Targets.size();
  // Cells numbered down each column: one alone, a run within a column, a
  // run across two columns given backwards, the last cell.
  const std::vector<std::vector<uint64_t>> asked = {
      {3}, {7, 8, 9}, {12, 11, 10, 9, 8, 7, 6}, {targets * study.AcrossValues.size() - 1}};
  for (const std::vector<uint64_t>& cells : asked) {
    const std::vector<TChartCell> made = SettingChartCells(study, cells);
    ASSERT_EQ(made.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      const TChartCell& expected = whole.Cells[cells[i] % targets][cells[i] / targets];
      SCOPED_TRACE("cell " + std::to_string(cells[i]));
      ASSERT_EQ(made[i].Settings.size(), expected.Settings.size());
      for (size_t s = 0; s < expected.Settings.size(); ++s)
        EXPECT_TRUE(SameBits(made[i].Settings[s], expected.Settings[s]));
      ASSERT_EQ(made[i].MissSd.has_value(), expected.MissSd.has_value());
      if (expected.MissSd) {
        EXPECT_TRUE(SameBits(*made[i].MissSd, *expected.MissSd));
      }
      ASSERT_EQ(made[i].Range.has_value(), expected.Range.has_value());
      if (expected.Range) {
        EXPECT_TRUE(SameBits(*made[i].Range, *expected.Range));
      }
    }
  }
  const uint64_t beyond[] = {targets * study.AcrossValues.size()};
  EXPECT_THROW(SettingChartCells(study, beyond), std::out_of_range);
}

TEST(SettingChart, ToldItsProgressItIsTheSameChartAndTheProgressRunsToTheWhole) {
  const TSettingChartStudy study = MassChart();
  // The sweep's throws at each across value, then the cells.
  const size_t total = study.AcrossValues.size() * (study.CoarseCount + 1) +
                       study.AcrossValues.size() * study.Targets.size();
  std::vector<size_t> told;
  const std::thread::id caller = std::this_thread::get_id();
  TSettingChart chart;
  // On two threads the parts are small, so there are several of them.
  tbb::task_arena(2).execute([&] {
    chart = MakeSettingChart(study, {{}, [&](uint64_t done, uint64_t whole) {
                                       EXPECT_EQ(whole, total);
                                       EXPECT_EQ(std::this_thread::get_id(), caller);
                                       told.push_back(done);
                                     }});
  });
  ASSERT_GT(told.size(), 2u);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_EQ(std::adjacent_find(told.begin(), told.end()), told.end());
  EXPECT_EQ(told.back(), total);
  const TSettingChart quiet = MakeSettingChart(study);
  for (size_t t = 0; t < quiet.Targets.size(); ++t)
    for (size_t a = 0; a < quiet.Across.size(); ++a) {
      const std::vector<long double>&x = chart.Cells[t][a].Settings,
                                     &y = quiet.Cells[t][a].Settings;
      ASSERT_EQ(x.size(), y.size());
      for (size_t i = 0; i < x.size(); ++i) EXPECT_TRUE(SameBits(x[i], y[i]));
    }
}

// A stop asked by the progress, before the start, or from another thread
// while the cells' throws are under way (with tolerances, so that they
// take a while) ends the chart by raising TStudyStopped.
TEST(SettingChart, AStopEndsItWhereverItIsAsked) {
  TSettingChartStudy study = MassChart();
  size_t parts = 0;
  std::stop_source told;
  EXPECT_THROW(tbb::task_arena(2).execute([&] {
    MakeSettingChart(study, {told.get_token(), [&](uint64_t, uint64_t) {
                               if (++parts == 2) told.request_stop();
                             }});
  }),
               TStudyStopped);
  EXPECT_EQ(parts, 2u);

  std::stop_source before;
  before.request_stop();
  EXPECT_THROW(MakeSettingChart(study, before.get_token()), TStudyStopped);

  study.Tolerances = {{kFinalAngle, TToleranceKind::Normal, 0.5L}};
  study.Throws = 20000;
  std::stop_source during;
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    during.request_stop();
  });
  EXPECT_THROW(MakeSettingChart(study, during.get_token()), TStudyStopped);
  stopper.join();
}

// Every rate at its edit's highest and a gravity that keeps the projectile
// up for the whole flight: each throw as animated takes seconds.
std::string SlowText() {
  std::string text = SampleText();
  for (const auto& [key, value] :
       {std::pair<TCatapultKey, const char*>{{"General", "Gravity"}, "0.05"},
        {{"Simulator", "Fire Max Secs"}, "100"}, {{"Simulator", "Flight Max Secs"}, "100"},
        {{"Simulator", "Fire Return rate"}, "1000"}, {{"Simulator", "Flight Return rate"}, "1000"},
        {{"Simulator", "Fire Calc per return"}, "100"},
        {{"Simulator", "Flight Calc per return"}, "100"}})
    text = WithKey(text, key, value);
  return text;
}

// A chart of such throws as animated, asked to stop while they run, ends
// inside them: before one throw of the same catapult, begun before the
// chart, is done.
TEST(SettingChart, AStopEndsAnAsAnimatedChartInsideItsThrows) {
  TSettingChartStudy study = MassChart();
  study.Text = SlowText();
  study.AcrossValues = {1};
  study.Targets = {10};
  study.Kind = TThrowKind::Specified;
  std::atomic<bool> referenceDone{false};
  std::jthread reference([&] {
    const TKeyOverride at[] = {{kMass, 1}, {kFinalAngle, 45}};
    TSetupValues setup = TStudyBase(study.Text, '.').With(at);
    SpecifiedSummary(setup);
    referenceDone = true;
  });
  std::stop_source stop;
  bool stopped = false, endedFirst = false;
  std::jthread chart([&] {
    try {
      MakeSettingChart(study, stop.get_token());
    } catch (const TStudyStopped&) {
      stopped = true;
    }
    endedFirst = !referenceDone;
  });
  // The chart's throws under way.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  stop.request_stop();
  chart.join();
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(endedFirst);
}

TEST(SettingChart, CsvAndJsonHoldEveryCell) {
  TSettingChartStudy study = MassChart();
  study.AcrossValues = {1};
  study.Targets = {10, 1000};
  const TSettingChart chart = MakeSettingChart(study);
  ASSERT_FALSE(chart.Cells[0][0].OutOfReach());
  const std::string csv = SettingChartCsv(chart, study);
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "target,1");
  EXPECT_NE(csv.find("\n10,"), std::string::npos);
  EXPECT_NE(csv.find("\n1000,\n"), std::string::npos);
  const std::string json = SettingChartJson(chart, study, 0);
  for (const char* member : {"\"across\"", "\"targets\"", "\"cells\"", "\"vary\"", "null"})
    EXPECT_NE(json.find(member), std::string::npos) << member;
}

// Given the fit the catapult's values came from, each cell says how far
// the fit's own uncertainty moves its landing: the landing's slope in each
// fitted quantity through their covariance, worked out here from throws of
// the quantities moved.
TEST(SettingChart, EachCellCarriesTheFitsUncertaintyOfItsLanding) {
  const TCatapultKey spring{"Geometry", "Spring Constant"}, drag{"General", "Air Drag Coef"};
  TSettingChartStudy study = MassChart();
  study.AcrossValues = {1};
  study.Targets = {10, 15};
  const TStudyBase base(study.Text, '.');
  const auto slopeAt = [&](const TCatapultKey& key, long double value, long double setting) {
    const long double h = 1e-3L * value;
    const auto at = [&](long double x) {
      const TKeyOverride overrides[] = {{key, x}, {kMass, 1}, {kFinalAngle, setting}};
      TSetupValues setup = base.With(overrides);
      return *ConvergedSummary(setup).Range;
    };
    return (at(value + h) - at(value - h)) / (2 * h);
  };
  const struct {
    TFitCovariance Fit;
  } cases[] = {
      {{{spring}, {4}}},
      // Correlated: the two slopes' shares partly cancel or add.
      {{{spring, drag}, {4, -0.01L, -0.01L, 0.0001L}}},
  };
  for (const auto& c : cases) {
    study.Fit = c.Fit;
    const TSettingChart chart = MakeSettingChart(study);
    for (size_t t = 0; t < study.Targets.size(); ++t) {
      const TChartCell& cell = chart.Cells[t][0];
      ASSERT_FALSE(cell.OutOfReach());
      ASSERT_TRUE(cell.FitSd) << t;
      std::vector<long double> g;
      g.push_back(slopeAt(spring, 30, cell.Settings.front()));
      if (c.Fit.Keys.size() > 1) g.push_back(slopeAt(drag, 0.05L, cell.Settings.front()));
      long double variance = 0;
      for (size_t i = 0; i < g.size(); ++i)
        for (size_t j = 0; j < g.size(); ++j) variance += g[i] * c.Fit.Covariance[i * g.size() + j] * g[j];
      EXPECT_NEAR(static_cast<double>(*cell.FitSd), std::sqrt(static_cast<double>(variance)),
                  1e-4 * std::sqrt(static_cast<double>(variance)))
          << t;
    }
    EXPECT_NE(SettingChartCsv(chart, study).find(",fit_sd@1\n"), std::string::npos);
  }
  // Without a fit, none, and the chart's columns are as they were.
  study.Fit.reset();
  const TSettingChart bare = MakeSettingChart(study);
  EXPECT_FALSE(bare.Cells[0][0].FitSd);
  EXPECT_EQ(SettingChartCsv(bare, study).find("fit_sd"), std::string::npos);
}

}  // namespace
}  // namespace velmora
