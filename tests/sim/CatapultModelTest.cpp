#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "CatapultTestInputs.h"

namespace velmora::engine_test {
namespace {

// Many angles below are compared with EXPECT_EQ, so this has to be pi at full long double
// precision; a double constant would differ in the last digits.
constexpr long double kPi = std::numbers::pi_v<long double>;

TEST(BuildModel, DefaultEntries) {
  TFakeInputs inputs;
  const TCatapult c = BuiltCatapult(inputs);

  EXPECT_EQ(c.InitialAngle, 0);
  EXPECT_EQ(c.FinalAngle, 50.0L / 180 * kPi);
  EXPECT_NEAR(c.FinalAngle, 0.872664625997164788L, 1e-18L);
  EXPECT_EQ(c.StartTime, 0);
  EXPECT_EQ(c.StopTime, 1);
  EXPECT_EQ(c.ReturnInterval, 0.05L);
  EXPECT_EQ(c.CalcInterval, 0.05L / 10);
  EXPECT_EQ(c.FireReturnRate, 20);
  EXPECT_EQ(c.Drive, TDriveKind::Spring);
  // The spring runs from (-1, 0) to (1, 1): ArcCos(2 / sqrt 5) = atan(1/2).
  EXPECT_NEAR(c.ForceAngle, 0.463647609000806116214L, 1e-18L);
  EXPECT_EQ(c.MomentOfInertia, 4.0L / 3);
  EXPECT_EQ(c.FireSamples[0].Angle, 0);

  EXPECT_EQ(c.PivotPt.X, 0);
  EXPECT_EQ(c.PivotPt.Y, 0);
  EXPECT_EQ(c.FrameLeftPt.X, -0.5L);
  EXPECT_EQ(c.FrameLeftPt.Y, -1);
  EXPECT_EQ(c.FrameTopPt.X, 0);
  EXPECT_EQ(c.FrameTopPt.Y, 0.1L);
  EXPECT_EQ(c.FrameRightPt.X, 0.5L);
  EXPECT_EQ(c.FrameRightPt.Y, -1);
  EXPECT_EQ(c.SpringFixedPt.X, 1);
  EXPECT_EQ(c.SpringFixedPt.Y, 1);
}

TEST(BuildModel, EachEntryLandsInItsField) {
  TFakeInputs inputs;
  inputs.Entries = {
      {TEntry::InitialAngle, 11},  {TEntry::Force, 12},   {TEntry::Gravity, 13},  {TEntry::ProjectileMass, 14},
      {TEntry::FinalAngle, 16},  {TEntry::ForceDist, -17},  {TEntry::ProjectileDist, -18}, {TEntry::BeamLength, 19},
      {TEntry::SpringFixedX, 20}, {TEntry::SpringFixedY, -21}, {TEntry::BeamMass, 22}, {TEntry::SpringK, 23},
      {TEntry::DragCoef, 24}, {TEntry::PivotHeight, 26}, {TEntry::PivotDiameter, -0.5L},
      {TEntry::BearingFriction, 0.25L}, {TEntry::DragCd, 27}, {TEntry::ProjectileDiameter, 28},
      {TEntry::AirDensity, 29}, {TEntry::WindSpeed, -30}, {TEntry::TaperRatio, 0.5L},
      {TEntry::MeasuredInertia, 31}, {TEntry::MeasuredCentre, -3}, {TEntry::HardwareMass1, 2},
      {TEntry::HardwareDist1, -18}, {TEntry::HardwareMass2, 0.5L}, {TEntry::HardwareDist2, 1},
      {TEntry::HardwareMass3, 0}, {TEntry::HardwareDist3, 4},
  };
  inputs.Drag = TDragLaw::Quadratic;
  inputs.Shape = TBeamShape::Measured;
  inputs.Spins[TSpin::Maxsecs] = 7;
  inputs.Spins[TSpin::ReturnSPS] = 40;
  inputs.Spins[TSpin::CalcSPRet] = 3;
  TCatapult c;
  SizeTo100(c.FireSamples);
  // Fields the build leaves alone.
  c.FireCount = 5;
  c.SpringAngle = 0.25L;
  c.LaunchAngle = 0.5L;
  c.LaunchSpeed = 3;
  c.FireSamples[0].Time = 9;
  c.BuildModel(inputs);

  // Divide by 180 first, then multiply: the other order differs for 11.
  EXPECT_EQ(c.InitialAngle, 11.0L / 180 * kPi);
  EXPECT_EQ(c.FinalAngle, 16.0L / 180 * kPi);
  EXPECT_EQ(c.FireSamples[0].Angle, c.InitialAngle);
  EXPECT_EQ(c.StopTime, 7);
  EXPECT_EQ(c.ReturnInterval, 1.0L / 40);
  EXPECT_EQ(c.CalcInterval, 1.0L / 40 / 3);
  EXPECT_EQ(c.FireReturnRate, 40);
  EXPECT_EQ(c.Force, 12);
  EXPECT_EQ(c.Gravity, 13);
  EXPECT_EQ(c.ProjectileMass, 14);
  EXPECT_EQ(c.ForceDist, -17);
  EXPECT_EQ(c.ProjectileDist, 18);
  EXPECT_EQ(c.BeamLength, 19);
  EXPECT_EQ(c.SpringFixedX, 20);
  EXPECT_EQ(c.SpringFixedY, -21);
  EXPECT_EQ(c.BeamMass, 22);
  EXPECT_EQ(c.SpringK, 23);
  EXPECT_EQ(c.DragCoef, 24);
  EXPECT_EQ(c.PivotHeight, 26);
  EXPECT_EQ(c.FrameLeftPt.X, -13);
  EXPECT_EQ(c.FrameRightPt.Y, -26);
  EXPECT_EQ(c.SpringFixedPt.Y, -21);
  EXPECT_EQ(c.PivotDiameter, -0.5L);
  EXPECT_EQ(c.BearingFriction, 0.25L);
  EXPECT_EQ(c.FrictionArm, 0.0625L);  // mu d / 2, by their sizes
  // The rods' first moments: 22 (q1² - q2²) / 2 + 14 x 18 / 2, q1 = 18/19, q2 = 1/19.
  EXPECT_NEAR(c.MassMoment, (22 * (324.0L - 1) / 361 + 14 * 18) / 2, 1e-15L);
  EXPECT_EQ(c.DragLaw, TDragLaw::Quadratic);
  EXPECT_EQ(c.DragCd, 27);
  EXPECT_EQ(c.ProjectileDiameter, 28);
  EXPECT_EQ(c.AirDensity, 29);
  EXPECT_EQ(c.WindSpeed, -30);
  EXPECT_NEAR(c.DragPerMass, 29 * 27 * (kPi * 28 * 28 / 4) / 2 / 14, 1e-13L);
  EXPECT_EQ(c.BeamShape, TBeamShape::Measured);
  EXPECT_EQ(c.MeasuredInertia, 31);
  EXPECT_EQ(c.MeasuredCentre, -3);
  EXPECT_EQ(c.Hardware[0].Mass, 2);
  EXPECT_EQ(c.Hardware[0].Dist, -18);
  EXPECT_EQ(c.Hardware[1].Mass, 0.5L);
  EXPECT_EQ(c.Hardware[2].Dist, 4);
  // The measured arm with its hardware, and the projectile as a point mass.
  EXPECT_EQ(c.Arm.Inertia, 31 + 2 * 324 + 0.5L);
  EXPECT_EQ(c.ProjectileInertia, 14 * 324);
  EXPECT_EQ(c.MomentOfInertia, c.Arm.Inertia + c.ProjectileInertia);
  EXPECT_EQ(c.Arm.Mass, 24.5L);
  EXPECT_NEAR(c.Arm.Centre, (22 * -3 + 2 * -18 + 0.5L * 1) / 24.5L, 1e-17L);

  EXPECT_EQ(c.FireCount, 5);
  EXPECT_EQ(c.SpringAngle, 0.25L);
  EXPECT_EQ(c.LaunchAngle, 0.5L);
  EXPECT_EQ(c.LaunchSpeed, 3);
  EXPECT_EQ(c.FireSamples[0].Time, 9);
}

TEST(BuildModel, MomentOfInertiaCases) {
  struct Case {
    const char* name;
    long double beamMass, projectileDist, expected;
  };
  // The beam's arms enter as fractions of its length of 2.5. A projectile at 2 gives 2 / 2.5 = 0.8
  // and 1 - 0.8 = 0.2, whose cubes are 0.512 and 0.008. At 5 the fractions are 2 and -1, so the
  // cubes 8 and -1 partly cancel. The last term is the projectile's own, distance squared over 3.
  const Case cases[] = {
      {"beam mass 3", 3, 2, (0.512L + 0.008L) * 2.5L + 4.0L / 3},
      {"projectile distance entered negative", 0, -2, 4.0L / 3},
      // Beyond the beam's end the second arm's cube turns negative.
      {"projectile beyond the beam", 3, 5, (8 - 1) * 2.5L + 25.0L / 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TFakeInputs inputs;
    inputs.Entries[TEntry::BeamMass] = k.beamMass;
    inputs.Entries[TEntry::ProjectileDist] = k.projectileDist;
    const TCatapult c = BuiltCatapult(inputs);
    EXPECT_EQ(c.ProjectileDist, std::fabs(k.projectileDist));
    EXPECT_NEAR(c.MomentOfInertia, k.expected, 1e-17L);
  }
}

TEST(BuildModel, RightAngleIsTheNearestHalfPi) {
  TFakeInputs inputs;
  inputs.Entries[TEntry::InitialAngle] = 90;
  // 90 / 180 is exactly 0.5, so the product with pi is exact as well. Multiplying by a rounded pi
  // / 180 might miss this value by a last digit.
  EXPECT_EQ(BuiltCatapult(inputs).InitialAngle, kPi / 2);
}

TEST(BuildModel, RotationalForceAngleFollowsTheForceSide) {
  struct Case {
    long double forceDist, forceAngle;
  };
  const Case cases[] = {{-1, kPi / 2}, {1, -kPi / 2}, {0, kPi / 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<double>(k.forceDist));
    TFakeInputs inputs;
    inputs.Spring = false;
    inputs.Entries[TEntry::ForceDist] = k.forceDist;
    const TCatapult c = BuiltCatapult(inputs);
    EXPECT_EQ(c.ForceAngle, k.forceAngle);
    EXPECT_EQ(c.Drive, TDriveKind::Rotational);
  }
}

TEST(BuildModel, SpringForceAngleIsThePrincipalArcCosine) {
  // The force point starts at (-1, 0).
  struct Case {
    long double fixedX, fixedY, forceAngle;
  };
  // The angle is ArcCos(dx / length), so it lies between 0 and pi and does not tell above from
  // below. For the fixed end (-3, 2), dx is -2 and the length is sqrt 8, giving -0.707 and so 3 pi
  // / 4; for (-3, -2) the height enters squared and the result is the same.
  const Case cases[] = {
      {1, 0, 0},                       // along the beam, to the right
      {1, 1, 0.463647609000806116L},   // atan(1/2)
      {1, -1, 0.463647609000806116L},  // its mirror image below
      {-3, 2, 3 * kPi / 4},
      {-3, -2, 3 * kPi / 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<double>(k.fixedX) << ", "
                                    << static_cast<double>(k.fixedY));
    TFakeInputs inputs;
    inputs.Entries[TEntry::SpringFixedX] = k.fixedX;
    inputs.Entries[TEntry::SpringFixedY] = k.fixedY;
    EXPECT_NEAR(BuiltCatapult(inputs).ForceAngle, k.forceAngle, 1e-18L);
  }
  // The designed fixed end lies at height 1, so only the lower one is changed. The height's sign
  // vanishes when squared, so the two results must agree to the last bit.
  TFakeInputs above, below;
  below.Entries[TEntry::SpringFixedY] = -1;
  EXPECT_EQ(BuiltCatapult(above).ForceAngle, BuiltCatapult(below).ForceAngle);
  TFakeInputs along;
  along.Entries[TEntry::SpringFixedY] = 0;
  EXPECT_EQ(BuiltCatapult(along).ForceAngle, 0);
}

TEST(BuildModel, SpringForceAngleAddsTheInitialAngle) {
  // The other spring cases start at 0 degrees, where a forgotten initial angle would go unnoticed.
  TFakeInputs inputs;
  inputs.Entries[TEntry::InitialAngle] = 30;
  inputs.Entries[TEntry::SpringFixedX] = 0;
  inputs.Entries[TEntry::SpringFixedY] = 0;
  // The force point sits at (-cos 30°, sin 30°); the line to the pivot makes
  // 30 degrees with the X axis, and the beam is turned by 30 degrees more.
  EXPECT_NEAR(BuiltCatapult(inputs).ForceAngle, kPi / 6 + kPi / 6, 1e-18L);
}

TEST(BuildModel, ReadsEachEntryOnceInStepOrder) {
  TFakeInputs inputs;
  BuiltCatapult(inputs);
  const std::vector<TRead> expected = {
      EntryRead(TEntry::InitialAngle),  EntryRead(TEntry::FinalAngle),  SpinRead(TSpin::Maxsecs),
      SpinRead(TSpin::ReturnSPS), SpinRead(TSpin::CalcSPRet), EntryRead(TEntry::Gravity),
      EntryRead(TEntry::ProjectileMass),  EntryRead(TEntry::ProjectileDist),  EntryRead(TEntry::BeamLength),
      EntryRead(TEntry::Force),  EntryRead(TEntry::BeamMass), EntryRead(TEntry::ForceDist),
      EntryRead(TEntry::DragCoef), EntryRead(TEntry::PivotHeight), EntryRead(TEntry::SpringFixedX),
      EntryRead(TEntry::SpringFixedY), DriveRead(),               EntryRead(TEntry::SpringK),
      // The Advanced page's options, after every designed entry.
      EntryRead(TEntry::PivotDiameter), EntryRead(TEntry::BearingFriction), DragLawRead(),
  };
  const std::vector<TRead> hardware = {
      EntryRead(TEntry::HardwareMass1), EntryRead(TEntry::HardwareDist1),
      EntryRead(TEntry::HardwareMass2), EntryRead(TEntry::HardwareDist2),
      EntryRead(TEntry::HardwareMass3), EntryRead(TEntry::HardwareDist3)};
  // Then the beam's shape, the values of that shape alone, and the hardware.
  const auto then = [&](std::vector<TRead> reads, std::vector<TRead> more) {
    reads.insert(reads.end(), more.begin(), more.end());
    reads.insert(reads.end(), hardware.begin(), hardware.end());
    return reads;
  };
  EXPECT_EQ(inputs.Reads, then(expected, {BeamShapeRead()}));

  TFakeInputs quadratic;
  quadratic.Drag = TDragLaw::Quadratic;
  BuiltCatapult(quadratic);
  std::vector<TRead> withDrag = expected;
  for (TEntry e : {TEntry::DragCd, TEntry::ProjectileDiameter, TEntry::AirDensity, TEntry::WindSpeed})
    withDrag.push_back(EntryRead(e));
  EXPECT_EQ(quadratic.Reads, then(withDrag, {BeamShapeRead()}));

  TFakeInputs tapered;
  tapered.Shape = TBeamShape::Tapered;
  BuiltCatapult(tapered);
  EXPECT_EQ(tapered.Reads, then(expected, {BeamShapeRead(), EntryRead(TEntry::TaperRatio)}));
  TFakeInputs measured;
  measured.Shape = TBeamShape::Measured;
  BuiltCatapult(measured);
  EXPECT_EQ(measured.Reads, then(expected, {BeamShapeRead(), EntryRead(TEntry::MeasuredInertia),
                                            EntryRead(TEntry::MeasuredCentre)}));
}

TEST(BuildModel, FlagsLeftByReadingAnEntryAreNoFault) {
  TFakeInputs inputs;
  // Each read now leaves the division-by-zero flag raised. The build must not take that flag for a
  // fault of its own arithmetic, so it may neither throw nor end early.
  inputs.DirtyFlagsOnRead = true;
  TCatapult c;
  SizeTo100(c.FireSamples);
  EXPECT_EQ(MathErrorOf([&] { c.BuildModel(inputs); }), "");
  EXPECT_EQ(c.MomentOfInertia, 4.0L / 3);
}

// Every field the build writes, by the step that writes it.
std::vector<long double> StepFields(const TCatapult& c, int step) {
  switch (step) {
    case 1: return {c.InitialAngle};
    case 2: return {c.FinalAngle};
    case 3: return {c.StartTime};
    case 4: return {c.StopTime};
    case 5: return {c.ReturnInterval, static_cast<long double>(c.FireReturnRate)};
    case 6: return {c.CalcInterval};
    case 7: return {c.FireSamples[0].Angle};
    case 8: return {c.Gravity};
    case 9: return {c.ProjectileMass};
    case 10: return {c.ProjectileDist};
    case 11: return {c.BeamLength};
    case 12: return {c.Force};
    case 13: return {c.BeamMass};
    case 14: return {c.ForceDist};
    case 15: return {c.DragCoef};
    case 16: return {c.PivotHeight};
    case 17: return {c.SpringFixedX, c.SpringFixedY};
    case 18: return {c.ForceAngle, static_cast<long double>(c.Drive)};
    case 19: return {c.SpringK};
    case 20: return {c.MomentOfInertia};
    case 21:
      return {c.PivotPt.X,      c.PivotPt.Y,      c.FrameLeftPt.X,   c.FrameLeftPt.Y,
              c.FrameTopPt.X,   c.FrameTopPt.Y,   c.FrameRightPt.X,  c.FrameRightPt.Y,
              c.SpringFixedPt.X, c.SpringFixedPt.Y};
    case 22: return {c.PivotDiameter, c.BearingFriction, c.FrictionArm, c.MassMoment};
    case 23: return {static_cast<long double>(c.DragLaw)};
    case 24: return {c.DragPerMass};
    case 25: {
      std::vector<long double> beam = {static_cast<long double>(c.BeamShape), c.TaperRatio,
                                       c.MeasuredInertia, c.MeasuredCentre, c.ProjectileInertia,
                                       c.Arm.Inertia, c.Arm.Mass, c.Arm.Centre};
      for (const TPointMass& p : c.Hardware) beam.insert(beam.end(), {p.Mass, p.Dist});
      return beam;
    }
  }
  return {};
}
constexpr int kSteps = 25;

// A catapult whose every model field holds a value no build produces here.
TCatapult MarkedCatapult(bool springDrive) {
  constexpr long double m = -7;
  TCatapult c;
  SizeTo100(c.FireSamples);
  c.FireSamples[0].Angle = m;
  c.InitialAngle = c.FinalAngle = c.StartTime = c.StopTime = m;
  c.ReturnInterval = c.CalcInterval = m;
  c.FireReturnRate = -7;
  c.Gravity = c.ProjectileMass = c.ProjectileDist = c.BeamLength = c.Force = m;
  c.BeamMass = c.ForceDist = c.DragCoef = c.PivotHeight = m;
  c.SpringFixedX = c.SpringFixedY = c.ForceAngle = c.SpringK = c.MomentOfInertia = m;
  c.Drive = PageDrive(!springDrive);
  c.PivotPt = c.FrameLeftPt = c.FrameTopPt = c.FrameRightPt = c.SpringFixedPt = {m, m};
  c.PivotDiameter = c.BearingFriction = c.FrictionArm = c.MassMoment = m;
  c.DragLaw = static_cast<TDragLaw>(-7);
  c.DragPerMass = m;
  c.BeamShape = static_cast<TBeamShape>(-7);
  c.TaperRatio = c.MeasuredInertia = c.MeasuredCentre = c.ProjectileInertia = m;
  c.Arm = {m, m, m};
  for (TPointMass& p : c.Hardware) p = {m, m};
  return c;
}

TEST(BuildModel, FaultEndsTheBuildAtItsStep) {
  struct Case {
    const char* name;
    std::function<void(TFakeInputs&)> change;
    int failingStep;  // kSteps + 1: no fault
    std::string error;
    size_t reads;  // the reads stop with the failing step
  };
  const Case cases[] = {
      {"return rate typed as 0", [](TFakeInputs& i) { i.Spins[TSpin::ReturnSPS] = 0; }, 5,
       kDivByZero, 4},
      {"calc steps typed as 0", [](TFakeInputs& i) { i.Spins[TSpin::CalcSPRet] = 0; }, 6,
       kDivByZero, 5},
      {"fixed end on the initial force point",
       [](TFakeInputs& i) {
         i.Entries[TEntry::SpringFixedX] = -1;
         i.Entries[TEntry::SpringFixedY] = 0;
       },
       18, kInvalid, 17},
      {"spring too long to square", [](TFakeInputs& i) { i.Entries[TEntry::SpringFixedX] = 1e4000L; },
       18, kOverflow, 17},
      {"fixed end on the force point, rotational drive",
       [](TFakeInputs& i) {
         i.Spring = false;
         i.Entries[TEntry::SpringFixedX] = -1;
         i.Entries[TEntry::SpringFixedY] = 0;
       },
       kSteps + 1, "", 28},
      {"beam length 0", [](TFakeInputs& i) { i.Entries[TEntry::BeamLength] = 0; }, 20, kDivByZero,
       18},
      {"arm ratio too large to cube",
       [](TFakeInputs& i) {
         i.Entries[TEntry::ProjectileDist] = 1e3000L;
         i.Entries[TEntry::BeamLength] = 1e-3000L;
       },
       20, kOverflow, 18},
      {"a massless projectile meeting the quadratic drag",
       [](TFakeInputs& i) {
         i.Drag = TDragLaw::Quadratic;
         i.Entries[TEntry::ProjectileMass] = 0;
       },
       24, kDivByZero, 25},
      {"a bearing too wide to take its own measure",
       [](TFakeInputs& i) {
         i.Entries[TEntry::BearingFriction] = 1e3000L;
         i.Entries[TEntry::PivotDiameter] = 1e3000L;
       },
       22, kOverflow, 20},
      {"a taper with no mass per length",
       [](TFakeInputs& i) {
         i.Shape = TBeamShape::Tapered;
         i.Entries[TEntry::TaperRatio] = -1;
       },
       25, kDivByZero, 29},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TFakeInputs inputs;
    k.change(inputs);
    const TCatapult before = MarkedCatapult(inputs.Spring);
    TCatapult c = before;
    EXPECT_EQ(MathErrorOf([&] { c.BuildModel(inputs); }), k.error);
    for (int step = 1; step <= kSteps; ++step) {
      SCOPED_TRACE(step);
      if (step < k.failingStep)
        EXPECT_NE(StepFields(c, step), StepFields(before, step));
      else
        EXPECT_EQ(StepFields(c, step), StepFields(before, step));
    }
    EXPECT_EQ(inputs.Reads.size(), k.reads);
  }
}

TEST(BuildModel, RebuildAfterAThrowRestoresWhatTheRunRewrote) {
  TFakeInputs inputs;
  const TCatapult built = BuiltCatapult(inputs);
  TCatapult c = built;
  TFakeListener listener;
  c.Fire(inputs, listener);
  // These two checks make sure that the throw really changed something; otherwise the comparison
  // after the rebuild would prove nothing.
  ASSERT_NE(c.Force, built.Force);
  ASSERT_NE(c.StartTime, built.StartTime);
  c.BuildModel(inputs);
  for (int step = 1; step <= kSteps; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(StepFields(c, step), StepFields(built, step));
  }
  // The spring's direction of the run's last evaluation stays.
  EXPECT_NE(c.SpringAngle, 0);
}

TEST(ResultCodeLine, TextsOfTheThreeRefusals) {
  EXPECT_EQ(ResultCodeLine(1), "The number of values to return must be greater than zero.");
  EXPECT_EQ(ResultCodeLine(2),
            "The number of calc intervals must be greater thanor equal to the number of values "
            "to return.");
  EXPECT_EQ(ResultCodeLine(3), "The lower limit must be different from the upper limit.");
  // Zero is the code of a run that was not refused. It and codes past the last refusal give an
  // empty line.
  EXPECT_EQ(ResultCodeLine(0), "");
  EXPECT_EQ(ResultCodeLine(4), "");
}

TEST(SpringGeometry, WhereTheSpringLies) {
  struct Case {
    const char* name;
    long double forceDist, fixedX, fixedY, angle;
    long double forcePtX, forcePtY, length, springAngle;
  };
  // The force point is (d cos a, -d sin a) for a force distance d and a beam angle a: 2 at 30
  // degrees gives (sqrt 3, -1). Unlike the force angle of the build, the spring's direction here
  // keeps its sign over the full circle, so a fixed end below and to the left gives -2.678.
  const Case cases[] = {
      {"cocked default", -1, 1, 1, 0, -1, 0, std::sqrt(5.0L), 0.463647609000806116L},
      {"beam upright", -1, 1, 1, kPi / 2, 0, 1, 1, 0},
      {"fixed end below and left", -1, -3, -1, 0, -1, 0, std::sqrt(5.0L),
       -2.67794504458898712L},
      {"fixed end straight left", -1, -3, 0, 0, -1, 0, 2, kPi},
      {"force right of the pivot", 2, 0, 0, kPi / 6, std::sqrt(3.0L), -1, 2, kPi - kPi / 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // No build is needed: the three fields set here and the angle passed in settle the result, and
    // the method hands everything back through its reference arguments.
    TCatapult c;
    c.ForceDist = k.forceDist;
    c.SpringFixedX = k.fixedX;
    c.SpringFixedY = k.fixedY;
    long double x, y, length, springAngle, forceAngle;
    c.SpringGeometry(k.angle, x, y, length, springAngle, forceAngle);
    EXPECT_NEAR(x, k.forcePtX, 1e-18L);
    EXPECT_NEAR(y, k.forcePtY, 1e-18L);
    EXPECT_NEAR(length, k.length, 1e-18L);
    EXPECT_NEAR(springAngle, k.springAngle, 1e-18L);
    EXPECT_EQ(forceAngle, springAngle + k.angle);
  }
}

}  // namespace
}  // namespace velmora::engine_test
