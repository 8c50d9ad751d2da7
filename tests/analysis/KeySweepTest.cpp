// Sweeps and searches over a catapult key: their values, and results that
// do not depend on the number of threads, bit for bit.
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stop_token>
#include <thread>

#include "CatapultSetup.h"
#include "KeySweep.h"
#include "NumberText.h"

namespace velmora {
namespace {

TStudyBase SampleCatapult() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return TStudyBase(text.str(), '.');
}

const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

TEST(SweepValues, RunFromFromToToByStep) {
  struct TCase {
    long double From, To, Step;
    size_t Count;
    long double Last;
  };
  const TCase cases[] = {
      {10, 85, 15, 6, 85}, {10, 10.3L, 0.1L, 4, 10.3L}, {80, 10, -35, 3, 10},
      {0, 1, 0.3L, 4, 0.9L}, {5, 5, 1, 1, 5},
  };
  for (const TCase& c : cases) {
    const std::vector<long double> values = SweepValues(c.From, c.To, c.Step);
    ASSERT_EQ(values.size(), c.Count) << static_cast<double>(c.From);
    EXPECT_EQ(values.front(), c.From);
    EXPECT_NEAR(static_cast<double>(values.back()), static_cast<double>(c.Last), 1e-15);
  }
  EXPECT_TRUE(SweepValues(0, 1, -1).empty());
  EXPECT_TRUE(SweepValues(0, 1, 0).empty());
  EXPECT_THROW(SweepValues(0, 1, 1e-9L), std::length_error);
}

TEST(KeyValue, IsWhatTheEntryHoldsOnceItsTextIsWritten) {
  EXPECT_EQ(TStudyBase::AppliedValue(kFinalAngle, 100.0L / 3, ','), 33.3333333333333L);
  EXPECT_EQ(TStudyBase::AppliedValue({"Simulator", "Fire Return rate"}, 40.9L, '.'), 40);
  EXPECT_TRUE(IsCatapultKey({"geometry", "final angle"}));
  EXPECT_FALSE(IsCatapultKey({"Geometry", "Final Angel"}));
  EXPECT_FALSE(IsCatapultKey({"Geometry]\n[General", "Gravity"}));
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

void ExpectSameRows(const std::vector<TSweepRow>& a, const std::vector<TSweepRow>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_TRUE(SameBits(a[i].Value, b[i].Value));
    EXPECT_EQ(a[i].Error, b[i].Error);
    ASSERT_EQ(a[i].Summary.has_value(), b[i].Summary.has_value());
    if (!a[i].Summary) continue;
    const std::vector<TSummaryValue> va = SummaryValues(*a[i].Summary),
                                     vb = SummaryValues(*b[i].Summary);
    for (size_t k = 0; k < va.size(); ++k) {
      ASSERT_EQ(va[k].Number.has_value(), vb[k].Number.has_value());
      if (va[k].Number) {
        EXPECT_TRUE(SameBits(*va[k].Number, *vb[k].Number)) << va[k].Name;
      }
    }
  }
}

TEST(KeySweep, OneThreadAndEveryCoreGiveTheSameRows) {
  const TStudyBase base = SampleCatapult();
  const std::vector<long double> values = SweepValues(10, 85, 2.5L);
  std::vector<TSweepRow> serial, parallel;
  tbb::task_arena(1).execute([&] { serial = SweepKey(base, kFinalAngle, values); });
  parallel = SweepKey(base, kFinalAngle, values);
  ExpectSameRows(serial, parallel);
  // In the values' order, each the throw of its own value.
  for (size_t i = 0; i < values.size(); i += 10)
    ExpectSameRows({parallel[i]}, {ThrowAt(base, kFinalAngle, values[i])});
}

// Rows handed over as they come are the rows of the whole sweep, in the
// values' order, on one thread or all, whatever the window.
TEST(KeySweep, RowsTakenAsTheyComeAreTheSweepsRowsInOrder) {
  const TStudyBase base = SampleCatapult();
  const std::vector<long double> values = SweepValues(10, 85, 2.5L);
  const std::vector<TSweepRow> whole = SweepKey(base, kFinalAngle, values);
  for (const size_t window : {size_t{1}, size_t{3}, size_t{0}}) {
    for (const int threads : {1, 4}) {
      SCOPED_TRACE("window " + std::to_string(window) + ", " + std::to_string(threads) +
                   " threads");
      std::vector<TSweepRow> taken;
      tbb::task_arena(threads).execute([&] {
        SweepKey(
            base, kFinalAngle, values,
            [&](const TSweepRow& row) {
              taken.push_back(row);
              return true;
            },
            TThrowKind::Specified, window);
      });
      ExpectSameRows(taken, whole);
    }
  }
}

// Rows turned into text where they were made come in the values' order,
// each the text of its row; a taker that has had enough ends them too.
TEST(KeySweep, RowsFormattedWhereTheyAreMadeComeInOrder) {
  const TStudyBase base = SampleCatapult();
  const std::vector<long double> values = SweepValues(10, 85, 2.5L);
  const auto format = [](size_t i, const TSweepRow& row) {
    return std::to_string(i) + " " + ShortestText(row.Value) + " " +
           (row.Summary ? ShortestText(*row.Summary->Range) : row.Error);
  };
  std::vector<std::string> expected;
  const std::vector<TSweepRow> whole = SweepKey(base, kFinalAngle, values);
  for (size_t i = 0; i < whole.size(); ++i) expected.push_back(format(i, whole[i]));
  std::vector<std::string> taken;
  tbb::task_arena(4).execute([&] {
    SweepKeyTexts(base, kFinalAngle, values, format, [&](const std::string& text) {
      taken.push_back(text);
      return true;
    });
  });
  EXPECT_EQ(taken, expected);
  taken.clear();
  SweepKeyTexts(base, kFinalAngle, values, format, [&](const std::string& text) {
    taken.push_back(text);
    return taken.size() < 2;
  });
  EXPECT_EQ(taken, std::vector<std::string>(expected.begin(), expected.begin() + 2));
}

// A taker that has had enough ends the sweep: a million throws, of which
// only the first few are ever made or handed over.
TEST(KeySweep, ATakerEndsTheSweep) {
  const TStudyBase base = SampleCatapult();
  const std::vector<long double> values = SweepValues(10, 79.9, 0.00007L);
  ASSERT_GT(values.size(), 998000u);
  std::vector<long double> taken;
  SweepKey(base, kFinalAngle, values, [&](const TSweepRow& row) {
    taken.push_back(row.Value);
    return taken.size() < 3;
  });
  ASSERT_EQ(taken.size(), 3u);
  for (size_t i = 0; i < taken.size(); ++i)
    EXPECT_TRUE(SameBits(taken[i], ThrowAt(base, kFinalAngle, values[i]).Value));
}

TEST(KeySweep, OneThreadAndEveryCoreFindTheSameOptimumAndTarget) {
  const TStudyBase base = SampleCatapult();
  std::optional<TSweepRow> serialMax, parallelMax;
  TTargetResult serialTarget, parallelTarget;
  tbb::task_arena(1).execute([&] {
    serialMax = OptimiseKey(base, kFinalAngle, 10, 85, "range", TGoal::Maximise);
    serialTarget = TargetKey(base, kFinalAngle, 10, 85, "apex_height", 4);
  });
  parallelMax = OptimiseKey(base, kFinalAngle, 10, 85, "range", TGoal::Maximise);
  parallelTarget = TargetKey(base, kFinalAngle, 10, 85, "apex_height", 4);
  ASSERT_TRUE(serialMax && parallelMax && serialTarget.Found && parallelTarget.Found);
  ExpectSameRows({*serialMax}, {*parallelMax});
  ExpectSameRows({*serialTarget.Found}, {*parallelTarget.Found});
}

// The apex of the start-up catapult against where the spring is fastened
// rises in teeth, one per firing sample the release moves by: five local
// maxima in this interval, the last the highest. The search finds it.
TEST(KeySweep, TheBestOfSeveralLocalOptimaIsFound) {
  const TStudyBase base = SampleCatapult();
  const TCatapultKey fixedX{"Geometry", "Spring Fixed X"};
  const std::vector<TSweepRow> fine = SweepKey(base, fixedX, SweepValues(-3, -1.55L, 0.001L));
  int peaks = 0;
  long double highest = -1;
  for (size_t i = 0; i < fine.size(); ++i) {
    const long double h = fine[i].Summary->ApexHeight;
    highest = std::max(highest, h);
    if (i > 0 && i + 1 < fine.size() && h > fine[i - 1].Summary->ApexHeight &&
        h >= fine[i + 1].Summary->ApexHeight)
      ++peaks;
  }
  ASSERT_GE(peaks, 3) << "not the landscape this test is about";
  const std::optional<TSweepRow> best =
      OptimiseKey(base, fixedX, -3, -1.55L, "apex_height", TGoal::Maximise);
  ASSERT_TRUE(best && best->Summary);
  EXPECT_GE(best->Summary->ApexHeight, highest);

  const std::optional<TSweepRow> lowest =
      OptimiseKey(base, fixedX, -3, -1.55L, "apex_height", TGoal::Minimise);
  for (const TSweepRow& row : fine) EXPECT_LE(lowest->Summary->ApexHeight, row.Summary->ApexHeight);
}

// An interval narrower than its search's width, down to the spacing of the
// numbers about it: the inner points round onto each other and the
// interval cannot shrink. Every search still ends, inside the interval.
TEST(KeySweep, ASearchOverAnIntervalTooNarrowToHalveEnds) {
  const TStudyBase base = SampleCatapult();
  const long double lows[] = {45, 45, 1e-3L};
  const long double highs[] = {45.00000000001L, std::nextafter(45.0L, 46.0L),
                               std::nextafter(1e-3L, 1.0L)};
  for (size_t i = 0; i < std::size(lows); ++i) {
    for (TGoal goal : {TGoal::Maximise, TGoal::Minimise}) {
      const std::optional<TSweepRow> best =
          OptimiseKey(base, kFinalAngle, lows[i], highs[i], "range", goal);
      ASSERT_TRUE(best && best->Summary) << i;
      EXPECT_GE(best->Value, lows[i]);
      EXPECT_LE(best->Value, highs[i]);
    }
    const TTargetResult target = TargetKey(base, kFinalAngle, lows[i], highs[i], "range", 1e6L);
    EXPECT_FALSE(target.Found);
    EXPECT_TRUE(target.Lowest && target.Highest);
  }
}

// Every rate at its edit's highest and a gravity that keeps the projectile
// up for the whole flight: each throw takes seconds.
TStudyBase SlowCatapult() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string catapult = text.str();
  for (const auto& [key, value] :
       {std::pair<TCatapultKey, const char*>{{"General", "Gravity"}, "0.05"},
        {{"Simulator", "Fire Max Secs"}, "100"}, {{"Simulator", "Flight Max Secs"}, "100"},
        {{"Simulator", "Fire Return rate"}, "1000"}, {{"Simulator", "Flight Return rate"}, "1000"},
        {{"Simulator", "Fire Calc per return"}, "100"},
        {{"Simulator", "Flight Calc per return"}, "100"}})
    catapult = WithKey(catapult, key, value);
  return TStudyBase(catapult, '.');
}

// A stop ends the throws under way, inside them, and leaves every study
// with TStudyStopped: asked before, and asked while they run.
TEST(KeySweep, AStopEndsTheThrowsUnderWay) {
  const TStudyBase slow = SlowCatapult();
  std::stop_source before;
  before.request_stop();
  const std::stop_token stopped = before.get_token();
  EXPECT_THROW(ThrowAt(slow, kFinalAngle, 45, TThrowKind::Specified, stopped), TStudyStopped);
  EXPECT_THROW(ThrowAt(slow, kFinalAngle, 45, TThrowKind::Converged, stopped), TStudyStopped);
  EXPECT_THROW(OptimiseKey(slow, kFinalAngle, 30, 60, "range", TGoal::Maximise, 8,
                           TThrowKind::Specified, stopped),
               TStudyStopped);
  EXPECT_THROW(TargetKey(slow, kFinalAngle, 30, 60, "range", 100, 8, TThrowKind::Specified, stopped),
               TStudyStopped);

  std::stop_source during;
  std::jthread asker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    during.request_stop();
  });
  const std::vector<long double> values = SweepValues(40, 47, 1);
  EXPECT_THROW(SweepKey(slow, kFinalAngle, values, TThrowKind::Specified, during.get_token()),
               TStudyStopped);
}

}  // namespace
}  // namespace velmora
