#pragma once
// Where the model build reads the Setup page from: the window's entry fields
// and spin boxes, or the plain values of a catapult loaded without a window.

#include <cstdint>
#include <vector>

#include "Curve.h"

namespace velmora {

// The numeric entries of the Setup page, by quantity: the fourteen designed
// ones first, which the window maps to its edit fields Edit1 ... Edit16, then
// the options of the Advanced page (pivot friction, quadratic drag, the
// beam's shape and hardware), which a catapult file holds only when they
// differ from their defaults.
enum class TEntry {
  InitialAngle,    // initial arm angle, degrees
  Force,           // applied (rotational) force
  Gravity,
  ProjectileMass,
  FinalAngle,      // final arm angle, degrees
  ForceDist,       // distance pivot to force (negative = left of pivot)
  ProjectileDist,  // distance pivot to projectile
  BeamLength,
  SpringFixedX,    // spring fixed end X
  SpringFixedY,    // spring fixed end Y
  BeamMass,
  SpringK,         // spring constant K
  DragCoef,        // air drag coefficient
  PivotHeight,     // pivot height above ground
  PivotDiameter,   // the beam's bearing: its diameter (Edit5)
  BearingFriction, // and its friction coefficient (Edit15)
  DragCd,          // quadratic drag: the projectile's drag coefficient
  ProjectileDiameter,
  AirDensity,
  WindSpeed,       // horizontal, positive blowing in the throw's direction
  TaperRatio,      // tapered beam: mass per length at the projectile end / at the other
  MeasuredInertia, // measured beam: its moment of inertia about the pivot
  MeasuredCentre,  // and its centre of mass from the pivot (negative = left)
  HardwareMass1,   // point masses on the beam, on any shape: each mass and its
  HardwareDist1,   // distance from the pivot (negative = left of pivot)
  HardwareMass2,
  HardwareDist2,
  HardwareMass3,
  HardwareDist3,
};
constexpr int kDesignedEntryCount = 14;
constexpr int kEntryCount = 29;

// How the air holds the projectile back in flight: the linear coefficient
// per second of the "Air drag coefficient", or the drag of a ball moving
// through the air, with its square of the speed against the wind.
enum class TDragLaw : int32_t { AsSpecified = 0, Quadratic = 1 };

// How the beam's mass lies along it: the uniform rod of the moment of
// inertia as it always was; a mass per length that changes linearly from
// the projectile's end to the other; or the inertia measured on the real
// arm. Point masses (hardware) add to any of them.
enum class TBeamShape : int32_t { Uniform = 0, Tapered = 1, Measured = 2 };

// The two drives of the Setup page, "Rotational force" and "Fixed end
// spring", and those a catapult may have beside its first: a band or
// tubing pulling by its measured curve, a counterweight, and a torque
// measured against the beam's angle (a twisted bundle).
enum class TDriveKind : int32_t {
  Rotational = 0,
  Spring = 1,
  Elastic = 2,
  Counterweight = 3,
  TorqueTable = 4,
};

// A drive beside the Setup page's own, in the current unit system. Each
// kind reads its own fields only (sim/Drives.h).
struct TAddedDrive {
  TDriveKind Kind = TDriveKind::Elastic;
  // A spring's or a band's fixed end.
  long double FixedX = 0, FixedY = 0;
  // From the pivot along the beam, negative on the projectile's side: where
  // it pulls, or where the counterweight sits.
  long double Dist = 0;
  long double SpringK = 0;  // a spring's constant
  long double Force = 0;    // a rotational force
  // A band's rest length and its own mass, a third of which moves with the
  // force point; a counterweight's mass.
  long double RestLength = 0, Mass = 0;
  // A band's pull against its stretch, as loaded and, where measured, as it
  // unloads; a torque table's torque against the beam's angle in degrees.
  TCurve Curve, Unloading;

  // The branch that drives the stroke: the band giving back.
  const TCurve& DrivingCurve() const { return Unloading.Empty() ? Curve : Unloading; }
  bool operator==(const TAddedDrive&) const = default;
};
// With the first, three drives at most.
constexpr int kMaxAddedDrives = 2;

enum class TSpin { Maxsecs, ReturnSPS, CalcSPRet, Maxsecs2, ReturnSPS2, CalcSPRet2 };
constexpr int kSpinCount = 6;

// The page as the model build reads it and no more: without the unit system
// a save also writes (TSetupSource) and without writes (TSetupSink).
class TModelInputs {
 public:
  virtual ~TModelInputs() = default;
  // The entry's number; an entry that is not a number has been reported by
  // the time this returns, and reads as 0.
  virtual long double EntryValue(TEntry entry) = 0;
  virtual int32_t SpinValue(TSpin spin) = 0;
  // "Fixed end spring" checked.
  virtual bool SpringDrive() = 0;
  virtual TDragLaw DragLaw() = 0;
  virtual TBeamShape BeamShape() = 0;
  // The drives beside the first, none as the window starts.
  virtual std::vector<TAddedDrive> AddedDrives() = 0;
  // The beam's, the projectile's and any counterweight's weights as torques
  // in the firing: off as the window starts.
  virtual bool FiringWeights() = 0;
};

}  // namespace velmora
