#include "Catapult.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

#include "FloatText.h"
#include "MathError.h"
#include "OptionLimits.h"

namespace velmora {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kHalfPi = kPi / 2;

// Below this the force line lies along the beam and turns it no more.
constexpr long double kForceAlongBeam = 0.001L;

// One piece of arithmetic whose result is stored only if it made no fault:
// the flags are cleared after the values were read (reading an entry may run
// window code that leaves flags behind) and tested before the caller stores
// anything, so a failing computation changes none of the fields it feeds.
template <class Compute, class... Args>
auto Checked(Compute compute, Args... args) {
  ClearFpFlags();
  (FpBarrier(args), ...);  // keeps the arithmetic below from starting before the clear
  auto result = compute(args...);
  FpBarrier(result);
  CheckFpFlags();
  return result;
}

long double DegreesToRadians(long double degrees) { return degrees / 180 * kPi; }

long double MomentOfInertiaOf(long double projectileDist, long double beamLength,
                              long double beamMass, long double projectileMass) {
  const long double q1 = projectileDist / beamLength;
  const long double c1 = q1 * (q1 * q1);
  const long double q2 = (beamLength - projectileDist) / beamLength;
  const long double c2 = q2 * (q2 * q2);
  // The projectile counts a third of m r², as if it were a rod of its own
  // out to its place: that is intended, every listing depends on it; do not
  // "fix" it to a point mass.
  return (c1 + c2) * ((beamMass * beamLength) / 3) +
         ((projectileMass * projectileDist) * projectileDist) / 3;
}

// The projectile's and the uniform beam's terms of MomentOfInertiaOf, each
// in its own right, for what reads the shares.
long double UniformProjectileInertia(long double projectileDist, long double projectileMass) {
  return ((projectileMass * projectileDist) * projectileDist) / 3;
}

long double UniformBeamInertia(long double projectileDist, long double beamLength,
                               long double beamMass) {
  return MomentOfInertiaOf(projectileDist, beamLength, beamMass, 0);
}

struct TBeamInertias {
  TArmMass Arm;
  long double Projectile = 0, Total = 0;
};

// The beam's inertia by its shape, with the hardware; the projectile a point
// mass beside the real shapes, and as it always was beside the uniform one.
TBeamInertias BeamInertiasOf(TBeamShape shape, long double ratio, long double measuredInertia,
                             long double measuredCentre, THardware hardware,
                             long double projectileDist, long double beamLength,
                             long double beamMass, long double projectileMass,
                             long double uniformTotal) {
  TBeamInertias r;
  TArmMass beam;
  switch (shape) {
    case TBeamShape::Uniform:
      beam = {UniformBeamInertia(projectileDist, beamLength, beamMass), beamMass,
              UniformBeamCentre(beamLength, projectileDist)};
      break;
    case TBeamShape::Tapered:
      beam = TaperedBeam(beamLength, beamMass, projectileDist, ratio);
      break;
    case TBeamShape::Measured:
      beam = {measuredInertia, beamMass, measuredCentre};
      break;
  }
  r.Arm = WithHardware(beam, hardware);
  if (shape == TBeamShape::Uniform) {
    r.Projectile = UniformProjectileInertia(projectileDist, projectileMass);
    // Hardware is added to the inertia as it always was, not summed anew.
    r.Total = HasHardware(hardware) ? uniformTotal + HardwareInertia(hardware) : uniformTotal;
  } else {
    r.Projectile = projectileMass * (projectileDist * projectileDist);
    r.Total = r.Arm.Inertia + r.Projectile;
  }
  return r;
}

// The arm at which the bearing's friction acts: mu d / 2, of their sizes; a
// throw refuses either negative before it uses the arm.
long double FrictionArmOf(long double friction, long double pivotDiameter) {
  return std::fabs(friction) * (std::fabs(pivotDiameter) / 2);
}

// The moment of inertia reads each of its terms as a rod turning about the
// pivot: the beam's two arms with the density BeamMass / BL² (its term has
// BL where a rod of that mass would have BL²), the projectile as a rod of
// its own mass out to its place (a third of m r²). Their first moments, with
// the same densities: BeamMass (q1² - q2²) / 2 for the beam's arms, the
// projectile's arm towards it, and m PD / 2 for the projectile.
long double MassMomentOf(long double projectileDist, long double beamLength,
                         long double beamMass, long double projectileMass) {
  const long double q1 = projectileDist / beamLength;
  const long double q2 = (beamLength - projectileDist) / beamLength;
  return (beamMass * (q1 * q1 - q2 * q2) + projectileMass * projectileDist) / 2;
}

// rho Cd A / (2 m), A the ball's cross-section.
long double DragPerMassOf(long double density, long double cd, long double diameter,
                          long double mass) {
  const long double area = kPi * (diameter * diameter) / 4;
  return density * cd * area / 2 / mass;
}

// Everything of a firing sample that follows from its time, angle and
// angular velocity.
void CompleteFireSample(const TCatapult& c, TFireSample& s, long double prevAngVel) {
  const long double pd = c.ProjectileDist;
  long double sinA, cosA;
  sincosl(s.Angle, &sinA, &cosA);
  s.AngVelChange = s.AngVel - prevAngVel;
  s.ProjX = cosA * -pd;
  s.ProjXRate = cosA * (pd * s.AngVel);
  s.ProjY = sinA * pd;
  s.ProjYRate = sinA * (pd * s.AngVel);
  const TSpringLieOf<long double> lie =
      SpringLieAt(c.ForceDist, c.SpringFixedX, c.SpringFixedY, s.Angle, sinA, cosA);
  s.ForcePtX = lie.ForcePtX;
  s.ForcePtY = lie.ForcePtY;
  s.SpringLength = lie.SpringLength;
  s.SpringAngle = lie.SpringAngle;
  s.ForceAngle = lie.ForceAngle;
}

// The flight's start, worked out from the release sample.
struct THandOver {
  long double StartTime, StopTime, ReturnInterval, CalcInterval;
  long double LaunchAngle, LaunchSpeed;
  long double X, VX, Y, VY;
};

THandOver HandOverFrom(const TFireSample& release, long double projectileDist,
                       int32_t flightSecs, int32_t returnRate, int32_t calcSteps) {
  THandOver h;
  h.StartTime = release.Time;
  h.StopTime = flightSecs + h.StartTime;
  h.ReturnInterval = 1 / static_cast<long double>(returnRate);
  h.CalcInterval = h.ReturnInterval / calcSteps;
  h.LaunchAngle = kHalfPi - release.Angle;
  h.LaunchSpeed = release.AngVel * projectileDist;
  long double sinL, cosL;
  sincosl(h.LaunchAngle, &sinL, &cosL);
  h.X = release.ProjX;
  h.VX = cosL * h.LaunchSpeed;
  h.Y = release.ProjY;
  h.VY = sinL * h.LaunchSpeed;
  return h;
}

// One run of the integrator over the catapult's current times. It makes one
// step past the last state it hands over, so the flags are read once more
// after it returns.
void Run(TCatapult& c, int32_t equations, TSampleProc sample) {
  ClearFpFlags();
  RungeKutta4(c.RKState, c.RKResult, equations, c.StartTime, c.StopTime, c.ReturnInterval,
              c.CalcInterval, c.Derivs, sample);
  CheckFpFlags();
}

// The flight's equations as the integrator binds them at compile time. The
// model's numbers they read are copied in, so the steps know that nothing
// changes them, and keep them at hand.
struct TFlightEquations {
  TCatapult& Catapult;
  const long double DragCoef = Catapult.DragCoef, Gravity = Catapult.Gravity;
  const bool Quadratic = Catapult.DragLaw == TDragLaw::Quadratic;

  static constexpr int32_t Count() { return 2; }
  long double Accel(int32_t j, const TRKState& state) const {
    // The quadratic drag is the catapult's own, through its accelerations.
    if (Quadratic) return j == 0 ? Catapult.FlightAccelX(state) : Catapult.FlightAccelY(state);
    return j == 0 ? FlightAccelX(DragCoef, state.Pairs[0].Rate)
                  : FlightAccelY(DragCoef, Gravity, state.Pairs[1].Rate);
  }
  bool Sample(const TRKState& state) const { return Catapult.StoreFlightSample(state); }
};

// Turns the release sample into the flight's times and initial state.
void HandOver(TCatapult& c, TModelInputs& inputs) {
  const int32_t flightSecs = inputs.SpinValue(TSpin::Maxsecs2);
  const int32_t returnRate = inputs.SpinValue(TSpin::ReturnSPS2);
  const int32_t calcSteps = inputs.SpinValue(TSpin::CalcSPRet2);
  const THandOver h = Checked(HandOverFrom, c.FireSamples[c.FireCount], c.ProjectileDist,
                              flightSecs, returnRate, calcSteps);
  c.StartTime = h.StartTime;
  c.StopTime = h.StopTime;
  c.ReturnInterval = h.ReturnInterval;
  c.CalcInterval = h.CalcInterval;
  c.LaunchAngle = h.LaunchAngle;
  c.LaunchSpeed = h.LaunchSpeed;
  c.RKState.Time = c.StartTime;
  c.RKState.Pairs[0] = {h.X, h.VX};
  c.RKState.Pairs[1] = {h.Y, h.VY};
}

std::string DriveName(int32_t number, TDriveKind kind) {
  return "Drive " + std::to_string(number) + " (" + std::string(DriveRow(kind).Name) + ")";
}

long double Degrees(long double radians) { return radians / kPi * 180; }

// A torque table that does not span the swing from the cocked beam to the
// stopper would be read where it says nothing.
void RefuseShortTable(const std::string& name, const TCurve& table, const TCatapult& c) {
  const long double from = Degrees(c.InitialAngle), to = Degrees(c.FinalAngle);
  if (from < table.FirstX() || to > table.LastX())
    throw std::invalid_argument(name + " holds the torque from " + FormatFloat(table.FirstX(), '.') +
                                " to " + FormatFloat(table.LastX(), '.') +
                                " degrees, not over the beam's swing from " + FormatFloat(from, '.') +
                                " to " + FormatFloat(to, '.') + " degrees");
}

void RefuseImpossibleDrives(const TCatapult& c) {
  if (c.Added.size() > kMaxAddedDrives)
    throw std::invalid_argument("A catapult has three drives at most, not " +
                                std::to_string(c.Added.size() + 1));
  const TBeamDrive<long double> drive = c.BeamDrive<long double>(0);
  for (int32_t i = 0; i < drive.AddedCount; ++i) {
    const TAddedDrive& a = c.Added[i];
    const std::string name = DriveName(i + 2, a.Kind);
    const TDriveRow& row = DriveRow(a.Kind);
    if (row.Weighs && !c.Weights)
      throw std::invalid_argument(name + " drives by its weight: turn weights in the firing on");
    if (row.Curved && a.DrivingCurve().Empty())
      throw std::invalid_argument(name + " has no curve to drive by");
    if (a.Kind == TDriveKind::TorqueTable) RefuseShortTable(name, a.Curve, c);
    if (a.Kind != TDriveKind::Elastic) continue;
    const long double length = TSpringDrive::Length(drive.Added[i], c.InitialAngle);
    // Beyond the curve, the band's own message.
    const long double stretch = TElasticDrive::Stretch(drive.Added[i], length);
    if (!(stretch > 0))
      throw std::invalid_argument(name + " is slack with the beam cocked (length " +
                                  FormatFloat(length, '.') + ", rest length " +
                                  FormatFloat(a.RestLength, '.') + "): it would drive nothing");
  }
}

}  // namespace

EMathError BearingUndecided(long double ck) {
  char text[160];
  std::snprintf(text, sizeof text,
                "The bearing's friction (mu d S / 2 I = %.4Lg, not below 1) is too large for this "
                "beam: the model cannot decide its motion",
                ck);
  return EMathError(EMathError::Kind::InvalidOperation, text);
}

std::string ResultCodeLine(uint8_t code) {
  switch (code) {
    case kRKNoReturnInterval:
      return "The number of values to return must be greater than zero.";
    case kRKReturnBelowCalc:
      return "The number of calc intervals must be greater thanor equal to the number of values "
             "to return.";
    case kRKEmptyInterval:
      return "The lower limit must be different from the upper limit.";
    default:
      return {};
  }
}

void TCatapult::BuildModel(TModelInputs& inputs) {
  InitialAngle = Checked(DegreesToRadians, inputs.EntryValue(TEntry::InitialAngle));
  FinalAngle = Checked(DegreesToRadians, inputs.EntryValue(TEntry::FinalAngle));
  StartTime = 0;
  StopTime = inputs.SpinValue(TSpin::Maxsecs);

  // A spin field typed as 0 and not yet left still reads as 0.
  const int32_t returnRate = inputs.SpinValue(TSpin::ReturnSPS);
  ReturnInterval = Checked([](int32_t rate) { return 1 / static_cast<long double>(rate); },
                           returnRate);
  FireReturnRate = returnRate;
  CalcInterval = Checked([](long double interval, int32_t steps) { return interval / steps; },
                         ReturnInterval, inputs.SpinValue(TSpin::CalcSPRet));

  FireSamples[0].Angle = InitialAngle;
  Gravity = inputs.EntryValue(TEntry::Gravity);
  ProjectileMass = inputs.EntryValue(TEntry::ProjectileMass);
  ProjectileDist = std::fabs(inputs.EntryValue(TEntry::ProjectileDist));
  BeamLength = inputs.EntryValue(TEntry::BeamLength);
  Force = inputs.EntryValue(TEntry::Force);
  BeamMass = inputs.EntryValue(TEntry::BeamMass);
  ForceDist = inputs.EntryValue(TEntry::ForceDist);
  DragCoef = inputs.EntryValue(TEntry::DragCoef);
  PivotHeight = inputs.EntryValue(TEntry::PivotHeight);
  SpringFixedX = inputs.EntryValue(TEntry::SpringFixedX);
  SpringFixedY = inputs.EntryValue(TEntry::SpringFixedY);

  // A spring's fixed end on the initial force point gives 0 / 0.
  const TDriveKind drive = PageDrive(inputs.SpringDrive());
  ForceAngle = Checked(DriveRow(drive).InitialForceAngle, InitialAngle, ForceDist, SpringFixedX,
                       SpringFixedY);
  Drive = drive;

  SpringK = inputs.EntryValue(TEntry::SpringK);
  MomentOfInertia =
      Checked(MomentOfInertiaOf, ProjectileDist, BeamLength, BeamMass, ProjectileMass);

  PivotPt = {0, 0};
  FrameLeftPt = {-PivotHeight / 2, -PivotHeight};
  FrameTopPt = {0, 0.1L};
  FrameRightPt = {PivotHeight / 2, -PivotHeight};
  SpringFixedPt = {SpringFixedX, SpringFixedY};

  // The Advanced page's options come after every designed entry, which are
  // read, and reported, as they always were; off, they change nothing.
  const long double pivotDiameter = inputs.EntryValue(TEntry::PivotDiameter);
  const long double friction = inputs.EntryValue(TEntry::BearingFriction);
  const long double arm = Checked(FrictionArmOf, friction, pivotDiameter);
  const long double massMoment =
      arm == 0 ? 0 : Checked(MassMomentOf, ProjectileDist, BeamLength, BeamMass, ProjectileMass);
  PivotDiameter = pivotDiameter;
  BearingFriction = friction;
  FrictionArm = arm;
  MassMoment = massMoment;
  // The quadratic drag's fields are read only for it: disabled, they are
  // no part of the catapult.
  DragLaw = inputs.DragLaw();
  if (DragLaw == TDragLaw::Quadratic) {
    DragCd = inputs.EntryValue(TEntry::DragCd);
    ProjectileDiameter = inputs.EntryValue(TEntry::ProjectileDiameter);
    AirDensity = inputs.EntryValue(TEntry::AirDensity);
    WindSpeed = inputs.EntryValue(TEntry::WindSpeed);
    // A massless projectile has no answer to a force: division by zero.
    DragPerMass = Checked(DragPerMassOf, AirDensity, DragCd, ProjectileDiameter, ProjectileMass);
  } else {
    DragPerMass = 0;
  }
  BuildBeam(inputs);
  BuildAddedDrives(inputs);
}

void TCatapult::BuildAddedDrives(TModelInputs& inputs) {
  std::vector<TAddedDrive> added = inputs.AddedDrives();
  const bool weights = inputs.FiringWeights();
  long double inertia = MomentOfInertia, massMoment = MassMoment;
  for (const TAddedDrive& a : added) {
    // A third of a band's mass moves with its force point.
    if (a.Kind == TDriveKind::Elastic && a.Mass != 0)
      inertia = Checked([](long double i, long double m, long double d) { return i + m / 3 * (d * d); },
                        inertia, a.Mass, a.Dist);
    if (a.Kind == TDriveKind::Counterweight) {
      inertia = Checked([](long double i, long double m, long double d) { return i + m * (d * d); },
                        inertia, a.Mass, a.Dist);
      // Counted as the projectile's side counts: positive towards it.
      if (FrictionArm != 0) massMoment -= a.Mass * a.Dist;
    }
  }
  long double weightMoment = 0, weight = 0;
  if (weights) {
    weightMoment = Checked(
        [](long double g, long double beamMass, long double centre, long double m, long double pd) {
          return g * (beamMass * centre - m * pd);
        },
        Gravity, Arm.Mass, Arm.Centre, ProjectileMass, ProjectileDist);
    weight = Gravity * (Arm.Mass + ProjectileMass);
  }
  Added = std::move(added);
  Weights = weights;
  MomentOfInertia = inertia;
  MassMoment = massMoment;
  WeightMoment = weightMoment;
  Weight = weight;
}

void TCatapult::BuildBeam(TModelInputs& inputs) {
  // Each shape reads its own values only: the others are no part of it.
  const TBeamShape shape = inputs.BeamShape();
  long double ratio = TaperRatio, inertia = MeasuredInertia, centre = MeasuredCentre;
  if (shape == TBeamShape::Tapered) ratio = inputs.EntryValue(TEntry::TaperRatio);
  if (shape == TBeamShape::Measured) {
    inertia = inputs.EntryValue(TEntry::MeasuredInertia);
    centre = inputs.EntryValue(TEntry::MeasuredCentre);
  }
  THardware hardware;
  for (int slot = 0; slot < kHardwareCount; ++slot) {
    hardware[slot].Mass = inputs.EntryValue(HardwareMassEntry(slot));
    hardware[slot].Dist = inputs.EntryValue(HardwareDistEntry(slot));
  }
  // A taper of ratio -1 has no mass per length: division by zero.
  const TBeamInertias r = Checked(BeamInertiasOf, shape, ratio, inertia, centre, hardware,
                                  ProjectileDist, BeamLength, BeamMass, ProjectileMass,
                                  MomentOfInertia);
  BeamShape = shape;
  TaperRatio = ratio;
  MeasuredInertia = inertia;
  MeasuredCentre = centre;
  Hardware = hardware;
  Arm = r.Arm;
  ProjectileInertia = r.Projectile;
  MomentOfInertia = r.Total;
}

void TCatapult::SpringGeometry(long double angle, long double& forcePtX, long double& forcePtY,
                               long double& springLength, long double& springAngle,
                               long double& forceAngle) const {
  long double sinA, cosA;
  sincosl(angle, &sinA, &cosA);
  const TSpringLieOf<long double> lie =
      SpringLieAt(ForceDist, SpringFixedX, SpringFixedY, angle, sinA, cosA);
  forcePtX = lie.ForcePtX;
  forcePtY = lie.ForcePtY;
  springLength = lie.SpringLength;
  springAngle = lie.SpringAngle;
  forceAngle = lie.ForceAngle;
}

long double TCatapult::RotationalForceSin() {
  // Equal angles of the same sign are the same value; a non-finite angle is
  // never kept, so its fault is raised at every evaluation.
  if (ForceAngle == SinCacheAngle && std::signbit(ForceAngle) == std::signbit(SinCacheAngle))
    return SinCacheValue;
  const long double sinF = std::sin(ForceAngle);
  if (std::isfinite(ForceAngle)) {
    SinCacheAngle = ForceAngle;
    SinCacheValue = sinF;
  }
  return sinF;
}

TBeamDrive<long double>::TAccel TCatapult::Evaluate(const TRKState& state) {
  const bool anchored = DriveRow(Drive).Anchored;
  const TBeamDrive<long double> drive = BeamDrive(anchored ? 0 : RotationalForceSin());
  const TBeamDrive<long double>::TPull pull = drive.PullAt(state.Pairs[0].Value);
  if (anchored) {
    ForceAngle = pull.ForceAngle;
    SpringAngle = pull.SpringAngle;
    Force = pull.Force;
  }
  return drive.AccelOf(pull, state.Pairs[0].Rate);
}

long double TCatapult::FireAccel(const TRKState& state) { return Evaluate(state).Accel; }

long double TCatapult::FrictionTorque(const TRKState& state) {
  if (FrictionArm == 0) return 0;
  return Evaluate(state).Friction;
}

long double TCatapult::FireAccelWithFriction(const TRKState& state, long double& friction) {
  const TBeamDrive<long double>::TAccel at = Evaluate(state);
  friction = at.Friction;
  return at.Accel;
}

bool TCatapult::RecordFireSample(const TRKState& state) {
  // A fault in the steps since the last sample ends the run before anything
  // of this state is kept.
  CheckFpFlags();
  if (Listening) Listening->SampleTaken(false, state.Time, StopTime);
  const long double time = state.Time;
  const long double angle = state.Pairs[0].Value;
  const long double angVel = state.Pairs[0].Rate;

  int32_t index = FireCount;
  TFireSample& slot = AppendSample(FireSamples, index);
  const TFireSample& prev = FireSamples[index - 1];
  // The beam has started to slow down: the projectile left it at the last
  // sample.
  if (prev.AngVel > angVel) return false;

  const bool pastStopper = angle > FinalAngle;
  const bool released = pastStopper || std::fabs(ForceAngle) < kForceAlongBeam;
  TFireSample s;
  if (pastStopper) {
    // The beam hits the stopper between the two samples, which lie one
    // return interval apart.
    const long double f = (FinalAngle - prev.Angle) / (angle - prev.Angle);
    s.Time = prev.Time + f / FireReturnRate;
    s.Angle = FinalAngle;
    s.AngVel = (angVel - prev.AngVel) * f + prev.AngVel;
  } else {
    s.Time = time;
    s.Angle = angle;
    s.AngVel = angVel;
  }
  CompleteFireSample(*this, s, prev.AngVel);
  FpBarrier(s);
  CheckFpFlags();
  slot = s;
  FireCount = index;
  return !released;
}

long double TCatapult::QuadraticDragPower(const TRKState& state) const {
  return FlightDrag<long double>().DragPower(state.Pairs[0].Rate, state.Pairs[1].Rate);
}

long double TCatapult::FlightAccelX(const TRKState& state) {
  return FlightDrag<long double>().AccelX(state.Pairs[0].Rate, state.Pairs[1].Rate);
}

long double TCatapult::FlightAccelY(const TRKState& state) {
  return FlightDrag<long double>().AccelY(state.Pairs[0].Rate, state.Pairs[1].Rate);
}

bool TCatapult::StoreFlightSample(const TRKState& state) {
  CheckFpFlags();
  if (Listening) Listening->SampleTaken(true, state.Time, StopTime);
  TFlightSample& s = AppendSample(FlightSamples, FlightCount);
  s = {state.Time, state.Pairs[0].Value, state.Pairs[0].Rate, state.Pairs[1].Value,
       state.Pairs[1].Rate};
  // The sample below the ground is kept: the trail ends on the other side.
  return !(s.Y < -PivotHeight);
}

void TCatapult::Fly(const TRKState& initial, long double startTime, long double stopTime,
                    long double returnInterval, long double calcInterval) {
  TFlightEquations equations{*this};
  RungeKutta4(initial, RKResult, startTime, stopTime, returnInterval, calcInterval, equations);
}

std::vector<TDriveState> AddedDriveStates(const TCatapultModel& model, long double angle) {
  const TBeamDrive<long double> drive = model.BeamDrive<long double>(0);
  std::vector<TDriveState> states;
  for (int32_t i = 0; i < drive.AddedCount; ++i) {
    const TDriveRow& row = DriveRow(drive.AddedKinds[i]);
    const TDriveValues<long double>& d = drive.Added[i];
    const TDrivePull<long double> pull =
        WithDriveOf(row.Kind, [&](auto kind) { return kind.PullAt(d, angle); });
    TDriveState s;
    s.AtPoint = std::ranges::find(row.Fields, TDriveField::Dist) != row.Fields.end();
    s.Anchored = row.Anchored;
    long double sinA, cosA;
    sincosl(angle, &sinA, &cosA);
    const TSpringLieOf<long double> lie =
        SpringLieAt(d.ForceDist, d.SpringFixedX, d.SpringFixedY, angle, sinA, cosA);
    s.X = lie.ForcePtX;
    s.Y = lie.ForcePtY;
    s.Length = lie.SpringLength;
    s.Force = pull.Force;
    s.Torque = pull.Torque;
    states.push_back(s);
  }
  return states;
}

void TCatapult::RefuseImpossibleOptions() const {
  RefuseImpossible(TEntry::PivotDiameter, PivotDiameter);
  RefuseImpossible(TEntry::BearingFriction, BearingFriction);
  RefuseImpossibleDrives(*this);
  if (DragLaw != TDragLaw::Quadratic) return;
  RefuseImpossible(TEntry::DragCd, DragCd);
  RefuseImpossible(TEntry::ProjectileDiameter, ProjectileDiameter);
  RefuseImpossible(TEntry::AirDensity, AirDensity);
}

void TCatapult::Fire(TModelInputs& inputs, TFireListener& listener) {
  struct TListening {
    TCatapult& c;
    ~TListening() { c.Listening = nullptr; }
  } listening{*this};
  Listening = &listener;
  RKResult = 0;
  FireCount = 0;
  SizeTo100(FireSamples);
  BuildModel(inputs);
  RefuseImpossibleOptions();
  RKState.Time = 0;
  RKState.Pairs[0] = {InitialAngle, 0};
  Derivs[0] = BindDeriv<&TCatapult::FireAccel>(this);
  Run(*this, 1, BindSample<&TCatapult::RecordFireSample>(this));
  if (const std::string line = ResultCodeLine(RKResult); !line.empty())
    listener.AddFiringLine(line);

  HandOver(*this, inputs);

  RKResult = 0;
  FlightCount = 0;
  SizeTo100(FlightSamples);
  EquationCount = 2;
  ClearFpFlags();
  Fly(RKState, StartTime, StopTime, ReturnInterval, CalcInterval);
  CheckFpFlags();  // after the step past the last sample, as Run
  if (RKResult == kRKDone)
    listener.AnimateResults();
  else if (const std::string line = ResultCodeLine(RKResult); !line.empty())
    listener.AddFlightLine(line);
}

}  // namespace velmora
