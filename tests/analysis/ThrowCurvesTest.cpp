// A throw's plotted curves: every sample of a short throw, a long one thinned
// to the limit with its ends kept, and the flight ending at the summary's
// landing on the ground, never below it.
#include <gtest/gtest.h>

#include <cmath>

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
