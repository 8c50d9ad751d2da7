// Whole firing runs, as a throw makes them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "CatapultTestInputs.h"

namespace velmora::engine_test {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

long double Degrees(long double radians) { return radians / kPi * 180; }

// Every test gets a new fixture, so changed entries do not carry over. Fire builds the model from
// the inputs itself, which is why a test must change them before calling it.
class FireRun : public ::testing::Test {
 protected:
  void Fire() { c.Fire(inputs, listener); }

  TFakeInputs inputs;
  TFakeListener listener;
  TCatapult c;
};

TEST_F(FireRun, DefaultSpringCatapultIsStoppedAtTheFinalAngle) {
  Fire();
  // Samples count from 1, slot 0 being the one the build fills. Six regular states from 0 to 0.25
  // s and the release make 7.
  ASSERT_EQ(c.FireCount, 7);
  const TFireSample& first = c.FireSamples[1];
  EXPECT_EQ(first.Time, 0);
  EXPECT_EQ(first.Angle, 0);
  EXPECT_EQ(first.AngVel, 0);
  EXPECT_EQ(first.AngVelChange, 0);
  // The beam speeds up all the way, and passes 50 degrees between 0.25 s
  // and 0.30 s.
  for (int i = 2; i <= 6; ++i) {
    SCOPED_TRACE(i);
    const TFireSample& s = c.FireSamples[i];
    EXPECT_NEAR(s.Time, (i - 1) * 0.05L, 1e-17L);
    EXPECT_GT(s.AngVel, c.FireSamples[i - 1].AngVel);
    EXPECT_EQ(s.AngVelChange, s.AngVel - c.FireSamples[i - 1].AngVel);
    EXPECT_LT(s.Angle, c.FinalAngle);
  }
  const TFireSample& release = c.FireSamples[7];
  // The release is not a regular state: it is interpolated between those at 0.25 s and 0.30 s, and
  // its angle is set to the stopper's exactly.
  EXPECT_EQ(release.Angle, c.FinalAngle);
  EXPECT_NEAR(release.Time, 0.289L, 0.0005L);
  EXPECT_NEAR(release.AngVel, 6.47L, 0.005L);
  EXPECT_EQ(listener.FiringLines.size(), 0u);
}

TEST_F(FireRun, RotationalDriveTurnsTheBeamAtAConstantRate) {
  inputs.Spring = false;
  Fire();
  ASSERT_EQ(c.FireCount, 5);
  // 75 rad/s^2 from rest: the integration is exact for a constant
  // acceleration, up to rounding.
  const long double angVels[] = {0, 3.75L, 7.5L, 11.25L};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const TFireSample& s = c.FireSamples[i];
    const long double t = (i - 1) * 0.05L;
    EXPECT_NEAR(s.Time, t, 1e-17L);
    EXPECT_NEAR(s.Angle, 37.5L * t * t, 1e-17L);
    EXPECT_EQ(s.AngVel, angVels[i - 1]);
  }
  // The state at 0.20 s, 1.5 rad, lies beyond the stopper.
  const long double f = (c.FinalAngle - 27.0L / 32) / (1.5L - 27.0L / 32);
  EXPECT_NEAR(f, 0.044L, 0.0001L);
  const TFireSample& release = c.FireSamples[5];
  EXPECT_EQ(release.Angle, c.FinalAngle);
  EXPECT_NEAR(release.Time, 0.15L + f / 20, 1e-17L);
  EXPECT_NEAR(release.AngVel, 11.25L + 3.75L * f, 1e-17L);
  EXPECT_NEAR(release.AngVelChange, 3.75L * f, 1e-17L);
  EXPECT_NEAR(release.AngVelChange, 0.165L, 0.0005L);
}

TEST_F(FireRun, SlowingBeamReleasesAtItsFastestSample) {
  inputs.Entries[TEntry::FinalAngle] = 150;
  Fire();
  // The state at 0.50 s is past 150 degrees but slower: it is dropped.
  ASSERT_EQ(c.FireCount, 10);
  const TFireSample& release = c.FireSamples[10];
  EXPECT_NEAR(release.Time, 0.45L, 1e-17L);
  EXPECT_NEAR(Degrees(release.Angle), 126.2L, 0.05L);
  EXPECT_NEAR(release.AngVel, 9.482L, 0.0005L);
  EXPECT_LT(release.Angle, c.FinalAngle);
  // The dropped state leaves no trace in the slot after the release.
  EXPECT_EQ(c.FireSamples[11].Time, 0);
}

TEST_F(FireRun, SpringAlongTheBeamReleasesAtOnce) {
  // Fixed end, force point and pivot now lie on one line, so the spring has no lever to turn the
  // beam.
  inputs.Entries[TEntry::SpringFixedY] = 0;
  Fire();
  EXPECT_EQ(c.FireCount, 1);
  EXPECT_EQ(c.FireSamples[1].Time, 0);
  EXPECT_EQ(c.FireSamples[1].AngVel, 0);
  EXPECT_EQ(c.LaunchSpeed, 0);
}

TEST_F(FireRun, BeamThatNeverMovesRunsToTheStopTime) {
  inputs.Spring = false;
  inputs.Entries[TEntry::ForceDist] = 0;
  Fire();
  // A speed that stays equal does not count as slowing down, so the run lasts the full second: 20
  // intervals of 0.05 s and the start.
  ASSERT_EQ(c.FireCount, 21);
  for (int i = 1; i <= 21; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(c.FireSamples[i].Time, (i - 1) * 0.05L, 1e-17L);
    EXPECT_EQ(c.FireSamples[i].Angle, 0);
    EXPECT_EQ(c.FireSamples[i].AngVel, 0);
  }
}

TEST_F(FireRun, FaultsEndTheThrowKeepingTheSamplesBefore) {
  struct Case {
    const char* name;
    std::function<void(TFakeInputs&)> change;
    std::string error;
    int fireCount;
  };
  // Without beam mass, a projectile at distance 0 leaves a moment of inertia of 0 to divide by,
  // but the state at rest is already kept. Cocked at 60 degrees, the first state is past the
  // stopper at 50, and the interpolation has 60 at both ends: a span of 0, before any sample
  // counts.
  const Case cases[] = {
      {"no moment of inertia",
       [](TFakeInputs& i) { i.Entries[TEntry::ProjectileDist] = 0; }, kDivByZero, 1},
      {"cocked beyond the stopper",
       [](TFakeInputs& i) { i.Entries[TEntry::InitialAngle] = 60; }, kDivByZero, 0},
      {"torque too large",
       [](TFakeInputs& i) {
         i.Spring = false;
         // Each factor fits a long double, so the build accepts them; the torque of 1e5000
         // overflows only once the run works it out.
         i.Entries[TEntry::Force] = 1e4000L;
         i.Entries[TEntry::ForceDist] = -1e1000L;
       },
       kOverflow, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // These hide the fixture's members, so no case sees samples or counts of the one before.
    TFakeInputs inputs;
    k.change(inputs);
    TFakeListener listener;
    TCatapult c;
    // A value no flight set, so that its survival shows the flight was not begun.
    c.FlightCount = 3;
    EXPECT_EQ(MathErrorOf([&] { c.Fire(inputs, listener); }), k.error);
    EXPECT_EQ(c.FireCount, k.fireCount);
    if (k.fireCount == 1) {
      EXPECT_EQ(c.FireSamples[1].AngVel, 0);
    }
    // The flight never started.
    EXPECT_EQ(c.FlightCount, 3);
    EXPECT_EQ(listener.Animations, 0);
  }
}

}  // namespace
}  // namespace velmora::engine_test
