// A whole throw: both runs, the hand-over between them, and what reaches
// the listener.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>

#include "CatapultTestInputs.h"

namespace velmora::engine_test {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

TEST(FireCommand, DefaultThrowIsAnimatedOnce) {
  TFakeInputs inputs;
  TFakeListener listener;
  TCatapult c;
  c.Fire(inputs, listener);
  EXPECT_EQ(listener.Animations, 1);
  EXPECT_TRUE(listener.FiringLines.empty());
  EXPECT_TRUE(listener.FlightLines.empty());

  const TFireSample& release = c.FireSamples[c.FireCount];
  ASSERT_EQ(c.FlightCount, 40);
  // The flight's clock goes on from the release, a sample every 0.05 s.
  for (int i = 1; i <= c.FlightCount; ++i)
    ASSERT_NEAR(c.FlightSamples[i].Time, release.Time + (i - 1) * 0.05L, 1e-15L) << i;
  EXPECT_EQ(c.FlightSamples[1].Time, release.Time);
  EXPECT_EQ(c.FlightSamples[1].X, release.ProjX);
  EXPECT_EQ(c.FlightSamples[1].Y, release.ProjY);
  // It ends with the first sample below the ground.
  EXPECT_LT(c.FlightSamples[40].Y, -1);
  EXPECT_GE(c.FlightSamples[39].Y, -1);
  EXPECT_EQ(c.EquationCount, 2);
  EXPECT_EQ(c.RKResult, 0);
}

// A rotational catapult that turns at 10 rad/s^2 from rest for one second
// and is still short of its stopper then: the release is the state at 1 s,
// with an angular velocity of 10 and the beam at the angle asked for.
TFakeInputs ReleaseAt(long double degrees) {
  TFakeInputs inputs;
  inputs.Spring = false;
  inputs.Entries[TEntry::ProjectileMass] = 0.75L;  // moment of inertia 1
  inputs.Entries[TEntry::Force] = 10;
  inputs.Entries[TEntry::InitialAngle] = degrees - 900 / kPi;  // 5 rad before
  inputs.Entries[TEntry::PivotHeight] = 10;
  return inputs;
}

TEST(FireCommand, HandOverStartsTheFlightOnTheBeamsCircle) {
  struct Case {
    long double degrees;
    long double x, y, vx, vy;
  };
  const Case cases[] = {
      {45, -1.414L, 1.414L, 14.142L, 14.142L},
      // Below the horizontal the projectile leaves upwards and to the left.
      {-30, -1.732L, -1, -10, 17.321L},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<double>(k.degrees));
    TFakeInputs inputs = ReleaseAt(k.degrees);
    TFakeListener listener;
    TCatapult c;
    c.Fire(inputs, listener);
    ASSERT_EQ(c.FireCount, 21);
    const TFireSample& release = c.FireSamples[21];
    const long double angle = k.degrees / 180 * kPi;
    ASSERT_NEAR(release.Angle, angle, 1e-15L);
    ASSERT_NEAR(release.AngVel, 10, 1e-15L);

    EXPECT_EQ(c.LaunchAngle, kPi / 2 - release.Angle);
    EXPECT_NEAR(c.LaunchAngle, kPi / 2 - angle, 1e-15L);
    EXPECT_EQ(c.LaunchSpeed, release.AngVel * 2);
    EXPECT_NEAR(c.LaunchSpeed, 20, 1e-14L);
    EXPECT_EQ(c.StartTime, release.Time);
    EXPECT_EQ(c.StopTime, 10 + release.Time);
    EXPECT_EQ(c.ReturnInterval, 0.05L);
    EXPECT_EQ(c.CalcInterval, 0.05L / 10);

    const TFlightSample& start = c.FlightSamples[1];
    EXPECT_EQ(start.Time, release.Time);
    EXPECT_EQ(start.X, release.ProjX);
    EXPECT_EQ(start.Y, release.ProjY);
    EXPECT_NEAR(start.X, k.x, 0.0005L);
    EXPECT_NEAR(start.Y, k.y, 0.0005L);
    EXPECT_NEAR(start.VX, k.vx, 0.0005L);
    EXPECT_NEAR(start.VY, k.vy, 0.0005L);
    // The velocity on the circle: speed times (sin, cos) of the beam angle.
    EXPECT_NEAR(start.VX, 20 * std::sin(angle), 1e-13L);
    EXPECT_NEAR(start.VY, 20 * std::cos(angle), 1e-13L);
    EXPECT_EQ(c.RKState.Time, start.Time);
    EXPECT_EQ(c.RKState.Pairs[1].Rate, start.VY);
  }
}

TEST(FireCommand, ResultCodeLinesGoToTheirRunsPane) {
  struct Case {
    const char* name;
    std::function<void(TFakeInputs&)> change;
    std::vector<std::string> firingLines, flightLines;
    int animations;
  };
  const Case cases[] = {
      {"firing run of no length", [](TFakeInputs& i) { i.Spins[TSpin::Maxsecs] = 0; },
       {ResultCodeLine(3)}, {}, 1},
      {"firing return rate negative", [](TFakeInputs& i) { i.Spins[TSpin::ReturnSPS] = -1; },
       {ResultCodeLine(1)}, {}, 1},
      {"flight of no length", [](TFakeInputs& i) { i.Spins[TSpin::Maxsecs2] = 0; }, {},
       {ResultCodeLine(3)}, 0},
      {"flight return rate negative", [](TFakeInputs& i) { i.Spins[TSpin::ReturnSPS2] = -1; },
       {}, {ResultCodeLine(1)}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TFakeInputs inputs;
    k.change(inputs);
    TFakeListener listener;
    TCatapult c;
    c.Fire(inputs, listener);
    EXPECT_EQ(listener.FiringLines, k.firingLines);
    EXPECT_EQ(listener.FlightLines, k.flightLines);
    EXPECT_EQ(listener.Animations, k.animations);
  }
}

TEST(FireCommand, RefusedFiringRunThrowsFromThePivotAtRest) {
  TFakeInputs inputs;
  inputs.Entries[TEntry::InitialAngle] = 10;
  inputs.Spins[TSpin::Maxsecs] = 0;
  TFakeListener listener;
  TCatapult c;
  c.Fire(inputs, listener);
  EXPECT_EQ(c.FireCount, 0);
  const TFlightSample& start = c.FlightSamples[1];
  EXPECT_EQ(start.Time, 0);
  EXPECT_EQ(start.X, 0);
  EXPECT_EQ(start.VX, 0);
  EXPECT_EQ(start.Y, 0);
  EXPECT_EQ(start.VY, 0);
  EXPECT_EQ(c.LaunchAngle, kPi / 2 - c.InitialAngle);
}

TEST(FireCommand, FaultInTheStepPastTheLastFlightStateEndsTheThrow) {
  // Released at rest at once; falling with no drag, y = -g t^2 / 2 stays
  // finite through the last state handed over, at 10 s, and overflows in
  // the one step the integrator makes past it.
  TFakeInputs inputs;
  inputs.Entries[TEntry::SpringFixedY] = 0;
  inputs.Entries[TEntry::DragCoef] = 0;
  inputs.Entries[TEntry::PivotHeight] = LDBL_MAX;
  inputs.Entries[TEntry::Gravity] = LDBL_MAX / 50.025L;
  TFakeListener listener;
  TCatapult c;
  EXPECT_EQ(MathErrorOf([&] { c.Fire(inputs, listener); }), kOverflow);
  ASSERT_EQ(c.FlightCount, 201);
  EXPECT_NEAR(c.FlightSamples[201].Time, 10, 1e-15L);
  EXPECT_TRUE(std::isfinite(c.FlightSamples[201].Y));
  EXPECT_EQ(listener.Animations, 0);
}

TEST(FireCommand, FaultInTheHandOverLeavesTheFlightUnset) {
  TFakeInputs inputs;
  inputs.Spins[TSpin::ReturnSPS2] = 0;
  TFakeListener listener;
  TCatapult c;
  c.LaunchAngle = 0.25L;
  c.FlightCount = 3;
  EXPECT_EQ(MathErrorOf([&] { c.Fire(inputs, listener); }), kDivByZero);
  EXPECT_EQ(c.FireCount, 7);
  EXPECT_EQ(c.StartTime, 0);
  EXPECT_EQ(c.LaunchAngle, 0.25L);
  EXPECT_EQ(c.FlightCount, 3);
  EXPECT_EQ(listener.Animations, 0);
}

}  // namespace
}  // namespace velmora::engine_test
