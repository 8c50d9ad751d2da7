// The firing phase's call-backs, called one at a time.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "CatapultTestInputs.h"

namespace velmora::engine_test {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// The beam is a single equation, so its angle and angular velocity fill pair 0, and the tests here
// set no other pair.
TRKState State(long double time, long double angle, long double angVel) {
  TRKState s;
  s.Time = time;
  s.Pairs[0] = {angle, angVel};
  return s;
}

class FireSample : public ::testing::Test {
 protected:
  void SetUp() override {
    c = BuiltCatapult(inputs);
    // RecordFireSample reports a floating-point fault already standing in the flags, so one left
    // over from the set-up would fail a test that has nothing to do with it.
    ClearFpFlags();
  }
  // Stores the cocked beam as the first sample, as every run begins.
  void StoreFirst() { ASSERT_TRUE(c.RecordFireSample(State(0, c.InitialAngle, 0))); }

  TFakeInputs inputs;
  TCatapult c;
};

TEST_F(FireSample, FirstSampleIsTheCockedBeam) {
  StoreFirst();
  EXPECT_EQ(c.FireCount, 1);
  // Samples are numbered from 1, so FireCount is also the index of the newest one. Element 0 is
  // not counted.
  const TFireSample& s = c.FireSamples[1];
  EXPECT_EQ(s.Time, 0);
  EXPECT_EQ(s.Angle, 0);
  EXPECT_EQ(s.AngVel, 0);
  EXPECT_EQ(s.AngVelChange, 0);
  EXPECT_EQ(s.ProjX, -2);
  EXPECT_EQ(s.ProjY, 0);
  EXPECT_EQ(s.ForcePtX, -1);
  EXPECT_NEAR(s.SpringLength, std::sqrt(5.0L), 1e-18L);
}

TEST_F(FireSample, OrdinarySampleHoldsTheState) {
  StoreFirst();
  ASSERT_TRUE(c.RecordFireSample(State(0.25L, 0.4L, 3)));
  EXPECT_EQ(c.FireCount, 2);
  const TFireSample& s = c.FireSamples[2];
  EXPECT_EQ(s.Time, 0.25L);
  EXPECT_EQ(s.Angle, 0.4L);
  EXPECT_EQ(s.AngVel, 3);
  // The change is taken against the sample before: 3 - 0 = 3.
  EXPECT_EQ(s.AngVelChange, 3);
  EXPECT_NEAR(s.ProjX, -2 * std::cos(0.4L), 1e-18L);
  EXPECT_NEAR(s.ProjXRate, 6 * std::cos(0.4L), 1e-18L);
  EXPECT_NEAR(s.ProjY, 2 * std::sin(0.4L), 1e-18L);
  EXPECT_NEAR(s.ProjYRate, 6 * std::sin(0.4L), 1e-18L);
  // The spring fields are the geometry at the sample's angle, to the bit.
  long double x, y, length, springAngle, forceAngle;
  // The geometry comes back through the arguments and leaves the model's own force angle alone.
  // Equality to the bit holds only while RecordFireSample rounds in the same way as this call.
  c.SpringGeometry(0.4L, x, y, length, springAngle, forceAngle);
  EXPECT_EQ(s.ForcePtX, x);
  EXPECT_EQ(s.ForcePtY, y);
  EXPECT_EQ(s.SpringLength, length);
  EXPECT_EQ(s.SpringAngle, springAngle);
  EXPECT_EQ(s.ForceAngle, forceAngle);
  // The model's force angle is the run's, not the sample's.
  EXPECT_NE(c.ForceAngle, forceAngle);
}

TEST_F(FireSample, StateExactlyAtTheStopperIsOrdinary) {
  StoreFirst();
  EXPECT_TRUE(c.RecordFireSample(State(0.25L, c.FinalAngle, 2)));
  EXPECT_EQ(c.FireCount, 2);
  EXPECT_EQ(c.FireSamples[2].Time, 0.25L);
  // The least step beyond it is interpolated back onto it.
  EXPECT_FALSE(c.RecordFireSample(State(0.5L, std::nextafter(c.FinalAngle, 4.0L), 3)));
  EXPECT_EQ(c.FireCount, 3);
  // The sample before already lies on the stopper, so the fraction of the step is f = 0. Time and
  // velocity are then those of that sample, 0.25 and 2, and the change is 2 - 2 = 0.
  const TFireSample& s = c.FireSamples[3];
  EXPECT_EQ(s.Angle, c.FinalAngle);
  EXPECT_EQ(s.Time, 0.25L);
  EXPECT_EQ(s.AngVel, 2);
  EXPECT_EQ(s.AngVelChange, 0);
}

TEST_F(FireSample, PastTheStopperIsInterpolatedOverOneReturnInterval) {
  // Set after the build, and in binary fractions, so that the interpolation below has no rounding
  // and can be compared exactly.
  c.FinalAngle = 0.75L;
  c.FireReturnRate = 4;
  StoreFirst();
  ASSERT_TRUE(c.RecordFireSample(State(0.25L, 0.5L, 2)));
  // The stopper comes before a force along the beam.
  c.ForceAngle = 0;
  // Halfway in angle: f = 0.5, a quarter second per sample.
  EXPECT_FALSE(c.RecordFireSample(State(0.3L, 1, 4)));
  EXPECT_EQ(c.FireCount, 3);
  // f = (0.75 - 0.5) / (1 - 0.5) = 0.5. The time is 0.25 + 0.5 / 4 = 0.375, built from the return
  // rate and not from the state's own 0.3. The velocity is 2 + 0.5 * (4 - 2) = 3, which is 1 more
  // than before.
  const TFireSample& s = c.FireSamples[3];
  EXPECT_EQ(s.Time, 0.375L);
  EXPECT_EQ(s.Angle, 0.75L);
  EXPECT_EQ(s.AngVel, 3);
  EXPECT_EQ(s.AngVelChange, 1);
  EXPECT_NEAR(s.ProjX, -2 * std::cos(0.75L), 1e-18L);
}

TEST_F(FireSample, SlowingDownDropsTheStateAndEndsThePhase) {
  StoreFirst();
  ASSERT_TRUE(c.RecordFireSample(State(0.05L, 0.1L, 2)));
  // An equal angular velocity is no slowing down.
  ASSERT_TRUE(c.RecordFireSample(State(0.1L, 0.2L, 2)));
  // A marker in the next free slot reveals a write even if the count stays as it was.
  c.FireSamples[4].Time = 99;
  // Lower and past the stopper: dropped, not interpolated.
  EXPECT_FALSE(c.RecordFireSample(State(0.15L, 2, 1.5L)));
  EXPECT_EQ(c.FireCount, 3);
  EXPECT_EQ(c.FireSamples[4].Time, 99);
}

TEST_F(FireSample, ForceAlongTheBeamReleasesTheStateAsItIs) {
  struct Case {
    long double forceAngle;
    bool goesOn;
  };
  // The limit is strict: a magnitude below 0.001 ends the phase, 0.001 itself does not. The state
  // is stored in both cases.
  const Case cases[] = {{0.0009L, false}, {-0.0009L, false}, {0.001L, true}, {-0.001L, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<double>(k.forceAngle));
    // Each case starts from an empty run, so its sample lands in slot 1 and is not judged against
    // the previous case.
    c.FireCount = 0;
    c.ForceAngle = k.forceAngle;
    EXPECT_EQ(c.RecordFireSample(State(0.5L, 0.25L, 1)), k.goesOn);
    EXPECT_EQ(c.FireCount, 1);
    EXPECT_EQ(c.FireSamples[1].Time, 0.5L);
    EXPECT_EQ(c.FireSamples[1].Angle, 0.25L);
  }
}

TEST_F(FireSample, HundredthSampleGrowsTheArray) {
  // The velocity rises with i, because a falling one would end the phase. With slot 0 uncounted,
  // 100 elements hold 99 samples, and sample 100 needs another hundred.
  for (int i = 1; i <= 99; ++i) ASSERT_TRUE(c.RecordFireSample(State(i, 0, i)));
  EXPECT_EQ(c.FireSamples.size(), 100u);
  ASSERT_TRUE(c.RecordFireSample(State(100, 0, 100)));
  EXPECT_EQ(c.FireSamples.size(), 200u);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(c.FireSamples[i].Time, i);
}

TEST_F(FireSample, FaultInTheStepsBeforeIsReportedBeforeStoring) {
  StoreFirst();
  c.FireSamples[2].Time = 99;
  // The flag stands for a fault in the integration steps since the last sample. It has to surface
  // on entry, before the count or the slot changes.
  RaiseDivisionByZeroFlag();
  EXPECT_EQ(MathErrorOf([&] { c.RecordFireSample(State(0.05L, 0.1L, 1)); }), kDivByZero);
  EXPECT_EQ(c.FireCount, 1);
  EXPECT_EQ(c.FireSamples[2].Time, 99);
}

TEST_F(FireSample, OverflowInTheSampleStoresNothing) {
  StoreFirst();
  c.FireSamples[2].Time = 99;
  // Both factors are finite, but their product of about 1e6000 exceeds the long double range. The
  // count and the slot must change only after the whole sample has been worked out.
  c.ProjectileDist = 1e3000L;
  EXPECT_EQ(MathErrorOf([&] { c.RecordFireSample(State(0.05L, 0.1L, 1e3000L)); }), kOverflow);
  EXPECT_EQ(c.FireCount, 1);
  EXPECT_EQ(c.FireSamples[2].Time, 99);
}

TEST_F(FireSample, InterpolationFromTheSameAngleDividesByZero) {
  // A cocked beam beyond the stopper: element 0 and the first state share
  // the initial angle.
  c.FinalAngle = -0.5L;
  // The angle 0 is past the stopper at -0.5, so the first state is interpolated at once: f = (-0.5
  // - 0) / (0 - 0). The numerator is not zero, which makes this a division by zero and not an
  // invalid operation.
  EXPECT_EQ(MathErrorOf([&] { c.RecordFireSample(State(0, c.InitialAngle, 0)); }), kDivByZero);
  EXPECT_EQ(c.FireCount, 0);
}

TEST_F(FireSample, SpringAccelerationRewritesTheSpringOfTheModel) {
  // The sine of atan(1/2) is 1 / sqrt 5, so the root cancels and 25 * 0.75 = 18.75 is left.
  TRKState cocked = State(0, 0, 0);
  // 25 * sqrt 5 pulling at atan(1/2) to a beam arm of 1, over 4/3.
  EXPECT_NEAR(c.FireAccel(cocked), 18.75L, 1e-17L);

  // FireAccel leaves the force angle of its latest evaluation in the model, and RecordFireSample
  // tests that value for the release.
  const long double acc = c.FireAccel(State(0.5L, 0.7L, 3));
  long double x, y, length, springAngle, forceAngle;
  c.SpringGeometry(0.7L, x, y, length, springAngle, forceAngle);
  EXPECT_EQ(c.ForceAngle, forceAngle);
  EXPECT_EQ(c.SpringAngle, springAngle);
  EXPECT_EQ(c.Force, 25 * length);
  EXPECT_NEAR(acc, std::sin(forceAngle) * (25 * length) * 0.75L, 1e-17L);
}

TEST_F(FireSample, RotationalAccelerationIsConstant) {
  struct Case {
    long double forceDist, acceleration;
  };
  // With a force of 100 square to the beam, an arm of 1 gives 100 * 1 * 0.75 = 75 and an arm of 2
  // gives 150. The side of the pivot makes no difference.
  const Case cases[] = {{-1, 75}, {1, 75}, {-2, 150}, {0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<double>(k.forceDist));
    inputs.Spring = false;
    inputs.Entries[TEntry::ForceDist] = k.forceDist;
    c.BuildModel(inputs);
    // Set after BuildModel as a marker: without a spring, FireAccel must leave both angles
    // untouched.
    c.SpringAngle = 0.125L;
    const long double forceAngle = c.ForceAngle;
    EXPECT_EQ(c.FireAccel(State(0, 0, 0)), k.acceleration);
    EXPECT_EQ(c.FireAccel(State(0.1L, 1.2L, 9)), k.acceleration);
    EXPECT_EQ(c.Force, 100);
    EXPECT_EQ(c.ForceAngle, forceAngle);
    EXPECT_EQ(c.SpringAngle, 0.125L);
  }
}

TEST_F(FireSample, RotationalAccelerationFollowsANewForceAngle) {
  inputs.Spring = false;
  c.BuildModel(inputs);
  ASSERT_EQ(c.FireAccel(State(0, 0, 0)), 75);
  // The sine drops from 1 to 0.5, so the result halves. A sine worked out once at build time would
  // still give 75.
  c.ForceAngle = kPi / 6;
  EXPECT_NEAR(c.FireAccel(State(0, 0, 0)), 37.5L, 1e-17L);
  // The two zeros compare equal but their sines differ in sign, so a sine kept from the last call
  // and matched with == would fail one of these checks.
  c.ForceAngle = -0.0L;
  EXPECT_TRUE(std::signbit(c.FireAccel(State(0, 0, 0))));
  c.ForceAngle = 0.0L;
  EXPECT_FALSE(std::signbit(c.FireAccel(State(0, 0, 0))));
  // An infinite angle is an invalid sine at every evaluation.
  c.ForceAngle = std::numeric_limits<long double>::infinity();
  for (int i = 0; i < 2; ++i) {
    // Status flags stay set until cleared, so without this the second round could pass on the
    // fault of the first.
    ClearFpFlags();
    long double acc = c.FireAccel(State(0, 0, 0));
    FpBarrier(acc);
    EXPECT_EQ(MathErrorOf(CheckFpFlags), kInvalid);
  }
}

}  // namespace
}  // namespace velmora::engine_test
