// What the bearing's friction and the quadratic drag take from a throw: the
// integral of their power, in the converged throw and over the sampled
// throw's samples, held to closed forms and to the energy each throw keeps,
// and, with the options off, no loss at all and the summary as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "CatapultTestInputs.h"
#include "ConvergedThrow.h"
#include "ModelOptions.h"
#include "ThrowLosses.h"
#include "ThrowReadout.h"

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

// Integrated over its samples: a cubic exactly, whatever their spacing,
// and a smooth curve with an error that falls as the fourth power of it.
TEST(SampledQuantity, IntegratesACubicExactlyAndConvergesAtTheFourthOrder) {
  const auto cubic = [](long double t) { return ((2 * t - 3) * t + 0.5L) * t - 7; };
  // Its antiderivative: t⁴/2 - t³ + t²/4 - 7t.
  const auto area = [](long double t) { return ((t / 2 - 1) * t + 0.25L) * t * t - 7 * t; };
  struct TCase {
    const char* What;
    std::vector<long double> Times;
  };
  const TCase cases[] = {
      {"even, with a short last interval", {0, 0.1L, 0.2L, 0.3L, 0.4L, 0.43L}},
      {"uneven", {-1, -0.2L, 0.1L, 1.5L, 1.6L, 3}},
      {"four samples", {0, 1, 2, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TSampledQuantity q;
    for (const long double t : c.Times) q.Add(t, cubic(t));
    EXPECT_NEAR(q.Integral(), area(c.Times.back()) - area(c.Times.front()), 1e-15L);
  }

  // Fewer samples: a straight line through two, a parabola through three.
  TSampledQuantity two, three;
  for (const long double t : {1.0L, 3.0L}) two.Add(t, 2 * t + 1);
  EXPECT_NEAR(two.Integral(), 10, 1e-17L);
  for (const long double t : {0.0L, 1.0L, 3.0L}) three.Add(t, t * t);
  EXPECT_NEAR(three.Integral(), 9, 1e-16L);
  TSampledQuantity one;
  one.Add(2, 5);
  EXPECT_EQ(one.Integral(), 0);

  // A repeated instant takes the earlier one's place: the same integral as
  // with the later one alone, whatever the earlier held.
  TSampledQuantity repeated;
  repeated.Add(0, 100);
  repeated.Add(0, cubic(0));
  repeated.Add(1, cubic(1));
  repeated.Add(2, -50);
  repeated.Add(2, cubic(2));
  repeated.Add(3, cubic(3));
  EXPECT_NEAR(repeated.Integral(), area(3) - area(0), 1e-15L);

  // sin over [0, 1]: halving the spacing divides the error by nearly 16.
  long double previous = 0;
  for (const int n : {40, 80, 160}) {
    TSampledQuantity s;
    for (int i = 0; i <= n; ++i) {
      const long double t = static_cast<long double>(i) / n;
      s.Add(t, std::sin(t));
    }
    const long double error = std::fabs(s.Integral() - (1 - std::cos(1.0L)));
    if (previous != 0) {
      EXPECT_GT(previous / error, 13) << n;
      EXPECT_LT(previous / error, 17) << n;
    }
    previous = error;
  }
}

// A ball thrown straight up from the stopper at the level of the pivot,
// against the drag k v² (k = rho Cd A / 2) and nothing else.
TFakeInputs VerticalQuadraticThrow() {
  TFakeInputs in;
  in.Spring = false;
  in.Entries[TEntry::InitialAngle] = -45;
  in.Entries[TEntry::FinalAngle] = 0;
  in.Entries[TEntry::PivotHeight] = 3;
  in.Drag = TDragLaw::Quadratic;
  in.Entries[TEntry::ProjectileDiameter] = 0.3L;  // a light, wide ball
  in.Entries[TEntry::DragCoef] = 7;               // the linear law's: no part of this flight
  return in;
}

// Up to the apex the height is (m / 2k) ln(1 + k v0² / (m g)); falling
// from rest through D, the speed reaches v² = (m g / k)(1 - exp(-2 k D / m)).
// What the drag took is the energy the ball had less the energy it lands
// with.
TEST(QuadraticDragLoss, AVerticalThrowRisesAndLandsAsTheClosedFormsSay) {
  for (const long double cd : {0.47L, 0.1L, 1.2L}) {
    SCOPED_TRACE(static_cast<double>(cd));
    TFakeInputs in = VerticalQuadraticThrow();
    in.Entries[TEntry::DragCd] = cd;
    const TConvergedThrow t = ConvergedThrow(in);
    ASSERT_EQ(t.Rule, TReleaseRule::Stopper);
    const TThrowSummary& s = t.Summary;
    ASSERT_EQ(s.ReleaseAngleDeg, 90);
    const long double m = in.Entries[TEntry::ProjectileMass], g = in.Entries[TEntry::Gravity];
    const long double d = in.Entries[TEntry::ProjectileDiameter];
    const long double k = in.Entries[TEntry::AirDensity] * cd * (kPi * d * d / 4) / 2;
    const long double v0 = s.ReleaseSpeed, h0 = in.Entries[TEntry::PivotHeight];
    const long double rise = m / (2 * k) * std::log1p(k * v0 * v0 / (m * g));
    EXPECT_GT(rise, 1);
    EXPECT_LT(rise, v0 * v0 / (2 * g) - 1);  // the drag is felt
    EXPECT_NEAR(s.ApexHeight, h0 + rise, 1e-9L);

    const long double landing2 = m * g / k * -std::expm1(-2 * k * (rise + h0) / m);
    ASSERT_TRUE(s.Landed);
    ExpectRelative(*s.ImpactSpeed, std::sqrt(landing2), 1e-9L, "impact_speed");
    ASSERT_TRUE(s.DragLoss);
    const long double lost = m * v0 * v0 / 2 + m * g * h0 - m * landing2 / 2;
    ExpectRelative(*s.DragLoss, lost, 1e-9L, "drag_loss");
    EXPECT_FALSE(s.FrictionLoss);
  }
}

// A small drag's work is converged as closely as a large one's: relative
// to itself, not to a tolerance made for metres and seconds.
TEST(QuadraticDragLoss, ASmallLossIsConvergedRelativeToItself) {
  for (const long double cd : {1e-2L, 1e-4L, 1e-6L}) {
    SCOPED_TRACE(static_cast<double>(cd));
    TFakeInputs in = VerticalQuadraticThrow();
    in.Entries[TEntry::ProjectileDiameter] = 0.1L;
    in.Entries[TEntry::DragCd] = cd;
    const TThrowSummary s = ConvergedSummary(in);
    const long double m = in.Entries[TEntry::ProjectileMass], g = in.Entries[TEntry::Gravity];
    const long double d = in.Entries[TEntry::ProjectileDiameter];
    const long double k = in.Entries[TEntry::AirDensity] * cd * (kPi * d * d / 4) / 2;
    const long double v0 = s.ReleaseSpeed, h0 = in.Entries[TEntry::PivotHeight];
    const long double rise = m / (2 * k) * std::log1p(k * v0 * v0 / (m * g));
    // m/2 (v0² - v²) + m g h0, v² = (m g / k)(1 - exp(-2 k D / m)), written
    // without the difference of near equals.
    const long double fallSpeed2 = m * g / k * -std::expm1(-2 * k * (rise + h0) / m);
    const long double lost = m * g * (rise + h0) - m * fallSpeed2 / 2 + m * v0 * v0 / 2 - m * g * rise;
    ASSERT_TRUE(s.DragLoss);
    ExpectRelative(*s.DragLoss, lost, 1e-9L, "drag_loss");
  }
}

// The drag's work along the path, integrated from its power, is the
// mechanical energy the flight lost, whichever way the wind blows; a tail
// wind faster than the ball gives it energy.
TEST(QuadraticDragLoss, ItIsTheEnergyTheFlightLost) {
  struct TCase {
    long double Wind;
    int Sign;
  };
  for (const TCase c : {TCase{0, 1}, {-6, 1}, {4, 1}, {40, -1}}) {
    SCOPED_TRACE(static_cast<double>(c.Wind));
    TFakeInputs in;
    in.Drag = TDragLaw::Quadratic;
    in.Entries[TEntry::ProjectileDiameter] = 0.3L;
    in.Entries[TEntry::WindSpeed] = c.Wind;
    const long double m = in.Entries[TEntry::ProjectileMass], g = in.Entries[TEntry::Gravity];
    // The stopper releases the ball at the final angle.
    const long double releaseHeight =
        in.Entries[TEntry::PivotHeight] +
        in.Entries[TEntry::ProjectileDist] * std::sin(Radians(in.Entries[TEntry::FinalAngle]));
    const auto energyLost = [&](const TThrowSummary& s) {
      return m * s.ReleaseSpeed * s.ReleaseSpeed / 2 + m * g * releaseHeight -
             m * *s.ImpactSpeed * *s.ImpactSpeed / 2;
    };

    const TThrowSummary converged = ConvergedSummary(in);
    ASSERT_TRUE(converged.Landed && converged.DragLoss);
    EXPECT_EQ(*converged.DragLoss > 0 ? 1 : -1, c.Sign);
    EXPECT_GT(std::fabs(*converged.DragLoss), 0.01L * m * converged.ReleaseSpeed * converged.ReleaseSpeed / 2);
    ExpectRelative(*converged.DragLoss, energyLost(converged), 1e-8L, "converged");

    // The sampled throw sums the power over its samples, 20 a second.
    TCatapult thrown;
    FireSilently(in, thrown);
    const TThrowSummary sampled = SummariseThrow(thrown);
    ASSERT_TRUE(sampled.Landed && sampled.DragLoss);
    ExpectRelative(*sampled.DragLoss, energyLost(sampled), 1e-5L, "sampled");
  }
}

TFakeInputs WithBearing(bool spring, long double friction, long double diameter) {
  TFakeInputs in;
  in.Spring = spring;
  in.Entries[TEntry::BeamMass] = 2;
  in.Entries[TEntry::BearingFriction] = friction;
  in.Entries[TEntry::PivotDiameter] = diameter;
  return in;
}

// The drive's work goes into the beam's energy and the bearing: the
// friction's work, integrated from |T omega|, is what the beam lacks, to
// the converged throw's tolerance; and a rougher or wider bearing takes
// more and leaves a slower release.
TEST(FrictionLoss, ItIsTheDrivesWorkTheBeamLacks) {
  for (const bool spring : {true, false}) {
    SCOPED_TRACE(spring);
    TFakeInputs free = WithBearing(spring, 0, 0.1L);
    long double lastLoss = 0, lastSpeed = ConvergedSummary(free).ReleaseSpeed;
    struct TCase {
      long double Friction, Diameter;
    };
    for (const TCase c : {TCase{0.05L, 0.1L}, {0.3L, 0.1L}, {0.3L, 0.4L}}) {
      SCOPED_TRACE(static_cast<double>(c.Friction * c.Diameter));
      TFakeInputs in = WithBearing(spring, c.Friction, c.Diameter);
      const TThrowSummary s = ConvergedSummary(in);
      ASSERT_TRUE(s.FrictionLoss);
      EXPECT_GT(*s.FrictionLoss, 1e-4L * s.DriveWork);
      EXPECT_NEAR(*s.FrictionLoss, s.DriveWork - s.BeamEnergy, 1e-9L * s.DriveWork);
      ASSERT_TRUE(s.EnergyError);
      EXPECT_LT(std::fabs(*s.EnergyError), 1e-9L);
      EXPECT_GT(*s.FrictionLoss, lastLoss);
      EXPECT_LT(s.ReleaseSpeed, lastSpeed);
      lastLoss = *s.FrictionLoss;
      lastSpeed = s.ReleaseSpeed;
      EXPECT_FALSE(s.DragLoss);
    }
  }
}

// A small friction's work is converged relative to itself, not to a size
// of energy: the same catapult with every mass and force 2^20 times as large
// (an exact scaling: its swing is the same to the last bit, its losses 2^20
// times as large) loses 2^20 times as much, to 1e-9.
TEST(FrictionLoss, ASmallLossIsConvergedRelativeToItself) {
  constexpr long double kScale = 1 << 20;
  for (const bool spring : {true, false}) {
    for (const long double friction : {1e-3L, 1e-5L, 1e-7L}) {
      SCOPED_TRACE(static_cast<double>(friction));
      SCOPED_TRACE(spring);
      TFakeInputs in = WithBearing(spring, friction, 0.1L);
      TFakeInputs heavy = in;
      for (const TEntry e : {TEntry::Force, TEntry::SpringK, TEntry::BeamMass, TEntry::ProjectileMass})
        heavy.Entries[e] *= kScale;
      const TThrowSummary s = ConvergedSummary(in), big = ConvergedSummary(heavy);
      ASSERT_TRUE(s.FrictionLoss && big.FrictionLoss);
      EXPECT_LT(*s.FrictionLoss, 1e-3L * s.DriveWork);
      ExpectRelative(*s.FrictionLoss, *big.FrictionLoss / kScale, 1e-9L, "friction_loss");
    }
  }
}

// At a fine step the sampled throw with friction is the converged one: its
// release, its range and what the bearing took.
TEST(FrictionLoss, TheSampledThrowAtAFineStepIsTheConvergedOne) {
  for (const bool spring : {true, false}) {
    SCOPED_TRACE(spring);
    TFakeInputs in = WithBearing(spring, 0.3L, 0.2L);
    in.Spins[TSpin::ReturnSPS] = 4000;
    in.Spins[TSpin::ReturnSPS2] = 1000;
    const TThrowSummary converged = ConvergedSummary(in);
    TCatapult thrown;
    FireSilently(in, thrown);
    const TThrowSummary sampled = SummariseThrow(thrown);
    ASSERT_TRUE(sampled.FrictionLoss && converged.FrictionLoss);
    ExpectRelative(sampled.ReleaseSpeed, converged.ReleaseSpeed, 1e-6L, "release_speed");
    ExpectRelative(*sampled.Range, *converged.Range, 1e-6L, "range");
    ExpectRelative(*sampled.FrictionLoss, *converged.FrictionLoss, 1e-5L, "friction_loss");
    // The sampled energy balance, the bearing counted.
    ASSERT_TRUE(sampled.EnergyError);
    EXPECT_LT(std::fabs(*sampled.EnergyError), 1e-5L);
  }
}

// With the options off the throws have no losses, their energy error is
// the beam's alone, and the readout has no line for them.
TEST(ThrowLosses, OffThereAreNone) {
  for (const bool spring : {true, false}) {
    SCOPED_TRACE(spring);
    TFakeInputs in = WithBearing(spring, 0, 0.1L);
    in.Entries[TEntry::WindSpeed] = -3;  // read only under the quadratic drag
    TCatapult thrown;
    FireSilently(in, thrown);
    for (const TThrowSummary& s : {SummariseThrow(thrown), ConvergedSummary(in)}) {
      EXPECT_FALSE(s.FrictionLoss || s.DragLoss);
      ASSERT_TRUE(s.EnergyError);
      EXPECT_EQ(*s.EnergyError, (s.BeamEnergy - s.DriveWork) / s.DriveWork);
      EXPECT_TRUE(LossValues(s).empty());
      for (const std::string& line : ReadoutOf(s, 0, '.').Lines)
        EXPECT_EQ(line.find("loss"), std::string::npos) << line;
    }
    EXPECT_EQ(ModelOptionsText(thrown, 0), "");
  }
}

}  // namespace
}  // namespace velmora
