#pragma once
// The catapult model and the throw: the physical parameters, the values
// derived from them, and the two phases of a throw with their samples. The
// window, velmora-run, the tests and the benchmarks all drive this one object.

#include <cstdint>
#include <string>
#include <vector>

#include "BeamEquations.h"
#include "BeamShape.h"
#include "ModelInputs.h"
#include "SampleRecords.h"
#include "URungeKutta4.h"

namespace velmora {

struct TRealPoint {
  long double X = 0;
  long double Y = 0;
};

// What a throw reports while it runs: the result-code lines of either run,
// and the replay once the flight has been computed.
class TFireListener {
 public:
  virtual ~TFireListener() = default;
  virtual void AddFiringLine(const std::string& line) = 0;  // Memo1
  virtual void AddFlightLine(const std::string& line) = 0;  // Memo2
  virtual void AnimateResults() = 0;
  // Each sample of either run as it comes, after its fault check and before
  // it is kept, with the run's time and its end: a throw that takes long
  // shows its progress here. What it raises ends the throw there.
  virtual void SampleTaken(bool /*flight*/, long double /*time*/, long double /*stopTime*/) {}
};

// The line for an integrator result code 1 to 3; empty for any other code.
std::string ResultCodeLine(uint8_t code);

// The catapult's parameters, by quantity, as the last model build read them
// from the Setup page: lengths, masses and forces in the current unit system,
// angles in radians.
struct TCatapultParameters {
  long double InitialAngle = 0, FinalAngle = 0;
  // The rotational force; with the spring drive, the spring's pull, which
  // every evaluation of the firing phase rewrites.
  long double Force = 0;
  long double Gravity = 0;
  long double ProjectileMass = 0;
  long double ForceDist = 0;  // signed: negative is left of the pivot
  long double ProjectileDist = 0;
  long double BeamLength = 0;
  long double BeamMass = 0;
  long double DragCoef = 0;
  long double SpringFixedX = 0, SpringFixedY = 0;
  long double SpringK = 0;
  long double PivotHeight = 0;
  // The drive the Setup page chose, and the firing column's "Return
  // samples/sec", which the stopper's interpolation divides by.
  TDriveKind Drive = TDriveKind::Spring;
  int32_t FireReturnRate = 0;

  // The Advanced page's options. The beam's bearing: the pivot's diameter
  // and its friction coefficient, none when either is 0.
  long double PivotDiameter = 0, BearingFriction = 0;
  // The flight's drag law; the quadratic one's drag coefficient, the
  // projectile's diameter, the air's density and the wind, read only for it.
  TDragLaw DragLaw = TDragLaw::AsSpecified;
  long double DragCd = 0, ProjectileDiameter = 0, AirDensity = 0, WindSpeed = 0;
  // The beam's shape, with the values it reads (the taper's ratio, or the
  // measured inertia and centre of mass), and the hardware on it.
  TBeamShape BeamShape = TBeamShape::Uniform;
  long double TaperRatio = 0, MeasuredInertia = 0, MeasuredCentre = 0;
  THardware Hardware{};
  // The drives beside the first, and whether the firing counts weights.
  std::vector<TAddedDrive> Added;
  bool Weights = false;
};

// What the model derives from the parameters: the force's angle, the moment
// of inertia and the diagram's points (the three on the beam follow its
// angle at each drawing).
struct TCatapultModel : TCatapultParameters {
  long double ForceAngle = 0, SpringAngle = 0;
  long double MomentOfInertia = 0;
  // What of MomentOfInertia is the projectile's (a third of m r² with the
  // uniform beam, as it always counted it; m r² with the other shapes),
  // and the beam with its hardware: the rest of the inertia, its mass and
  // its centre of mass from the pivot.
  long double ProjectileInertia = 0;
  TArmMass Arm;
  // The bearing's friction acts at mu d / 2 from the pivot's centre, 0 for
  // none. With it, the beam's and the projectile's first moment of mass
  // about the pivot, as the moment of inertia counts them: what the pivot
  // must carry to turn them.
  long double FrictionArm = 0;
  long double MassMoment = 0;
  // The quadratic drag's deceleration per squared speed through the air,
  // rho Cd A / (2 m); 0 with the drag as specified.
  long double DragPerMass = 0;
  // With weights in the firing: g times the beam's and the projectile's
  // first moment of mass about the pivot, positive on the force's side, and
  // their weight; 0 without.
  long double WeightMoment = 0, Weight = 0;
  TRealPoint PivotPt, FrameLeftPt, FrameTopPt, FrameRightPt, ProjectilePt, BeamEndPt,
      SpringFixedPt, ForcePt;

  // The drive and the flight as their equations read them, in T; the sine
  // of a force angle that stays put is given.
  template <class T>
  TDriveValues<T> DriveValues(T forceSin) const {
    return {T(ForceDist), T(SpringFixedX), T(SpringFixedY), T(SpringK),
            T(Force),     T(ForceAngle),   forceSin};
  }
  template <class T>
  TBeamDrive<T> BeamDrive(T forceSin) const {
    TBeamDrive<T> drive{Drive, DriveValues<T>(forceSin), T(MomentOfInertia), T(FrictionArm),
                        T(MassMoment)};
    for (const TAddedDrive& added : Added) {
      const int32_t i = drive.AddedCount++;
      drive.AddedKinds[i] = added.Kind;
      drive.Added[i] = AddedDriveValues<T>(added, i + 2);
    }
    drive.Weights = Weights;
    drive.WeightMoment = T(WeightMoment);
    drive.Weight = T(Weight);
    return drive;
  }
  template <class T>
  TDriveValues<T> AddedDriveValues(const TAddedDrive& a, int32_t number) const {
    TDriveValues<T> v;
    v.ForceDist = T(a.Dist);
    v.SpringFixedX = T(a.FixedX);
    v.SpringFixedY = T(a.FixedY);
    v.SpringK = T(a.SpringK);
    v.Force = T(a.Force);
    v.ForceAngle = T(TRotationalDrive::InitialForceAngle(0, a.Dist, 0, 0));
    v.ForceSin = std::sin(v.ForceAngle);
    v.RestLength = T(a.RestLength);
    v.Mass = T(a.Mass);
    v.Gravity = T(Gravity);
    v.Curve = &a.DrivingCurve();
    v.Number = number;
    return v;
  }
  template <class T>
  TFlightDrag<T> FlightDrag() const {
    return {DragLaw == TDragLaw::Quadratic, T(DragCoef), T(Gravity), T(DragPerMass),
            T(WindSpeed)};
  }
};

// A drive beside the first at a beam angle, as the firing listing gives it:
// where it acts on the beam (none for a torque at the pivot), the length of
// its line to its fixed end (an anchored drive's), its force and torque.
struct TDriveState {
  bool AtPoint = false, Anchored = false;
  long double X = 0, Y = 0, Length = 0, Force = 0, Torque = 0;
};
std::vector<TDriveState> AddedDriveStates(const TCatapultModel& model, long double angle);

// A throw: the integrator's times and wiring for the run under way, and
// what both runs left, their samples, counts and the launch.
struct TThrow {
  long double StartTime = 0, StopTime = 0;
  long double ReturnInterval = 0;
  long double CalcInterval = 0;
  uint8_t RKResult = 0;

  std::vector<TFireSample> FireSamples;
  std::vector<TFlightSample> FlightSamples;
  int32_t FireCount = 0;
  int32_t FlightCount = 0;
  long double LaunchAngle = 0, LaunchSpeed = 0;

  TDerivTable Derivs{};
  TRKState RKState{};
  int32_t EquationCount = 0;
};

// The model and its throw together, with the operations that build the one
// and run the other: the integrator's call-backs read both.
class TCatapult : public TCatapultModel, public TThrow {
 public:
  // Recomputes the model from the entries, each read once, in a fixed order.
  // A floating-point fault ends the build at its step: that step's fields
  // and the later ones keep their earlier values. FireSamples must hold at
  // least one element: the cocked beam's angle goes into element 0.
  void BuildModel(TModelInputs& inputs);
  // After a build, std::invalid_argument for an option no catapult can have
  // (a negative diameter, friction, drag coefficient or air density), which
  // a throw refuses rather than throwing it as its size or as an air that
  // adds energy. The quadratic drag's values count only under that law.
  // The same for drives that cannot drive as given: more than three, a
  // counterweight without weights in the firing, a band or table without
  // its curve, a band slack or beyond its curve with the beam cocked.
  void RefuseImpossibleOptions() const;

  void SpringGeometry(long double angle, long double& forcePtX, long double& forcePtY,
                      long double& springLength, long double& springAngle,
                      long double& forceAngle) const;

  // The sample call-backs raise EMathError for a fault flag already standing
  // when they are called (a fault in the integration steps before): clear
  // the flags before a run. The stopper's interpolation divides by
  // FireReturnRate.
  long double FireAccel(const TRKState& state);
  // The torque the bearing's friction takes from the beam at a state, in
  // the sense of a growing angle (positive against a rising beam): what
  // FireAccel subtracts from the drive's torque. Rewrites the spring's
  // force and angles as FireAccel does. 0 without friction.
  long double FrictionTorque(const TRKState& state);
  // Both at once, for one evaluation of the drive: FireAccel's value, and
  // the friction torque into friction.
  long double FireAccelWithFriction(const TRKState& state, long double& friction);
  bool RecordFireSample(const TRKState& state);

  long double FlightAccelX(const TRKState& state);
  long double FlightAccelY(const TRKState& state);
  // The power of the quadratic drag on each unit of the projectile's mass
  // at a state of the flight: its deceleration along the velocity over the
  // ground, negative while it slows the ball, positive while a wind pushes
  // it on. 0 under the drag as specified, which is no option to account.
  long double QuadraticDragPower(const TRKState& state) const;
  bool StoreFlightSample(const TRKState& state);
  // The flight run from initial over the times given, into RKResult: its
  // equations, the two accelerations and StoreFlightSample, are bound at
  // compile time, so the steps call no accelerations through pointers.
  void Fly(const TRKState& initial, long double startTime, long double stopTime,
           long double returnInterval, long double calcInterval);

  // One whole throw after the page switch: build, firing run, hand-over,
  // flight run, then the listener's replay when the flight ran.
  void Fire(TModelInputs& inputs, TFireListener& listener);

 private:
  // With a drive that is not anchored the force angle stays put through a run, and a
  // long double sine costs more than all the rest of a step: its sine is kept
  // for the angle it was taken of.
  long double RotationalForceSin();
  // The beam's acceleration and friction at a state; the spring's force and
  // angles are rewritten for the state's angle.
  TBeamDrive<long double>::TAccel Evaluate(const TRKState& state);
  // The beam's shape and hardware into the moment of inertia, after every
  // other entry: a uniform beam without hardware keeps it to the last bit.
  void BuildBeam(TModelInputs& inputs);
  // The drives beside the first and the weights, last: their inertia adds
  // to the beam's, and without them nothing changes.
  void BuildAddedDrives(TModelInputs& inputs);
  long double SinCacheAngle = 0;
  long double SinCacheValue = 0;
  // The listener of the throw under way.
  TFireListener* Listening = nullptr;
};

}  // namespace velmora
