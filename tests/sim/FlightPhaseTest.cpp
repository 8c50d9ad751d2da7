// The flight's call-backs.

#include <gtest/gtest.h>

#include <cmath>

#include "CatapultTestInputs.h"

namespace velmora::engine_test {
namespace {

// The flight is two equations: x with its velocity in pair 0, y with its velocity in pair 1.
TRKState Flying(long double time, long double x, long double vx, long double y, long double vy) {
  TRKState s;
  s.Time = time;
  s.Pairs[0] = {x, vx};
  s.Pairs[1] = {y, vy};
  return s;
}

TEST(FlightAccel, GravityAndDrag) {
  struct Case {
    long double drag, vx, vy, ax, ay;
  };
  // Drag is linear in each velocity. In the first row ax = -0.05 * -4 = 0.2 and ay = -9.806 - 0.05
  // * 10 = -10.306.
  const Case cases[] = {
      {0.05L, -4, 10, 0.2L, -10.306L},
      // Falling, the drag term is added with the sign of vy: it still
      // points down.
      {0.05L, 3, -10, -0.15L, -10.306L},
      {0.05L, 3, 0, -0.15L, -9.806L},
      {0, 7, 5, 0, -9.806L},
      {0, 7, -5, 0, -9.806L},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<double>(k.drag) << " "
                                      << static_cast<double>(k.vy));
    TCatapult c;
    c.DragCoef = k.drag;
    c.Gravity = 9.806L;
    const TRKState s = Flying(1, 2, k.vx, 3, k.vy);
    EXPECT_NEAR(c.FlightAccelX(s), k.ax, 1e-17L);
    EXPECT_NEAR(c.FlightAccelY(s), k.ay, 1e-17L);
    // A drag term of zero must leave gravity unchanged to the last bit, so no tolerance is allowed
    // here.
    if (k.drag == 0 || k.vy == 0) {
      EXPECT_EQ(c.FlightAccelY(s), -9.806L);
    }
  }
}

class StoreFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    // Heights are measured from the pivot, so a pivot height of 1 puts the ground at y = -1.
    c.PivotHeight = 1;
    // StoreFlightSample is called here without Fire, so the test has to provide the slots itself.
    SizeTo100(c.FlightSamples);
    ClearFpFlags();
  }
  TCatapult c;
};

TEST_F(StoreFlight, KeepsEveryStateAndTheFirstBelowTheGround) {
  EXPECT_TRUE(c.StoreFlightSample(Flying(0.5L, 1, 2, 3, 4)));
  const TFlightSample& s = c.FlightSamples[1];
  EXPECT_EQ(s.Time, 0.5L);
  EXPECT_EQ(s.X, 1);
  EXPECT_EQ(s.VX, 2);
  EXPECT_EQ(s.Y, 3);
  EXPECT_EQ(s.VY, 4);
  // On the ground is not below it.
  EXPECT_TRUE(c.StoreFlightSample(Flying(0.55L, 1, 2, -1, -4)));
  // The nearest value below -1 is enough to end the flight. That state is still stored, so the
  // last sample lies just under the ground.
  EXPECT_FALSE(c.StoreFlightSample(Flying(0.6L, 1, 2, std::nextafter(-1.0L, -2.0L), -4)));
  EXPECT_EQ(c.FlightCount, 3);
  EXPECT_LT(c.FlightSamples[3].Y, -1);
}

TEST_F(StoreFlight, FaultInTheStepsBeforeIsReportedBeforeStoring) {
  RaiseDivisionByZeroFlag();
  EXPECT_EQ(MathErrorOf([&] { c.StoreFlightSample(Flying(0.5L, 1, 2, 3, 4)); }), kDivByZero);
  EXPECT_EQ(c.FlightCount, 0);
  EXPECT_EQ(c.FlightSamples[1].Time, 0);
}

TEST(FlightRun, StartBelowTheGroundStoresOneSample) {
  // Released at once at (-2, 0), with the ground raised to y = 1.
  TFakeInputs inputs;
  // This puts the spring in line with the cocked beam. The force angle is then zero, and firing
  // ends at its first sample.
  inputs.Entries[TEntry::SpringFixedY] = 0;
  inputs.Entries[TEntry::PivotHeight] = -1;
  TFakeListener listener;
  TCatapult c;
  c.Fire(inputs, listener);
  ASSERT_EQ(c.FlightCount, 1);
  const TFlightSample& s = c.FlightSamples[1];
  EXPECT_EQ(s.Time, 0);
  EXPECT_EQ(s.X, -2);
  EXPECT_EQ(s.VX, 0);
  EXPECT_EQ(s.Y, 0);
  EXPECT_EQ(s.VY, 0);
  // Even a flight of one sample is handed to the listener, once.
  EXPECT_EQ(listener.Animations, 1);
}

}  // namespace
}  // namespace velmora::engine_test
