#pragma once
// The drives a beam can have, one place per kind: the entries it reads, its
// pull on the beam at an angle, the work it gives between two angles, and
// what it is called. The model, the files, the diagram, the listings and
// the studies ask a drive's row what it does, never "is it the spring?".

#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "ModelInputs.h"

namespace velmora {

// The two drives of the Setup page: "Rotational force" and "Fixed end
// spring".
enum class TDriveKind : int32_t { Rotational = 0, Spring = 1 };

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

// What a drive reads of the model, in T: the force point's distance, the
// spring's fixed end and constant, and the rotational force with its angle
// to the beam and that angle's sine.
template <class T>
struct TDriveValues {
  T ForceDist = 0, SpringFixedX = 0, SpringFixedY = 0, SpringK = 0;
  T Force = 0, ForceAngle = 0, ForceSin = 0;
};

// A drive's pull at a beam angle: its force, the force's angle to the beam,
// the spring's angle (0 for a drive with no line of its own), the sine of
// the force's angle and the torque, positive raising the projectile.
template <class T>
struct TDrivePull {
  T Force, ForceAngle, SpringAngle, SinF, Torque;
};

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

// The drive kind's equations, for code written once for every kind:
// f(TSpringDrive{}) or f(TRotationalDrive{}).
template <class F>
decltype(auto) WithDriveOf(TDriveKind kind, F f) {
  if (kind == TDriveKind::Spring) return f(TSpringDrive{});
  return f(TRotationalDrive{});
}

// What the rest of the program knows of a drive kind.
struct TDriveRow {
  TDriveKind Kind;
  std::string_view Name;      // in a list of changes: "spring"
  std::string_view PageName;  // as the Setup page names it: "Fixed end spring"
  // The entries it reads, in the Setup page's order.
  std::span<const TEntry> Entries;
  // Those a catapult file holds only while the catapult has this drive.
  std::span<const TEntry> FileOnlyEntries;
  // Its other end is fixed to the frame: its line turns as the beam does,
  // the diagram draws it to its fixed end, the firing listing gives its
  // length and angle, and the projectile leaves when it lies along the beam.
  bool Anchored;
  long double (*InitialForceAngle)(long double initialAngle, long double forceDist,
                                   long double fixedX, long double fixedY);
};

const TDriveRow& DriveRow(TDriveKind kind);
// The drive the Setup page's radio buttons choose: "Fixed end spring"
// checked or not.
TDriveKind PageDrive(bool springChecked);
// Whether any drive other than kind reads entry, and kind does not: such an
// entry is no part of a catapult driven by kind.
bool OnlyOtherDrivesRead(TDriveKind kind, TEntry entry);

}  // namespace velmora
