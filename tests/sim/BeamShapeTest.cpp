// The beam's shapes and hardware in the moment of inertia: the uniform beam
// as the model always counted it, to the last bit; a taper against the
// integral of its mass along it; point masses as m r²; the measured arm as
// typed.
#include <gtest/gtest.h>

#include <cmath>

#include "BeamShape.h"
#include "CatapultTestInputs.h"

namespace velmora::engine_test {
namespace {

// The uniform beam's formula written out as it is specified.
long double SpecifiedInertia(long double pd, long double bl, long double beamMass,
                             long double projectileMass) {
  const long double q1 = pd / bl, q2 = (bl - pd) / bl;
  const long double c1 = q1 * (q1 * q1), c2 = q2 * (q2 * q2);
  return (c1 + c2) * ((beamMass * bl) / 3) + ((projectileMass * pd) * pd) / 3;
}

struct TBeamCase {
  const char* Name;
  long double Length, Mass, ProjectileDist, ProjectileMass;
};
const TBeamCase kBeams[] = {
    {"the start-up beam", 2.5L, 3, 2, 1},
    {"pivot at the middle", 2, 1.5L, 1, 0.25L},
    {"pivot near the projectile's end", 4, 7, 0.3L, 2},
    {"projectile beyond the beam's end", 2, 1, 3, 0.5L},
};

TFakeInputs Beam(const TBeamCase& b, TBeamShape shape) {
  TFakeInputs inputs;
  inputs.Entries[TEntry::BeamLength] = b.Length;
  inputs.Entries[TEntry::BeamMass] = b.Mass;
  inputs.Entries[TEntry::ProjectileDist] = b.ProjectileDist;
  inputs.Entries[TEntry::ProjectileMass] = b.ProjectileMass;
  inputs.Shape = shape;
  return inputs;
}

// Simpson's rule over the beam from its projectile's end, s = 0 ... BL, of
// lambda(s) x^k with x = s - PD, the mass per length linear from k lambda0
// to lambda0 with its total the beam's mass.
long double TaperIntegral(const TBeamCase& b, long double ratio, int power) {
  const int n = 20000;
  const long double h = b.Length / n;
  const long double far = 2 * b.Mass / (b.Length * (1 + ratio));
  long double sum = 0;
  for (int i = 0; i <= n; ++i) {
    const long double s = i * h, x = s - b.ProjectileDist;
    const long double lambda = far * (ratio + (1 - ratio) * s / b.Length);
    const int weight = i == 0 || i == n ? 1 : i % 2 ? 4 : 2;
    sum += weight * lambda * std::pow(x, power);
  }
  return sum * h / 3;
}

TEST(BeamShape, UniformIsTheSpecifiedFormulaToTheLastBit) {
  for (const TBeamCase& b : kBeams) {
    SCOPED_TRACE(b.Name);
    TFakeInputs inputs = Beam(b, TBeamShape::Uniform);
    const TCatapult c = BuiltCatapult(inputs);
    EXPECT_EQ(c.MomentOfInertia, SpecifiedInertia(b.ProjectileDist, b.Length, b.Mass,
                                                  b.ProjectileMass));
    EXPECT_EQ(c.ProjectileInertia, ((b.ProjectileMass * b.ProjectileDist) * b.ProjectileDist) / 3);
    EXPECT_EQ(c.Arm.Centre, b.Length / 2 - b.ProjectileDist);
    EXPECT_EQ(c.Arm.Mass, b.Mass);
  }
}

TEST(BeamShape, ATaperOfRatioOneIsTheUniformRod) {
  for (const TBeamCase& b : kBeams) {
    SCOPED_TRACE(b.Name);
    TFakeInputs inputs = Beam(b, TBeamShape::Tapered);
    inputs.Entries[TEntry::TaperRatio] = 1;
    const TCatapult c = BuiltCatapult(inputs);
    const long double q1 = b.ProjectileDist / b.Length, q2 = 1 - q1;
    const long double rod = b.Mass * b.Length * b.Length * (q1 * q1 * q1 + q2 * q2 * q2) / 3;
    EXPECT_NEAR(c.Arm.Inertia, rod, 1e-15L * rod);
    EXPECT_NEAR(c.Arm.Centre, b.Length / 2 - b.ProjectileDist, 1e-15L * b.Length);
    EXPECT_EQ(c.ProjectileInertia, b.ProjectileMass * (b.ProjectileDist * b.ProjectileDist));
    EXPECT_EQ(c.MomentOfInertia, c.Arm.Inertia + c.ProjectileInertia);
  }
  // A beam of unit length with no projectile is where the uniform shape's
  // formula (its beam term has BL where a rod has BL²) is the rod's too.
  TFakeInputs unit = Beam({"", 1, 3, 0.25L, 0}, TBeamShape::Tapered);
  unit.Entries[TEntry::TaperRatio] = 1;
  TFakeInputs uniform = Beam({"", 1, 3, 0.25L, 0}, TBeamShape::Uniform);
  const long double specified = BuiltCatapult(uniform).MomentOfInertia;
  EXPECT_NEAR(BuiltCatapult(unit).MomentOfInertia, specified, 1e-15L * specified);
}

TEST(BeamShape, ATaperIsTheIntegralOfItsMassAlongTheBeam) {
  for (const TBeamCase& b : kBeams) {
    for (long double ratio : {0.1L, 0.5L, 2.0L, 5.0L}) {
      SCOPED_TRACE(std::string(b.Name) + ", ratio " + std::to_string(static_cast<double>(ratio)));
      TFakeInputs inputs = Beam(b, TBeamShape::Tapered);
      inputs.Entries[TEntry::TaperRatio] = ratio;
      const TCatapult c = BuiltCatapult(inputs);
      const long double mass = TaperIntegral(b, ratio, 0);
      EXPECT_NEAR(mass, b.Mass, 1e-12L * b.Mass);
      const long double inertia = TaperIntegral(b, ratio, 2);
      EXPECT_NEAR(c.Arm.Inertia, inertia, 1e-12L * inertia);
      EXPECT_NEAR(c.Arm.Centre, TaperIntegral(b, ratio, 1) / b.Mass, 1e-12L * b.Length);
    }
  }
  // Lighter towards the projectile, the beam's centre moves away from it.
  TFakeInputs light = Beam(kBeams[0], TBeamShape::Tapered);
  light.Entries[TEntry::TaperRatio] = 0.5L;
  EXPECT_GT(BuiltCatapult(light).Arm.Centre, 2.5L / 2 - 2);
}

TEST(BeamShape, HardwareAddsItsPointMassesOnAnyShape) {
  const THardware hardware = {{{0.4L, -2}, {0.1L, 0.5L}, {0, 7}}};
  const long double sum = 0.4L * 4 + 0.1L * 0.25L;
  for (TBeamShape shape : {TBeamShape::Uniform, TBeamShape::Tapered, TBeamShape::Measured}) {
    SCOPED_TRACE(static_cast<int>(shape));
    TFakeInputs bare = Beam(kBeams[0], shape);
    bare.Entries[TEntry::TaperRatio] = 0.5L;
    bare.Entries[TEntry::MeasuredInertia] = 2;
    TFakeInputs fitted = bare;
    for (int slot = 0; slot < kHardwareCount; ++slot) {
      fitted.Entries[HardwareMassEntry(slot)] = hardware[slot].Mass;
      fitted.Entries[HardwareDistEntry(slot)] = hardware[slot].Dist;
    }
    const TCatapult without = BuiltCatapult(bare), with = BuiltCatapult(fitted);
    EXPECT_NEAR(with.MomentOfInertia - without.MomentOfInertia, sum, 1e-17L);
    EXPECT_NEAR(with.Arm.Inertia - without.Arm.Inertia, sum, 1e-17L);
    EXPECT_EQ(with.Arm.Mass, without.Arm.Mass + 0.5L);
    EXPECT_NEAR(with.Arm.Centre,
                (without.Arm.Mass * without.Arm.Centre + 0.4L * -2 + 0.1L * 0.5L) / with.Arm.Mass,
                1e-17L);
  }
}

TEST(BeamShape, AMeasuredBeamIsItsTypedInertiaWithTheProjectileAsAPointMass) {
  TFakeInputs inputs = Beam(kBeams[0], TBeamShape::Measured);
  inputs.Entries[TEntry::MeasuredInertia] = 5.5L;
  inputs.Entries[TEntry::MeasuredCentre] = -0.4L;
  const TCatapult c = BuiltCatapult(inputs);
  EXPECT_EQ(c.MomentOfInertia, 5.5L + 1 * 4);
  EXPECT_EQ(c.Arm.Centre, -0.4L);
  EXPECT_EQ(c.Arm.Mass, 3);
  // An arm of no mass has its centre at the pivot, not 0 / 0.
  TFakeInputs massless = Beam({"", 2, 0, 1, 1}, TBeamShape::Measured);
  EXPECT_EQ(BuiltCatapult(massless).Arm.Centre, 0);
}

TEST(BeamShape, TheThrowFollowsTheInertia) {
  TFakeInputs uniform;
  TFakeInputs measured;
  measured.Shape = TBeamShape::Measured;
  measured.Entries[TEntry::MeasuredInertia] = 2;
  TCatapult a = BuiltCatapult(uniform), b = BuiltCatapult(measured);
  TFakeListener listener;
  a.Fire(uniform, listener);
  b.Fire(measured, listener);
  // The same spring turns the heavier arm (6 against 4/3) the slower.
  EXPECT_GT(a.FireSamples[2].AngVel, 2 * b.FireSamples[2].AngVel);
}

}  // namespace
}  // namespace velmora::engine_test
