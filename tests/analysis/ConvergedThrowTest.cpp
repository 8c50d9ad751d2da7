// The converged throw against closed forms (the constant-torque swing, the
// drag-free parabola), against the sampled throw at ever finer rates, each
// release rule as it is met on the path, a flight that ends in the air and
// the faults of the sampled throw.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>

#include "CatapultTestInputs.h"
#include "ConvergedThrow.h"

namespace velmora {
namespace {

using engine_test::TFakeInputs;

constexpr long double kPi = std::numbers::pi_v<long double>;

long double Radians(long double degrees) { return degrees / 180 * kPi; }

void ExpectRelative(long double actual, long double expected, long double tolerance,
                    const char* what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
      << what << ": " << static_cast<double>(actual) << " vs " << static_cast<double>(expected);
}

// Without drag the flight from the stopper is the parabola from the point
// the final angle puts the projectile at, with the release speed along the
// circle. With the rotational drive the swing is a constant angular
// acceleration |d| F / I, so the release speed has its closed form too.
TEST(ConvergedThrow, WithoutDragTheRangeIsTheParabolas) {
  struct TCase {
    long double FinalAngle, PivotHeight;
    bool Spring;
  };
  const TCase cases[] = {{50, 1, true}, {30, 1, true}, {70, 4, false}, {45, 0.5L, false}};
  for (const TCase& tc : cases) {
    SCOPED_TRACE(static_cast<double>(tc.FinalAngle));
    TFakeInputs in;
    in.Entries[TEntry::FinalAngle] = tc.FinalAngle;
    in.Entries[TEntry::PivotHeight] = tc.PivotHeight;
    in.Entries[TEntry::DragCoef] = 0;
    in.Spring = tc.Spring;
    const TConvergedThrow t = ConvergedThrow(in);
    ASSERT_EQ(t.Rule, TReleaseRule::Stopper);
    const TThrowSummary& s = t.Summary;

    const long double pd = in.Entries[TEntry::ProjectileDist], g = in.Entries[TEntry::Gravity];
    const long double theta = Radians(tc.FinalAngle);
    ExpectRelative(s.ReleaseAngleDeg, 90 - tc.FinalAngle, 1e-15L, "release_angle_deg");
    if (!tc.Spring) {
      const long double alpha = 1 * in.Entries[TEntry::Force] / (pd * pd / 3);
      const long double swing = theta - Radians(in.Entries[TEntry::InitialAngle]);
      ExpectRelative(s.ReleaseTime, std::sqrt(2 * swing / alpha), 1e-11L, "release_time");
      ExpectRelative(s.ReleaseSpeed, std::sqrt(2 * swing * alpha) * pd, 1e-11L, "release_speed");
    }
    const long double v = s.ReleaseSpeed;
    const long double vx = v * std::sin(theta), vy = v * std::cos(theta);
    const long double above = pd * std::sin(theta) + tc.PivotHeight;
    const long double fall = (vy + std::sqrt(vy * vy + 2 * g * above)) / g;
    ASSERT_TRUE(s.Landed);
    ExpectRelative(*s.Range, vx * fall, 1e-11L, "range");
    ExpectRelative(*s.FlightTime, fall, 1e-11L, "flight_time");
    ExpectRelative(s.ApexHeight, above + vy * vy / (2 * g), 1e-11L, "apex_height");
    ExpectRelative(s.ApexTime - s.ReleaseTime, vy / g, 1e-11L, "apex_time");
    ExpectRelative(*s.ImpactSpeed, std::sqrt(v * v + 2 * g * above), 1e-11L, "impact_speed");
  }
}

// The sampled throw finds the stopper between two samples, so it is off by
// an error that shrinks as the rates grow; the converged throw is what it
// tends to.
TEST(ConvergedThrow, TheSampledThrowTendsToItAsTheRatesGrow) {
  for (const bool spring : {true, false}) {
    SCOPED_TRACE(spring);
    TFakeInputs in;
    in.Spring = spring;
    const TThrowSummary converged = ConvergedSummary(in);
    long double previousGap = INFINITY;
    for (const int32_t rate : {20, 100, 1000}) {
      SCOPED_TRACE(rate);
      in.Spins[TSpin::ReturnSPS] = rate;
      in.Spins[TSpin::ReturnSPS2] = rate;
      TCatapult c;
      FireSilently(in, c);
      const TThrowSummary sampled = SummariseThrow(c);
      const long double gap = std::fabs(*sampled.Range - *converged.Range) / *converged.Range;
      EXPECT_LT(gap, previousGap);
      previousGap = gap;
      // Within the sampled release's own error, which is of the order of a
      // return interval's share of the swing.
      EXPECT_LT(gap, 10.0L / rate);
      ExpectRelative(sampled.ReleaseSpeed, converged.ReleaseSpeed, 10.0L / rate, "release_speed");
    }
    EXPECT_LT(previousGap, 1e-5L);
  }
}

// The force's angle to the beam, for a beam angle, as the spring lies.
long double ForceAngleAt(TFakeInputs& in, long double angle) {
  TCatapult c = engine_test::BuiltCatapult(in);
  long double x, y, length, springAngle, forceAngle;
  c.SpringGeometry(angle, x, y, length, springAngle, forceAngle);
  return forceAngle;
}

// Each way the beam lets go, met where it happens on the path, not at the
// sample after it.
TEST(ConvergedThrow, EachReleaseRuleIsMetWhereItHappens) {
  {
    SCOPED_TRACE("the stopper");
    TFakeInputs in;
    const TConvergedThrow t = ConvergedThrow(in);
    EXPECT_EQ(t.Rule, TReleaseRule::Stopper);
    EXPECT_EQ(t.Summary.ReleaseAngleDeg, 90 - Radians(50) / kPi * 180);
  }
  {
    // The fixed end outside the force point's circle: once the force point
    // has passed the line from the pivot through the fixed end, at 135
    // degrees, the spring pulls it back.
    SCOPED_TRACE("slowing down");
    TFakeInputs in;
    in.Entries[TEntry::FinalAngle] = 150;
    const TConvergedThrow t = ConvergedThrow(in);
    EXPECT_EQ(t.Rule, TReleaseRule::SlowingDown);
    ExpectRelative(90 - t.Summary.ReleaseAngleDeg, 135, 1e-9L, "release angle");
    EXPECT_GT(t.Summary.ReleaseTime, 0.45L);
    EXPECT_LT(t.Summary.ReleaseTime, 0.5L);
  }
  {
    // The fixed end inside it: the spring comes to pull the force point
    // straight out along the beam, which it does at atan(0.5 / 0.2) from
    // level; the projectile leaves just before.
    SCOPED_TRACE("the force along the beam");
    TFakeInputs in;
    in.Entries[TEntry::FinalAngle] = 150;
    in.Entries[TEntry::SpringFixedX] = -0.2L;
    in.Entries[TEntry::SpringFixedY] = 0.5L;
    const TConvergedThrow t = ConvergedThrow(in);
    EXPECT_EQ(t.Rule, TReleaseRule::ForceAlongBeam);
    const long double angle = Radians(90 - t.Summary.ReleaseAngleDeg);
    ExpectRelative(std::fabs(ForceAngleAt(in, angle)), 0.001L, 1e-6L, "force angle");
    EXPECT_LT(angle, std::atan(2.5L));
    EXPECT_GT(angle, std::atan(2.5L) - 0.01L);
  }
  {
    // A force that turns the beam backwards: it never speeds up.
    SCOPED_TRACE("slowing down at once");
    TFakeInputs in;
    in.Spring = false;
    in.Entries[TEntry::Force] = -100;
    const TConvergedThrow t = ConvergedThrow(in);
    EXPECT_EQ(t.Rule, TReleaseRule::SlowingDown);
    EXPECT_EQ(t.Summary.ReleaseTime, 0);
    EXPECT_EQ(t.Summary.ReleaseSpeed, 0);
  }
  {
    SCOPED_TRACE("the spring along the cocked beam");
    TFakeInputs in;
    in.Entries[TEntry::SpringFixedY] = 0;
    const TConvergedThrow t = ConvergedThrow(in);
    EXPECT_EQ(t.Rule, TReleaseRule::ForceAlongBeam);
    EXPECT_EQ(t.Summary.ReleaseTime, 0);
    EXPECT_EQ(t.Summary.ReleaseSpeed, 0);
  }
  {
    // 0.75 rad/s² for one second: 0.375 rad, short of the stopper.
    SCOPED_TRACE("the run's time up");
    TFakeInputs in;
    in.Spring = false;
    in.Entries[TEntry::Force] = 1;
    const TConvergedThrow t = ConvergedThrow(in);
    EXPECT_EQ(t.Rule, TReleaseRule::FireTimeUp);
    EXPECT_EQ(t.Summary.ReleaseTime, 1);
    ExpectRelative(t.Summary.ReleaseSpeed, 0.75L * 2, 1e-12L, "release_speed");
    ExpectRelative(90 - t.Summary.ReleaseAngleDeg, 0.375L / kPi * 180, 1e-12L, "release angle");
  }
}

// A flight that ends in the air has no landing; still rising, its apex is
// where it ended.
TEST(ConvergedThrow, AThrowThatDoesNotLandHasNoLanding) {
  TFakeInputs in;
  in.Entries[TEntry::Gravity] = 1;
  in.Spins[TSpin::Maxsecs2] = 1;
  const TThrowSummary s = ConvergedSummary(in);
  EXPECT_FALSE(s.Landed);
  EXPECT_FALSE(s.LandingTime || s.LandingX || s.Range || s.FlightTime || s.ImpactSpeed ||
               s.ImpactAngleDeg);
  EXPECT_FALSE(s.RangeChangeAtDoubleRate);
  EXPECT_TRUE(s.StillRising);
  ExpectRelative(s.ApexTime, s.ReleaseTime + 1, 1e-15L, "apex_time");
  EXPECT_GT(s.ApexHeight, in.Entries[TEntry::PivotHeight]);
}

// Numbers double cannot hold, though their accelerations are ordinary: the
// force and both masses a factor 1e600 up turn the beam as before, and the
// throw is the same, within the throw's own error (its accelerations are
// then worked in extended precision).
TEST(ConvergedThrow, NumbersBeyondDoubleThrowAsTheirScaledTwin) {
  for (const bool spring : {false, true}) {
    SCOPED_TRACE(spring);
    TFakeInputs in;
    in.Spring = spring;
    const TThrowSummary ordinary = ConvergedSummary(in);
    in.Entries[TEntry::Force] *= 1e600L;
    in.Entries[TEntry::SpringK] *= 1e600L;
    in.Entries[TEntry::BeamMass] *= 1e600L;
    in.Entries[TEntry::ProjectileMass] *= 1e600L;
    const TThrowSummary scaled = ConvergedSummary(in);
    ASSERT_TRUE(ordinary.Landed && scaled.Landed);
    ExpectRelative(*scaled.Range, *ordinary.Range, 1e-11L, "range");
    ExpectRelative(scaled.ReleaseSpeed, ordinary.ReleaseSpeed, 1e-11L, "release_speed");
    ExpectRelative(scaled.BeamEnergy, ordinary.BeamEnergy * 1e600L, 1e-11L, "beam_energy");
  }
}

// The converged throw fails where the sampled one does, with its text.
TEST(ConvergedThrow, AnImpossibleOptionIsRefusedAsTheSampledThrowRefusesIt) {
  TFakeInputs in;
  in.Drag = TDragLaw::Quadratic;
  in.Entries[TEntry::AirDensity] = -1;
  try {
    ConvergedThrow(in);
    ADD_FAILURE() << "thrown";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "Air Density -1 is impossible: a density cannot be negative");
  }
}

TEST(ConvergedThrow, AFaultEndsItAsItEndsTheSampledThrow) {
  struct TCase {
    const char* What;
    std::function<void(TFakeInputs&)> Change;
  };
  const TCase cases[] = {
      {"no moment of inertia", [](TFakeInputs& i) { i.Entries[TEntry::ProjectileDist] = 0; }},
      {"no beam", [](TFakeInputs& i) { i.Entries[TEntry::BeamLength] = 0; }},
      {"cocked beyond the stopper", [](TFakeInputs& i) { i.Entries[TEntry::InitialAngle] = 60; }},
      {"torque too large",
       [](TFakeInputs& i) {
         i.Spring = false;
         i.Entries[TEntry::Force] = 1e4000L;
         i.Entries[TEntry::ForceDist] = -1e1000L;
       }},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.What);
    TFakeInputs in;
    tc.Change(in);
    TCatapult c;
    const std::string sampled = engine_test::MathErrorOf([&] { FireSilently(in, c); });
    ASSERT_FALSE(sampled.empty());
    EXPECT_EQ(engine_test::MathErrorOf([&] { ConvergedSummary(in); }), sampled);
  }
}


// Whatever the beam's shape and hardware, the drive's work to the release is
// the energy the beam and the projectile have then: the converged throw and
// its summary count the same inertia.
TEST(ConvergedThrow, TheDrivesWorkIsTheBeamsEnergyWhateverItsShape) {
  struct TCase {
    const char* What;
    TBeamShape Shape;
    std::map<TEntry, long double> Entries;
  };
  const TCase cases[] = {
      {"uniform", TBeamShape::Uniform, {}},
      {"tapered to a third", TBeamShape::Tapered, {{TEntry::TaperRatio, 1.0L / 3}}},
      {"measured", TBeamShape::Measured, {{TEntry::MeasuredInertia, 2.5L}}},
      {"uniform with a cup and a bolt", TBeamShape::Uniform,
       {{TEntry::HardwareMass1, 0.2L}, {TEntry::HardwareDist1, -1.9L},
        {TEntry::HardwareMass2, 0.5L}, {TEntry::HardwareDist2, 0.3L}}},
      {"tapered with a cup", TBeamShape::Tapered,
       {{TEntry::TaperRatio, 2}, {TEntry::HardwareMass1, 0.3L}, {TEntry::HardwareDist1, -2}}},
  };
  for (const TCase& c : cases) {
    for (const bool spring : {true, false}) {
      SCOPED_TRACE(std::string(c.What) + (spring ? ", spring" : ", rotational force"));
      TFakeInputs in;
      in.Shape = c.Shape;
      in.Spring = spring;
      for (const auto& [entry, value] : c.Entries) in.Entries[entry] = value;
      const TThrowSummary s = ConvergedThrow(in).Summary;
      ASSERT_GT(s.DriveWork, 0);
      ASSERT_TRUE(s.EnergyError.has_value());
      EXPECT_LT(std::fabs(*s.EnergyError), 1e-9L);
    }
  }
}

}  // namespace
}  // namespace velmora
