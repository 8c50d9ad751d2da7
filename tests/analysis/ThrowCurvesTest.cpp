// A throw's plotted curves: every sample of a short throw, a long one thinned
// to the limit with its ends kept, and the flight ending at the summary's
// landing on the ground, never below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "CatapultTestInputs.h"
#include "ThrowCurves.h"

namespace velmora {
namespace {

using engine_test::TFakeInputs;

TEST(ThrowCurves, IndicesAreThinnedEvenlyWithBothEndsKept) {
  struct TCase {
    int32_t First, Last, Points;
    std::vector<int32_t> Expected;
  };
  const TCase cases[] = {
      {0, 4, 20, {0, 1, 2, 3, 4}},
      {0, 9999, 5, {0, 2499, 4999, 7499, 9999}},
      {1, 10, 4, {1, 4, 7, 10}},
      {3, 3, 4, {3}},
      {5, 4, 4, {}},
      {1, 100, 1, {1}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ThinnedIndices(c.First, c.Last, c.Points), c.Expected)
        << c.First << ".." << c.Last << " in " << c.Points;
}

// The lowest and the highest point of each column of a curve's points.
std::map<int64_t, std::pair<double, double>> ColumnRanges(const std::vector<TCurvePoint>& curve,
                                                          double lo, double hi, int32_t columns) {
  std::map<int64_t, std::pair<double, double>> ranges;
  for (const TCurvePoint& p : curve) {
    const int64_t at = std::min<int64_t>((p.X - lo) / (hi - lo) * columns, columns - 1);
    auto [slot, fresh] = ranges.try_emplace(at, p.Y, p.Y);
    slot->second = {std::min(slot->second.first, p.Y), std::max(slot->second.second, p.Y)};
  }
  return ranges;
}

// Drawn column by column, a curve keeps each column's lowest and highest
// points, in its order, and its ends: spikes one sample wide keep their
// heights; a curve that goes back on itself, as a path in a head wind may,
// keeps them too; a short curve is drawn whole.
TEST(ThrowCurves, APlotColumnKeepsItsLowestAndHighestPoints) {
  std::vector<TCurvePoint> wave;
  for (int i = 0; i <= 10000; ++i) wave.push_back({i * 0.001, std::sin(i * 0.001)});
  wave[5003].Y = 7;
  wave[7001].Y = -7;
  std::vector<TCurvePoint> back;
  for (int i = 0; i <= 10000; ++i) back.push_back({std::sin(i * 0.0005), i * 0.001});
  for (const std::vector<TCurvePoint>* curve : {&wave, &back}) {
    for (const int32_t columns : {1, 7, 100, 640}) {
      SCOPED_TRACE(columns);
      const std::vector<TCurvePoint> thinned = ColumnExtremes(*curve, columns);
      EXPECT_EQ(thinned.front(), curve->front());
      EXPECT_EQ(thinned.back(), curve->back());
      const auto [least, most] = std::minmax_element(
          curve->begin(), curve->end(), [](auto& a, auto& b) { return a.X < b.X; });
      EXPECT_EQ(ColumnRanges(thinned, least->X, most->X, columns),
                ColumnRanges(*curve, least->X, most->X, columns));
      // Every point drawn is one of the curve's, in the curve's order.
      auto from = curve->begin();
      for (const TCurvePoint& p : thinned) {
        from = std::find(from, curve->end(), p);
        ASSERT_NE(from, curve->end());
      }
    }
  }
  // Monotonic in x, each column gives at most two points.
  EXPECT_LE(ColumnExtremes(wave, 100).size(), 2u * 100 + 2);
  const std::vector<TCurvePoint> shortCurve(wave.begin(), wave.begin() + 150);
  EXPECT_EQ(ColumnExtremes(shortCurve, 100), shortCurve);
}

TEST(ThrowCurves, AShortThrowKeepsEverySampleAndEndsOnTheGround) {
  TFakeInputs in;
  TCatapult c;
  FireSilently(in, c);
  const TThrowSummary s = SummariseThrow(c);
  ASSERT_TRUE(s.Landed);
  const TThrowCurves curves = CurvesOf(c, s);
  ASSERT_EQ(curves.Angle.size(), size_t(c.FireCount) + 1);
  EXPECT_EQ(curves.Angle.back().X, static_cast<double>(c.FireSamples[c.FireCount].Time));
  // Every flight sample above the ground, then the landing in place of the
  // one below it.
  ASSERT_EQ(curves.Path.size(), size_t(c.FlightCount));
  ASSERT_LT(c.FlightSamples[c.FlightCount].Y, -c.PivotHeight);
  for (int32_t i = 1; i < c.FlightCount; ++i)
    EXPECT_EQ(curves.Path[i - 1].X, static_cast<double>(c.FlightSamples[i].X));
  EXPECT_EQ(curves.Path.back(), (TCurvePoint{static_cast<double>(*s.LandingX), 0}));
  EXPECT_EQ(curves.Height.back(), (TCurvePoint{static_cast<double>(*s.LandingTime), 0}));
  EXPECT_EQ(curves.Speed.back().Y, static_cast<double>(*s.ImpactSpeed));
  for (const auto* curve : {&curves.Path, &curves.Height})
    for (const TCurvePoint& p : *curve) EXPECT_GE(p.Y, 0);
}

TEST(ThrowCurves, ALongThrowIsThinnedToTheLimitWithItsEndsKept) {
  TFakeInputs in;
  in.Spins[TSpin::ReturnSPS] = 10000;
  in.Spins[TSpin::CalcSPRet] = 1;
  in.Spins[TSpin::ReturnSPS2] = 10000;
  in.Spins[TSpin::CalcSPRet2] = 1;
  TCatapult c;
  FireSilently(in, c);
  const TThrowSummary s = SummariseThrow(c);
  ASSERT_GT(c.FlightCount, 2 * 1000);
  const TThrowCurves curves = CurvesOf(c, s, 1000);
  for (const auto* curve : {&curves.Path, &curves.Angle, &curves.AngVel, &curves.Speed, &curves.Height}) {
    EXPECT_LE(curve->size(), 1000u);
    EXPECT_GE(curve->size(), 999u);
  }
  EXPECT_EQ(curves.Angle.front().X, static_cast<double>(c.FireSamples[0].Time));
  EXPECT_EQ(curves.Angle.back().X, static_cast<double>(c.FireSamples[c.FireCount].Time));
  EXPECT_EQ(curves.Speed.front().X, static_cast<double>(c.FlightSamples[1].Time));
  EXPECT_EQ(curves.Path.back(), (TCurvePoint{static_cast<double>(*s.LandingX), 0}));
  for (size_t i = 1; i < curves.Height.size(); ++i)
    EXPECT_LT(curves.Height[i - 1].X, curves.Height[i].X);
}

// A flight that ends in the air keeps its last sample: there is no landing.
TEST(ThrowCurves, AFlightEndingInTheAirEndsAtItsLastSample) {
  TFakeInputs in;
  in.Entries[TEntry::PivotHeight] = 5000;
  TCatapult c;
  FireSilently(in, c);
  const TThrowSummary s = SummariseThrow(c);
  ASSERT_FALSE(s.Landed);
  const TThrowCurves curves = CurvesOf(c, s);
  ASSERT_EQ(curves.Path.size(), size_t(c.FlightCount));
  EXPECT_EQ(curves.Path.back().X, static_cast<double>(c.FlightSamples[c.FlightCount].X));
}

}  // namespace
}  // namespace velmora
