// The Advanced page's options in the engine: the bearing's friction in the
// firing, the quadratic drag and the wind in the flight, and, when they are
// off, the throw as it always was.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "CatapultTestInputs.h"

namespace velmora::engine_test {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

TRKState BeamAt(long double angle, long double angVel) {
  TRKState s;
  s.Pairs[0] = {angle, angVel};
  return s;
}

// The rotational drive with 100 N at 1 m left of the pivot, a 1 kg
// projectile at 2 m, no beam mass: I = 4/3, and the projectile's rod has the
// first moment 1 kg m. A bearing of mu = 0.1 on a 0.2 m pivot: c = 0.01 m.
TFakeInputs RotationalWithBearing() {
  TFakeInputs in;
  in.Spring = false;
  in.Entries[TEntry::BearingFriction] = 0.1L;
  in.Entries[TEntry::PivotDiameter] = 0.2L;
  return in;
}

TEST(PivotFriction, AccelerationOfHandWorkedBeams) {
  // At rest the pivot carries what the force does not spend on the masses:
  // across the beam 100 - S alpha, along it nothing (the force stands
  // across the beam). (4/3) alpha = 100 - 0.01 (100 - alpha), so
  // alpha (4/3 - 1/100) = 99: alpha = 29700 / 397.
  TFakeInputs light = RotationalWithBearing();
  TCatapult c = BuiltCatapult(light);
  EXPECT_NEAR(c.FireAccel(BeamAt(0, 0)), 29700.0L / 397, 1e-15L);

  // A 3 kg beam of 2.5 m: I = 0.52 x 2.5 + 4/3, S = 3 (0.8² - 0.2²) / 2 + 1 = 1.9,
  // alpha (I - 0.01 S) = 99.
  TFakeInputs heavy = RotationalWithBearing();
  heavy.Entries[TEntry::BeamMass] = 3;
  c = BuiltCatapult(heavy);
  EXPECT_NEAR(c.MassMoment, 1.9L, 1e-17L);
  EXPECT_NEAR(c.FireAccel(BeamAt(0, 0)), 99 / (0.52L * 2.5L + 4.0L / 3 - 0.019L), 1e-14L);

  // Turning, the masses pull the pivot along the beam too, S omega², and
  // the friction works against the turning either way:
  // (4/3) alpha = 100 -+ 0.01 sqrt((S omega²)² + (S alpha - 100)²).
  c = BuiltCatapult(light);
  for (const long double omega : {10.0L, -10.0L, 0.5L}) {
    SCOPED_TRACE(static_cast<double>(omega));
    const long double alpha = c.FireAccel(BeamAt(0.3L, omega));
    const long double load = std::hypot(omega * omega, alpha - 100);
    const long double sense = omega > 0 ? 1 : -1;
    EXPECT_NEAR(4.0L / 3 * alpha, 100 - sense * 0.01L * load, 1e-14L);
    EXPECT_NEAR(c.FrictionTorque(BeamAt(0.3L, omega)), sense * 0.01L * load, 1e-14L);
  }
}

TEST(PivotFriction, ABeamThatFrictionHoldsStaysAtRest) {
  // The force's arm, 5 mm, is shorter than the friction's, 10 mm: the
  // bearing holds the beam, which neither moves nor creeps backwards.
  TFakeInputs held = RotationalWithBearing();
  held.Entries[TEntry::ForceDist] = -0.005L;
  TCatapult c = BuiltCatapult(held);
  EXPECT_EQ(c.FireAccel(BeamAt(0, 0)), 0);
  TFakeListener listener;
  c.Fire(held, listener);
  ASSERT_EQ(c.FireCount, 21);  // to the stop time, every 0.05 s
  for (int i = 1; i <= c.FireCount; ++i) {
    EXPECT_EQ(c.FireSamples[i].Angle, 0) << i;
    EXPECT_EQ(c.FireSamples[i].AngVel, 0) << i;
  }
  // Twice the arm of the friction turns it.
  TFakeInputs turning = RotationalWithBearing();
  turning.Entries[TEntry::ForceDist] = -0.02L;
  c = BuiltCatapult(turning);
  EXPECT_GT(c.FireAccel(BeamAt(0, 0)), 0);
}

// The 80 bits of each value of a sample record (its padding aside).
template <class Sample>
bool SameBits(const Sample& a, const Sample& b) {
  constexpr size_t count = sizeof(Sample) / sizeof(long double);
  const auto* x = reinterpret_cast<const long double*>(&a);
  const auto* y = reinterpret_cast<const long double*>(&b);
  for (size_t i = 0; i < count; ++i)
    if (std::memcmp(&x[i], &y[i], 10) != 0) return false;
  return true;
}

// Every field of both runs' samples, and the launch, bit for bit.
void ExpectSameThrow(const TCatapult& a, const TCatapult& b) {
  ASSERT_EQ(a.FireCount, b.FireCount);
  ASSERT_EQ(a.FlightCount, b.FlightCount);
  for (int i = 0; i <= a.FireCount; ++i) EXPECT_TRUE(SameBits(a.FireSamples[i], b.FireSamples[i])) << i;
  for (int i = 1; i <= a.FlightCount; ++i)
    EXPECT_TRUE(SameBits(a.FlightSamples[i], b.FlightSamples[i])) << i;
  EXPECT_EQ(a.LaunchSpeed, b.LaunchSpeed);
  EXPECT_EQ(a.LaunchAngle, b.LaunchAngle);
}

TEST(AirAndFriction, OffTheyLeaveTheThrowAsItWas) {
  for (const bool spring : {true, false}) {
    SCOPED_TRACE(spring);
    TFakeInputs designed;
    designed.Spring = spring;
    TCatapult specified;
    TFakeListener listener;
    specified.Fire(designed, listener);

    struct Case {
      const char* name;
      long double friction, diameter;
    };
    for (const Case& k : {Case{"no friction coefficient", 0, 5}, Case{"no pivot", 0.3L, 0},
                          Case{"a negative zero", -0.0L, 0.1L}}) {
      SCOPED_TRACE(k.name);
      TFakeInputs in = designed;
      in.Entries[TEntry::BearingFriction] = k.friction;
      in.Entries[TEntry::PivotDiameter] = k.diameter;
      // The quadratic drag's values count for nothing under the drag as
      // specified.
      in.Entries[TEntry::DragCd] = 2;
      in.Entries[TEntry::WindSpeed] = -7;
      TCatapult c;
      c.Fire(in, listener);
      ExpectSameThrow(c, specified);
    }
  }
}

TEST(PivotFriction, LowersTheReleaseSpeed) {
  for (const bool spring : {true, false}) {
    SCOPED_TRACE(spring);
    TFakeInputs in;
    in.Spring = spring;
    in.Spins[TSpin::ReturnSPS] = 200;
    TCatapult free, braked;
    TFakeListener listener;
    free.Fire(in, listener);
    in.Entries[TEntry::BearingFriction] = 0.3L;
    in.Entries[TEntry::PivotDiameter] = 0.1L;
    braked.Fire(in, listener);
    EXPECT_GT(braked.LaunchSpeed, 0);
    EXPECT_LT(braked.LaunchSpeed, free.LaunchSpeed);
  }
}

// c k = mu d / 2 x S / I, with S / I = 0.75 here. At 1 or more, the turning
// beam's friction has two consistent sizes or none: the throw is refused,
// naming the bearing and why. The force's arm, 2 m, is longer than the
// friction's, so the beam would turn.
TEST(PivotFriction, ABearingWhoseMotionCannotBeDecidedIsRefusedInWords) {
  struct TCase {
    long double Friction, Diameter;
    const char* Said;  // empty: the throw goes
  };
  const TCase cases[] = {
      {1.5L, 2, "(mu d S / 2 I = 1.125, not below 1)"},
      {1, 8.0L / 3, "(mu d S / 2 I = 1, not below 1)"},
      {1, 2.6L, ""},  // 0.975
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.Diameter));
    TFakeInputs in = RotationalWithBearing();
    in.Entries[TEntry::BearingFriction] = c.Friction;
    in.Entries[TEntry::PivotDiameter] = c.Diameter;
    in.Entries[TEntry::ForceDist] = -2;
    TCatapult catapult;
    TFakeListener listener;
    const std::string error = MathErrorOf([&] { catapult.Fire(in, listener); });
    if (*c.Said == 0) {
      EXPECT_EQ(error, "");
      continue;
    }
    EXPECT_EQ(error, std::string("The bearing's friction ") + c.Said +
                         " is too large for this beam: the model cannot decide its motion");
  }
}

// An option no catapult can have is refused by the throw, named with the
// reason, not thrown as its size or as an air that pushes the ball on; the
// quadratic drag's values count only under that law.
TEST(ImpossibleOptions, AreRefusedByTheThrowWithTheirReason) {
  struct TCase {
    TEntry Entry;
    long double Value;
    bool Quadratic;
    const char* Said;  // empty: thrown
  };
  const TCase cases[] = {
      {TEntry::DragCd, -0.5L, true, "Drag Cd -0.5 is impossible: a drag coefficient cannot be negative"},
      {TEntry::AirDensity, -1.2L, true, "Air Density -1.2 is impossible: a density cannot be negative"},
      {TEntry::ProjectileDiameter, -0.1L, true,
       "Projectile Diameter -0.1 is impossible: a diameter cannot be negative"},
      {TEntry::PivotDiameter, -0.1L, false,
       "Pivot Diameter -0.1 is impossible: a diameter cannot be negative"},
      {TEntry::BearingFriction, -0.05L, false,
       "Bearing Friction -0.05 is impossible: a friction coefficient cannot be negative"},
      {TEntry::DragCd, -0.5L, false, ""},  // not read under the drag as specified
      {TEntry::DragCd, 0, true, ""},
      {TEntry::WindSpeed, -30, true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Said);
    TFakeInputs in;
    in.Drag = c.Quadratic ? TDragLaw::Quadratic : TDragLaw::AsSpecified;
    in.Entries[c.Entry] = c.Value;
    TCatapult catapult;
    TFakeListener listener;
    std::string said;
    try {
      catapult.Fire(in, listener);
    } catch (const std::invalid_argument& e) {
      said = e.what();
    }
    EXPECT_EQ(said, c.Said);
  }
}

TRKState Flying(long double vx, long double vy) {
  TRKState s;
  s.Pairs[0] = {1, vx};
  s.Pairs[1] = {2, vy};
  return s;
}

TCatapult QuadraticFlight(long double dragPerMass, long double wind) {
  TCatapult c;
  c.DragLaw = TDragLaw::Quadratic;
  c.DragPerMass = dragPerMass;
  c.WindSpeed = wind;
  c.Gravity = 9.806L;
  c.DragCoef = 0.05L;  // the linear coefficient counts for nothing here
  return c;
}

TEST(QuadraticDrag, AgainstTheMotionThroughTheAir) {
  struct Case {
    const char* name;
    long double vx, vy, wind, ax, ay;
  };
  const long double k = 0.01L;
  const Case cases[] = {
      // Through still air at (3, 4): |v| = 5.
      {"still air", 3, 4, 0, -k * 5 * 3, -9.806L - k * 5 * 4},
      {"falling", 3, -4, 0, -k * 5 * 3, -9.806L + k * 5 * 4},
      // A head wind of 1 adds to the speed through the air: (4, 4).
      {"head wind", 3, 4, -1, -k * std::sqrt(32.0L) * 4, -9.806L - k * std::sqrt(32.0L) * 4},
      // A ball at rest in a wind of 6 is blown along.
      {"blown along", 0, 0, 6, k * 36, -9.806L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCatapult flight = QuadraticFlight(k, c.wind);
    EXPECT_NEAR(flight.FlightAccelX(Flying(c.vx, c.vy)), c.ax, 1e-17L);
    EXPECT_NEAR(flight.FlightAccelY(Flying(c.vx, c.vy)), c.ay, 1e-16L);
  }
}

TEST(QuadraticDrag, BuiltFromTheBallAndTheAir) {
  TFakeInputs in;
  in.Drag = TDragLaw::Quadratic;
  in.Entries[TEntry::ProjectileMass] = 2;
  const TCatapult c = BuiltCatapult(in);
  // rho Cd A / (2 m) for a 10 cm ball in air: 1.225 x 0.47 x pi 0.05² / 4.
  EXPECT_NEAR(c.DragPerMass, 1.225L * 0.47L * (kPi * 0.0025L) / 4, 1e-18L);
}

// A ball thrown straight up against the drag k v², the flight's own
// integrator at a fine step: its highest point is
// (m / 2k) ln(1 + k v0² / (m g)).
TEST(QuadraticDrag, VerticalThrowRisesAsTheClosedFormSays) {
  const long double g = 9.806L, v0 = 30, perMass = 0.004L;  // k / m
  TCatapult c = QuadraticFlight(perMass, 0);
  c.PivotHeight = 1e9L;  // no ground in the way
  SizeTo100(c.FlightSamples);
  c.Derivs[0] = BindDeriv<&TCatapult::FlightAccelX>(&c);
  c.Derivs[1] = BindDeriv<&TCatapult::FlightAccelY>(&c);
  TRKState start;
  start.Pairs[1] = {0, v0};
  struct TRise {
    TRKState Last;
    bool Take(const TRKState& s) {
      if (s.Pairs[1].Rate <= 0) return false;
      Last = s;
      return true;
    }
  } rise;
  const long double h = 1e-4L;
  uint8_t result = 0;
  RungeKutta4(start, result, 2, 0, 10, h, h, c.Derivs, BindSample<&TRise::Take>(&rise));
  ASSERT_EQ(result, kRKDone);
  // From the last rising state, the little that is left to climb.
  const long double vy = rise.Last.Pairs[1].Rate;
  const long double apex = rise.Last.Pairs[1].Value + vy * vy / (2 * (g + perMass * vy * vy));
  EXPECT_NEAR(apex, std::log1p(perMass * v0 * v0 / g) / (2 * perMass), 1e-9L);
  EXPECT_EQ(rise.Last.Pairs[0].Value, 0);  // straight up, in still air
}

}  // namespace
}  // namespace velmora::engine_test

namespace velmora::engine_test {
namespace {

// The throw itself flies through the air: a ball's drag shortens it, a head
// wind more, a tail wind less, and every flight sample follows the
// catapult's own accelerations.
TEST(QuadraticDrag, TheThrowFliesThroughTheAir) {
  auto landingX = [](TDragLaw law, long double wind) {
    TFakeInputs in;
    in.Entries[TEntry::DragCoef] = 0;
    in.Drag = law;
    in.Entries[TEntry::ProjectileDiameter] = 0.3L;  // a light, wide ball
    in.Entries[TEntry::WindSpeed] = wind;
    TCatapult c;
    TFakeListener listener;
    c.Fire(in, listener);
    EXPECT_LT(c.FlightSamples[c.FlightCount].Y, -c.PivotHeight);
    return c.FlightSamples[c.FlightCount].X;
  };
  const long double vacuum = landingX(TDragLaw::AsSpecified, 0);
  const long double still = landingX(TDragLaw::Quadratic, 0);
  EXPECT_LT(still, vacuum);
  EXPECT_LT(landingX(TDragLaw::Quadratic, -5), still);
  EXPECT_GT(landingX(TDragLaw::Quadratic, 5), still);
}

}  // namespace
}  // namespace velmora::engine_test
