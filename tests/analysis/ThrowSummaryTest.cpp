// The throw's summary against closed forms: the flight's parabola without
// drag, both branches of the flight with the model's drag, the drive's work
// from its force law, and the firing run's energy error shrinking with the
// method's order.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CatapultTestInputs.h"
#include "ThrowSummary.h"

namespace velmora {
namespace {

using engine_test::TFakeInputs;

constexpr long double kPi = std::numbers::pi_v<long double>;

TCatapult Thrown(TFakeInputs& inputs) {
  TCatapult c;
  FireSilently(inputs, c);
  return c;
}

void ExpectRelative(long double actual, long double expected, long double tolerance,
                    const char* what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
      << what << ": " << static_cast<double>(actual) << " vs " << static_cast<double>(expected);
}

// The release state the flight starts from, as the closed forms take it.
struct TLaunch {
  long double T0, X0, Y0, VX0, VY0;
};
TLaunch LaunchOf(const TCatapult& c) {
  const TFlightSample& s = c.FlightSamples[1];
  return {s.Time, s.X, s.Y, s.VX, s.VY};
}

// Release angles and drives that send the projectile up and forwards, high
// or flat, from a low or a high pivot.
struct TFlightCase {
  long double FinalAngle, PivotHeight;
  bool Spring;
};
const TFlightCase kFlightCases[] = {
    {50, 1, true}, {30, 1, true}, {70, 4, false}, {45, 0.5L, false}};

TFakeInputs FlightInputs(const TFlightCase& fc, long double drag) {
  TFakeInputs in;
  in.Entries[TEntry::FinalAngle] = fc.FinalAngle;
  in.Entries[TEntry::PivotHeight] = fc.PivotHeight;
  in.Entries[TEntry::DragCoef] = drag;
  in.Spring = fc.Spring;
  return in;
}

TEST(ThrowSummary, WithoutDragTheFlightIsTheParabola) {
  for (const TFlightCase& fc : kFlightCases) {
    SCOPED_TRACE(static_cast<double>(fc.FinalAngle));
    TFakeInputs in = FlightInputs(fc, 0);
    const TCatapult c = Thrown(in);
    const TThrowSummary s = SummariseThrow(c);
    const TLaunch l = LaunchOf(c);
    const long double g = c.Gravity, h = fc.PivotHeight;
    ASSERT_GT(l.VY0, 0);

    const long double rise = l.VY0 / g;
    ExpectRelative(s.ApexTime, l.T0 + rise, 1e-9L, "apex_time");
    ExpectRelative(s.ApexHeight, l.Y0 + h + l.VY0 * l.VY0 / (2 * g), 1e-9L, "apex_height");
    ExpectRelative(s.ApexX, l.X0 + l.VX0 * rise, 1e-9L, "apex_x");

    const long double fall = (l.VY0 + std::sqrt(l.VY0 * l.VY0 + 2 * g * (l.Y0 + h))) / g;
    ASSERT_TRUE(s.Landed);
    ExpectRelative(*s.FlightTime, fall, 1e-9L, "flight_time");
    ExpectRelative(*s.LandingTime, l.T0 + fall, 1e-9L, "landing_time");
    ExpectRelative(*s.Range, l.VX0 * fall, 1e-9L, "range");
    ExpectRelative(*s.LandingX, l.X0 + l.VX0 * fall, 1e-9L, "landing_x");
    const long double vyEnd = l.VY0 - g * fall;
    ExpectRelative(*s.ImpactSpeed, std::hypot(l.VX0, vyEnd), 1e-9L, "impact_speed");
    ExpectRelative(*s.ImpactAngleDeg, std::atan2(-vyEnd, l.VX0) * 180 / kPi, 1e-9L,
                   "impact_angle_deg");
  }
}

// The model's drag is linear and points down whether the projectile rises
// (vy' = -g - k vy) or falls (vy' = k vy - g); horizontally x' = -k vx.
TEST(ThrowSummary, WithDragTheFlightFollowsBothBranchesOfItsClosedForm) {
  for (const long double k : {0.05L, 0.5L}) {
    for (const TFlightCase& fc : kFlightCases) {
      SCOPED_TRACE(static_cast<double>(k));
      SCOPED_TRACE(static_cast<double>(fc.FinalAngle));
      TFakeInputs in = FlightInputs(fc, k);
      const TCatapult c = Thrown(in);
      const TThrowSummary s = SummariseThrow(c);
      const TLaunch l = LaunchOf(c);
      const long double g = c.Gravity, h = fc.PivotHeight;
      auto xAt = [&](long double t) { return l.X0 + l.VX0 * (1 - std::exp(-k * t)) / k; };

      // Rising: vy = (vy0 + g/k) e^(-kt) - g/k, zero at the apex.
      const long double rise = std::log1p(k * l.VY0 / g) / k;
      const long double yApex = l.Y0 + (l.VY0 + g / k) * (1 - std::exp(-k * rise)) / k - g / k * rise;
      ExpectRelative(s.ApexTime - l.T0, rise, 1e-9L, "apex_time");
      ExpectRelative(s.ApexHeight, yApex + h, 1e-9L, "apex_height");
      ExpectRelative(s.ApexX, xAt(rise), 1e-9L, "apex_x");

      // Falling from rest at the apex: y = yApex + (g/k) u - (g/k²)(e^(ku) - 1).
      // The run's step across the apex, where the drag turns and the
      // acceleration has a kink, is only of second order: the path the
      // engine computes lies that much off the closed form after it.
      const long double afterApex = 1e-5L;
      auto yFalling = [&](long double u) {
        return yApex + g / k * u - g / (k * k) * std::expm1(k * u);
      };
      long double lo = 0, hi = 100;
      for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        (yFalling(mid) > -h ? lo : hi) = mid;
      }
      const long double fall = rise + lo;
      ASSERT_TRUE(s.Landed);
      ExpectRelative(*s.FlightTime, fall, afterApex, "flight_time");
      ExpectRelative(*s.Range, xAt(fall) - l.X0, afterApex, "range");
      const long double vyEnd = g / k * -std::expm1(k * lo);
      const long double vxEnd = l.VX0 * std::exp(-k * fall);
      ExpectRelative(*s.ImpactSpeed, std::hypot(vxEnd, vyEnd), afterApex, "impact_speed");
    }
  }
}

TEST(ThrowSummary, TheReleaseIsTheSummaryLinesUnrounded) {
  TFakeInputs in;
  const TCatapult c = Thrown(in);
  const TThrowSummary s = SummariseThrow(c);
  const TFireSample& release = c.FireSamples[c.FireCount];
  EXPECT_EQ(s.ReleaseTime, release.Time);
  EXPECT_EQ(s.ReleaseSpeed, release.AngVel * c.ProjectileDist);
  EXPECT_EQ(s.ReleaseAngleDeg, 90 - release.Angle / kPi * 180);
  EXPECT_EQ(s.ReleaseTime, c.FlightSamples[1].Time);
}

// A flight that ends in the air has no landing; a path still rising at its
// end has no apex either, and says so (its apex fields hold the last
// sample); one that has turned down has its apex.
TEST(ThrowSummary, AFlightThatEndsAboveTheGroundHasNoLanding) {
  TFakeInputs in;
  in.Entries[TEntry::Gravity] = 1;  // still rising after its one second
  in.Spins[TSpin::Maxsecs2] = 1;
  const TCatapult c = Thrown(in);
  const TThrowSummary s = SummariseThrow(c);
  EXPECT_FALSE(s.Landed);
  EXPECT_FALSE(s.LandingTime || s.LandingX || s.Range || s.FlightTime || s.ImpactSpeed ||
               s.ImpactAngleDeg);
  const TFlightSample& last = c.FlightSamples[c.FlightCount];
  ASSERT_GT(last.VY, 0);
  EXPECT_TRUE(s.StillRising);
  EXPECT_EQ(s.ApexTime, last.Time);
  EXPECT_EQ(s.ApexHeight, last.Y + c.PivotHeight);

  in.Entries[TEntry::PivotHeight] = 5000;  // turned down long before the ground
  in.Entries[TEntry::Gravity] = 9.8L;
  in.Spins[TSpin::Maxsecs2] = 10;
  const TCatapult high = Thrown(in);
  const TThrowSummary fell = SummariseThrow(high);
  EXPECT_FALSE(fell.Landed);
  EXPECT_FALSE(fell.StillRising);
  EXPECT_LT(fell.ApexTime, high.FlightSamples[high.FlightCount].Time);
  TFakeInputs designed;
  EXPECT_FALSE(SummariseThrow(Thrown(designed)).StillRising);
}

// The drag-free range is the best that the release speed can do from the
// release height at any angle: the parabola's range maximised over the
// angle by brute force. Without drag no throw beats it; drag falls short.
TEST(ThrowSummary, TheDragFreeRangeIsTheBestRangeOfTheReleaseSpeedAndHeight) {
  for (const TFlightCase& fc : kFlightCases) {
    for (const long double drag : {0.0L, 0.5L}) {
      TFakeInputs in = FlightInputs(fc, drag);
      const TCatapult c = Thrown(in);
      const TThrowSummary s = SummariseThrow(c);
      ASSERT_TRUE(s.Landed && s.DragFreeRange);
      const long double v = s.ReleaseSpeed, g = c.Gravity, h = c.FlightSamples[1].Y + c.PivotHeight;
      long double best = 0;
      for (int i = 0; i <= 200000; ++i) {
        const long double a = kPi / 2 * i / 200000, vx = v * std::cos(a), vy = v * std::sin(a);
        best = std::fmax(best, vx * (vy + std::sqrt(vy * vy + 2 * g * h)) / g);
      }
      ExpectRelative(*s.DragFreeRange, best, 1e-9L, "drag-free range");
      const long double efficiency = *RangeEfficiency(s);
      EXPECT_EQ(efficiency, *s.Range / *s.DragFreeRange);
      EXPECT_LE(efficiency, drag == 0 ? 1 + 1e-6L : 1 - 1e-3L);
      EXPECT_GT(efficiency, 0);
    }
  }
  TThrowSummary unlanded;
  unlanded.DragFreeRange = 3;
  EXPECT_FALSE(RangeEfficiency(unlanded));
}

TEST(ThrowSummary, ADownwardReleaseHasItsApexAtTheRelease) {
  TFakeInputs in;
  in.Entries[TEntry::FinalAngle] = 100;  // past the vertical: thrown downwards
  in.Entries[TEntry::PivotHeight] = 3;
  const TCatapult c = Thrown(in);
  const TThrowSummary s = SummariseThrow(c);
  ASSERT_LE(c.FlightSamples[1].VY, 0);
  EXPECT_EQ(s.ApexTime, s.ReleaseTime);
  EXPECT_EQ(s.ApexX, c.FlightSamples[1].X);
  EXPECT_TRUE(s.Landed);
}

// The spring pulls with K times its whole length towards its fixed end.
long double SpringLength(const TFakeInputs& in, long double angleDeg) {
  const long double a = angleDeg / 180 * kPi, d = in.Entries.at(TEntry::ForceDist);
  const long double dx = d * std::cos(a) - in.Entries.at(TEntry::SpringFixedX);
  const long double dy = -d * std::sin(a) - in.Entries.at(TEntry::SpringFixedY);
  return std::hypot(dx, dy);
}

TEST(ThrowSummary, TheDriveWorkFollowsTheForceLaw) {
  struct TCase {
    bool Spring;
    long double ForceDist, FixedX, FixedY, InitialAngle;
  };
  const TCase cases[] = {{true, -1, 1, 1, 0}, {true, -1, 1, 1.5L, -10},
                         {true, 0.5L, -1, -1, 0}, {false, -1, 0, 0, 0},
                         {false, -0.5L, 0, 0, -20}};
  for (const TCase& tc : cases) {
    SCOPED_TRACE(static_cast<double>(tc.ForceDist));
    TFakeInputs in;
    in.Spring = tc.Spring;
    in.Entries[TEntry::ForceDist] = tc.ForceDist;
    in.Entries[TEntry::SpringFixedX] = tc.FixedX;
    in.Entries[TEntry::SpringFixedY] = tc.FixedY;
    in.Entries[TEntry::InitialAngle] = tc.InitialAngle;
    in.Spins[TSpin::ReturnSPS] = 100;
    const TCatapult c = Thrown(in);
    const TThrowSummary s = SummariseThrow(c);
    const long double releaseDeg = c.FireSamples[c.FireCount].Angle / kPi * 180;
    long double expected;
    if (tc.Spring) {
      const long double l0 = SpringLength(in, tc.InitialAngle), l1 = SpringLength(in, releaseDeg);
      expected = in.Entries[TEntry::SpringK] * (l0 * l0 - l1 * l1) / 2;
    } else {
      // The force stands square to the beam: torque |d| F.
      expected = std::fabs(tc.ForceDist) * in.Entries[TEntry::Force] *
                 (releaseDeg - tc.InitialAngle) / 180 * kPi;
    }
    ASSERT_GT(expected, 0);
    ExpectRelative(s.DriveWork, expected, 1e-12L, "drive_work");
    // The model's own dynamics conserve it: the beam carries it at release,
    // but for the run's error, which the stopper's linear interpolation of
    // the angular velocity dominates.
    ASSERT_TRUE(s.EnergyError);
    EXPECT_LT(std::fabs(*s.EnergyError), 1e-2L);
    const long double w = c.FireSamples[c.FireCount].AngVel;
    EXPECT_EQ(s.BeamEnergy, c.MomentOfInertia * (w * w) / 2);
  }
}

TEST(ThrowSummary, TheProjectileShareIsItsTermOfTheMomentOfInertia) {
  for (const long double beamMass : {0.0L, 2.0L}) {
    TFakeInputs in;
    in.Entries[TEntry::BeamMass] = beamMass;
    const TCatapult c = Thrown(in);
    const TThrowSummary s = SummariseThrow(c);
    const long double m = in.Entries[TEntry::ProjectileMass], pd = in.Entries[TEntry::ProjectileDist];
    ExpectRelative(s.ProjectileShare, m * pd * pd / 3 / c.MomentOfInertia, 1e-15L, "share");
    if (beamMass == 0) EXPECT_EQ(s.ProjectileShare, 1);
    else EXPECT_LT(s.ProjectileShare, 1);
  }
}

// Released where the beam starts to slow down, at a sample, not by the
// stopper's interpolation: the error is the method's alone, and falls with
// the fourth power of the step.
TEST(ThrowSummary, TheEnergyErrorFallsSixteenfoldWhenTheCalcRateDoubles) {
  for (const long double fixedY : {1.0L, 1.5L}) {
    SCOPED_TRACE(static_cast<double>(fixedY));
    long double errors[2];
    for (int i = 0; i < 2; ++i) {
      TFakeInputs in;
      in.Entries[TEntry::FinalAngle] = 170;
      in.Entries[TEntry::SpringFixedY] = fixedY;
      in.Spins[TSpin::ReturnSPS] = 100;
      in.Spins[TSpin::CalcSPRet] = 2 << i;
      const TCatapult c = Thrown(in);
      ASSERT_LT(c.FireSamples[c.FireCount].Angle, 170 / 180.0L * kPi) << "not the stopper";
      errors[i] = *SummariseThrow(c).EnergyError;
    }
    const long double ratio = errors[0] / errors[1];
    EXPECT_GT(ratio, 12) << static_cast<double>(errors[0]) << " " << static_cast<double>(errors[1]);
    EXPECT_LT(ratio, 20) << static_cast<double>(errors[0]) << " " << static_cast<double>(errors[1]);
  }
}

TEST(ThrowSummary, TheRangeChangeIsTheThrowAtDoubleRatesMinusThisOne) {
  TFakeInputs in;
  const TThrowSummary s = AnalyseThrow(in);
  TFakeInputs doubled;
  doubled.Spins[TSpin::ReturnSPS] *= 2;
  doubled.Spins[TSpin::ReturnSPS2] *= 2;
  const TThrowSummary fine = AnalyseThrow(doubled);
  ASSERT_TRUE(s.RangeChangeAtDoubleRate);
  EXPECT_EQ(*s.RangeChangeAtDoubleRate, *fine.Range - *s.Range);
  // Both columns at 20 samples a second are not converged to a millimetre.
  EXPECT_LT(std::fabs(*s.RangeChangeAtDoubleRate), 0.1L);
  EXPECT_GT(std::fabs(*s.RangeChangeAtDoubleRate), 0);
  // Beyond the spin's range of 1000 the engine still takes the rates.
  TFakeInputs fast;
  fast.Spins[TSpin::ReturnSPS] = 1000;
  EXPECT_TRUE(AnalyseThrow(fast).RangeChangeAtDoubleRate);
}

TEST(ThrowSummary, AFaultInTheThrowIsItsError) {
  TFakeInputs in;
  in.Entries[TEntry::BeamLength] = 0;
  EXPECT_EQ(engine_test::MathErrorOf([&] { AnalyseThrow(in); }), engine_test::kDivByZero);
}

TEST(ThrowSummary, TheValuesComeInTheKeysOrder) {
  TFakeInputs in;
  const TThrowSummary s = AnalyseThrow(in);
  const std::vector<TSummaryValue> values = SummaryValues(s);
  ASSERT_EQ(values.size(), kSummaryKeys.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].Name, kSummaryKeys[i].Name);
  EXPECT_EQ(*SummaryNumber(s, "range"), *s.Range);
  EXPECT_EQ(*SummaryNumber(s, "apex_height"), s.ApexHeight);
  EXPECT_THROW(SummaryNumber(s, "landed"), std::invalid_argument);
  EXPECT_EQ(UnitText(TUnitKind::Speed, 2), "ft/sec");
  EXPECT_EQ(UnitText(TUnitKind::Energy, 0), "Newtons*m");
}

}  // namespace
}  // namespace velmora
