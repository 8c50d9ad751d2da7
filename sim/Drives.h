#pragma once
// The drives a beam can have, one place per kind: the entries it reads, its
// pull on the beam at an angle, the work it gives between two angles, and
// what it is called. The model, the files, the diagram, the listings and
// the studies ask a drive's row what it does, never "is it the spring?".

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "MathError.h"
#include "ModelInputs.h"

namespace velmora {

constexpr int kDriveKindCount = 5;

inline void SinCos(long double x, long double& sinX, long double& cosX) { sincosl(x, &sinX, &cosX); }
inline void SinCos(double x, double& sinX, double& cosX) { sincos(x, &sinX, &cosX); }

// Where the spring lies at a beam angle whose sine and cosine are known.
template <class T>
struct TSpringLieOf {
  T ForcePtX, ForcePtY, SpringLength, SpringAngle, ForceAngle;
};

template <class T>
TSpringLieOf<T> SpringLieAt(T forceDist, T fixedX, T fixedY, T angle, T sinA, T cosA) {
  TSpringLieOf<T> lie;
  lie.ForcePtX = cosA * forceDist;
  lie.ForcePtY = sinA * -forceDist;
  const T dx = lie.ForcePtX - fixedX;
  const T dy = lie.ForcePtY - fixedY;
  lie.SpringLength = std::sqrt(dx * dx + dy * dy);
  lie.SpringAngle = std::atan2(fixedY - lie.ForcePtY, fixedX - lie.ForcePtX);
  lie.ForceAngle = lie.SpringAngle + angle;
  return lie;
}

// What a drive reads of the model, in T: the force point's distance (a
// counterweight's), the fixed end and the spring's constant, the rotational
// force with its angle to the beam and that angle's sine; a band's rest
// length, a counterweight's mass with the gravity it weighs in, a measured
// curve, and the drive's number in the catapult's list, for its messages.
template <class T>
struct TDriveValues {
  T ForceDist = 0, SpringFixedX = 0, SpringFixedY = 0, SpringK = 0;
  T Force = 0, ForceAngle = 0, ForceSin = 0;
  T RestLength = 0, Mass = 0, Gravity = 0;
  const TCurve* Curve = nullptr;
  int32_t Number = 1;
};

// A drive's pull at a beam angle: its force, the force's angle to the beam,
// the spring's angle (0 for a drive with no line of its own), the sine of
// the force's angle and the torque, positive raising the projectile.
template <class T>
struct TDrivePull {
  T Force, ForceAngle, SpringAngle, SinF, Torque;
};

// "Drive 2 (elastic band) is stretched 0.95, beyond its curve's last
// extension, 0.8": the curve says nothing of its pull there, and the throw
// stops rather than guess it.
EMathError BeyondCurve(int32_t number, long double at, long double last);

// A force of fixed size at a fixed angle to the beam, square to it: the
// same torque at every angle.
struct TRotationalDrive {
  template <class T>
  static TDrivePull<T> PullAt(const TDriveValues<T>& d, T /*angle*/) {
    TDrivePull<T> pull{d.Force, d.ForceAngle, 0, d.ForceSin, 0};
    pull.Torque = pull.SinF * (-d.ForceDist * pull.Force);
    return pull;
  }
  template <class T>
  static T Work(const TDriveValues<T>& d, T from, T to) {
    const T torque = d.ForceSin * (-d.ForceDist * d.Force);
    return torque * (to - from);
  }
  // Square to the beam, on the side that raises the projectile.
  static long double InitialForceAngle(long double initialAngle, long double forceDist,
                                       long double fixedX, long double fixedY);
};

// A spring from a fixed end to the force point, with no rest length: it
// pulls with K times its whole length, and stores K L² / 2.
struct TSpringDrive {
  template <class T>
  static TDrivePull<T> PullAt(const TDriveValues<T>& d, T angle) {
    T sinA, cosA;
    SinCos(angle, sinA, cosA);
    const TSpringLieOf<T> lie =
        SpringLieAt(d.ForceDist, d.SpringFixedX, d.SpringFixedY, angle, sinA, cosA);
    TDrivePull<T> pull;
    pull.ForceAngle = lie.ForceAngle;
    pull.SpringAngle = lie.SpringAngle;
    pull.Force = d.SpringK * lie.SpringLength;
    pull.SinF = std::sin(pull.ForceAngle);
    pull.Torque = pull.SinF * (-d.ForceDist * pull.Force);
    return pull;
  }
  template <class T>
  static T Length(const TDriveValues<T>& d, T angle) {
    T sinA, cosA;
    SinCos(angle, sinA, cosA);
    return SpringLieAt(d.ForceDist, d.SpringFixedX, d.SpringFixedY, angle, sinA, cosA)
        .SpringLength;
  }
  template <class T>
  static T Work(const TDriveValues<T>& d, T from, T to) {
    const T l0 = Length(d, from);
    const T l1 = Length(d, to);
    return d.SpringK * (l0 * l0 - l1 * l1) / 2;
  }
  // The spring's angle to the beam at the cocked angle: the principal arc
  // cosine, whichever side of the force point the fixed end lies on. A fixed
  // end on the force point gives 0 / 0.
  static long double InitialForceAngle(long double initialAngle, long double forceDist,
                                       long double fixedX, long double fixedY);
};

// A band or tubing from a fixed end to the force point, pulling by its
// measured curve of force against stretch beyond its rest length (the
// unloading branch where one was measured: the stroke is the band giving
// back). Slack, it pulls nothing; beyond the curve the throw stops.
struct TElasticDrive {
  template <class T>
  static T Stretch(const TDriveValues<T>& d, T length) {
    const T stretch = length - d.RestLength;
    if (stretch > T(d.Curve->LastX()))
      throw BeyondCurve(d.Number, stretch, d.Curve->LastX());
    return stretch;
  }
  template <class T>
  static TDrivePull<T> PullAt(const TDriveValues<T>& d, T angle) {
    T sinA, cosA;
    SinCos(angle, sinA, cosA);
    const TSpringLieOf<T> lie =
        SpringLieAt(d.ForceDist, d.SpringFixedX, d.SpringFixedY, angle, sinA, cosA);
    const T stretch = Stretch(d, lie.SpringLength);
    TDrivePull<T> pull;
    pull.ForceAngle = lie.ForceAngle;
    pull.SpringAngle = lie.SpringAngle;
    pull.Force = stretch > 0 ? T(d.Curve->ValueAt(double(stretch))) : T(0);
    pull.SinF = std::sin(pull.ForceAngle);
    pull.Torque = pull.SinF * (-d.ForceDist * pull.Force);
    return pull;
  }
  // What the band holds at a length: the area under its curve up to its
  // stretch, nothing while slack.
  template <class T>
  static T Stored(const TDriveValues<T>& d, T length) {
    const T stretch = Stretch(d, length);
    return stretch > 0 ? T(d.Curve->Integral(0, double(stretch))) : T(0);
  }
  template <class T>
  static T Work(const TDriveValues<T>& d, T from, T to) {
    return Stored(d, TSpringDrive::Length(d, from)) - Stored(d, TSpringDrive::Length(d, to));
  }
};

// A mass fixed to the beam at ForceDist, driving by its weight: the weight
// M g points straight down, at a - pi/2 to the beam, so its torque is
// M g d cos a.
struct TCounterweightDrive {
  template <class T>
  static TDrivePull<T> PullAt(const TDriveValues<T>& d, T angle) {
    T sinA, cosA;
    SinCos(angle, sinA, cosA);
    TDrivePull<T> pull;
    pull.Force = d.Mass * d.Gravity;
    pull.ForceAngle = angle - std::numbers::pi_v<T> / 2;
    pull.SpringAngle = 0;
    pull.SinF = -cosA;
    pull.Torque = pull.Force * d.ForceDist * cosA;
    return pull;
  }
  template <class T>
  static T Work(const TDriveValues<T>& d, T from, T to) {
    return d.Mass * d.Gravity * d.ForceDist * (std::sin(to) - std::sin(from));
  }
};

// A torque measured against the beam's angle, in degrees: a twisted bundle
// at the pivot, a couple that loads the pivot with no force. The table
// spans the beam's swing (a throw refuses one that does not); beyond it,
// where only the converged stepper's trial steps past the stopper reach,
// it holds its end values.
struct TTorqueTableDrive {
  template <class T>
  static T Degrees(T angle) {
    return angle / std::numbers::pi_v<T> * 180;
  }
  template <class T>
  static TDrivePull<T> PullAt(const TDriveValues<T>& d, T angle) {
    return {0, 0, 0, 0, T(d.Curve->ValueAt(double(Degrees(angle))))};
  }
  template <class T>
  static T Work(const TDriveValues<T>& d, T from, T to) {
    const double area = d.Curve->Integral(double(Degrees(from)), double(Degrees(to)));
    return T(area) / 180 * std::numbers::pi_v<T>;
  }
};

// The drive kind's equations, for code written once for every kind:
// f(TSpringDrive{}), f(TElasticDrive{}) ...
template <class F>
decltype(auto) WithDriveOf(TDriveKind kind, F f) {
  switch (kind) {
    case TDriveKind::Spring: return f(TSpringDrive{});
    case TDriveKind::Elastic: return f(TElasticDrive{});
    case TDriveKind::Counterweight: return f(TCounterweightDrive{});
    case TDriveKind::TorqueTable: return f(TTorqueTableDrive{});
    case TDriveKind::Rotational: break;
  }
  return f(TRotationalDrive{});
}

// What a value of a drive counts: the unit conversion and the files read
// it.
enum class TQuantity { Length, Mass, Force, Angle, Torque };

// The values a drive beside the first holds (TAddedDrive), each kind its own.
enum class TDriveField { FixedX, FixedY, Dist, SpringK, Force, RestLength, Mass, Curve, Unloading };
struct TDriveFieldRow {
  TDriveField Field;
  std::string_view Name;  // "Fixed X", "Rest Length"
  TQuantity Quantity;     // of a number; a curve's axes are its drive's
  // Held only when it is not its default (no band mass, no unloading
  // branch measured); the others always, while the drive is there.
  bool Optional;
};
const TDriveFieldRow& DriveFieldRow(TDriveField field);
// The number a field holds (not a curve's).
long double& FieldValue(TAddedDrive& drive, TDriveField field);
// A curve field's curve.
TCurve& FieldCurve(TAddedDrive& drive, TDriveField field);

// What the rest of the program knows of a drive kind.
struct TDriveRow {
  TDriveKind Kind;
  std::string_view Name;      // in a list of changes: "spring"
  std::string_view PageName;  // as the window names it: "Fixed end spring"
  // The Setup page's entries it reads, in the page's order (a drive beside
  // the first holds its own values).
  std::span<const TEntry> Entries;
  // Those a catapult file holds only while the catapult has this drive.
  std::span<const TEntry> FileOnlyEntries;
  // Its other end is fixed to the frame: its line turns as the beam does,
  // the diagram draws it to its fixed end, the firing listing gives its
  // length and angle, and the projectile leaves when the first drive's
  // line lies along the beam.
  bool Anchored;
  // It drives by its weight: a catapult must count weights in the firing.
  bool Weighs;
  // It reads a measured curve: a band's force against stretch, or a torque
  // against the beam's angle in degrees; what its axes count.
  bool Curved;
  TQuantity CurveX, CurveY;
  // Its values beside the first drive, in the order a file holds them.
  std::span<const TDriveField> Fields;
  long double (*InitialForceAngle)(long double initialAngle, long double forceDist,
                                   long double fixedX, long double fixedY);
};

const TDriveRow& DriveRow(TDriveKind kind);
// The kind whose row's PageName or Name is name, regardless of case.
std::optional<TDriveKind> DriveKindNamed(std::string_view name);
// The drive the Setup page's radio buttons choose: "Fixed end spring"
// checked or not.
TDriveKind PageDrive(bool springChecked);
// Whether any drive other than kind reads entry, and kind does not: such an
// entry is no part of a catapult driven by kind.
bool OnlyOtherDrivesRead(TDriveKind kind, TEntry entry);

}  // namespace velmora
