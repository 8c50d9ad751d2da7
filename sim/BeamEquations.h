#pragma once
// The catapult's equations of motion, written once for any floating-point
// type: the beam's angular acceleration under its drive and its bearing's
// friction, and the projectile's accelerations in flight. The throw the
// listings show works them in long double; the converged throw, whose
// stepper keeps its state in double, works them in double, where an
// evaluation costs a seventh as much.

#include <array>
#include <cmath>

#include "Drives.h"
#include "MathError.h"

namespace velmora {

// A bearing whose c S / I is 1 or more, in words: "The bearing's friction
// (mu d S / 2 I = 1.125, not below 1) is too large for this beam: the model
// cannot decide its motion".
EMathError BearingUndecided(long double ck);

// The bearing's friction as the beam turns. Newton for the beam and the
// projectile together: the drive's force F at the force point and the
// pivot's force P accelerate their masses, F + P = S (alpha t - omega² u),
// with S their first moment of mass about the pivot (MassMoment), u the
// unit vector along the beam towards the projectile (-cos a, sin a) and t
// its turn, (sin a, cos a), the way a growing angle a moves it. F, at the
// angle phi to the beam the model knows as ForceAngle, has F cos phi along
// -u and F sin phi along t (sin phi F x ForceDist is the drive's torque), so
// the pivot carries
//   along the beam   R_u = F cos phi - S omega²
//   across it        R_t = S alpha - F sin phi,
// and its friction takes T = s c |R| of the torque, c = mu d / 2, s the
// sense of the turning: I alpha = tau - T. alpha is in R_t, so T is solved
// for: with k = S / I and b = S tau / I - F sin phi (R_t without friction),
// R_t = b - s k T, and T = c sqrt(R_u² + (b - s k T)²) squared is
//   (1 - c² k²) T² + 2 c² s k b T - c² (R_u² + b²) = 0,
// whose one root T >= 0 is the friction while c k < 1. A beam at rest turns
// only if its torque overcomes the friction of the force that then holds it,
// c |F| (alpha = 0, omega = 0); until then friction holds it, T = tau.
//
// With c k >= 1 the friction's share of the pivot's load grows at least as
// fast as the friction itself: held at rest the beam still has its one
// consistent state, but turning, T - c |R| has two roots or none, two
// accelerations or no acceleration that the law allows. Nothing in the model
// chooses between them, so such a beam is refused in words (BearingUndecided).
template <class T>
T BearingFrictionTorque(T c, T massMoment, T inertia, T force, T sinF, T cosF, T torque,
                        T angVel) {
  const T along = force * cosF - massMoment * (angVel * angVel);
  const T acrossAtRest = force * sinF;
  T sense;
  if (angVel == 0) {
    if (std::fabs(torque) <= c * std::hypot(along, acrossAtRest)) return torque;
    sense = torque > 0 ? 1 : -1;
  } else {
    sense = angVel > 0 ? 1 : -1;
  }
  const T k = massMoment / inertia;
  const T b = massMoment * torque / inertia - acrossAtRest;
  const T a = 1 - (c * k) * (c * k);
  if (!(a > 0)) throw BearingUndecided(static_cast<long double>(c * k));
  const T half = c * c * sense * k * b;
  const T constant = c * c * (along * along + b * b);
  if (constant == 0) return 0;
  const T root = std::sqrt(half * half + a * constant);
  // The form that subtracts nothing of a like size.
  const T size = half >= 0 ? constant / (half + root) : (root - half) / a;
  return sense * size;
}

// The beam's drive and bearing: what the firing's acceleration reads.
template <class T>
struct TBeamDrive {
  TDriveKind Kind = TDriveKind::Spring;
  TDriveValues<T> Values;
  T MomentOfInertia = 0, FrictionArm = 0, MassMoment = 0;
  // The drives beside the first, and the weights in the firing: g times
  // the first moment of the beam's and the projectile's masses about the
  // pivot (positive on the force's side), and their whole weight.
  std::array<TDriveKind, kMaxAddedDrives> AddedKinds{};
  std::array<TDriveValues<T>, kMaxAddedDrives> Added{};
  int32_t AddedCount = 0;
  bool Weights = false;
  T WeightMoment = 0, Weight = 0;

  // The first drive alone, as the catapult always was: its pull is the
  // whole of the torque, and its force all the pivot carries.
  bool Alone() const { return AddedCount == 0 && !Weights; }

  // The pull of every drive and weight at a beam angle: the first drive's
  // force and angles, the torque of them all, and with several, the force
  // they put on the beam, along it and across it as the bearing takes it.
  struct TPull : TDrivePull<T> {
    T Along = 0, Across = 0;
  };
  TPull PullAt(T angle) const {
    TPull pull{WithDriveOf(Kind, [&](auto drive) { return drive.PullAt(Values, angle); })};
    if (Alone()) return pull;
    pull.Along = pull.Force * std::cos(pull.ForceAngle);
    pull.Across = pull.Force * pull.SinF;
    for (int32_t i = 0; i < AddedCount; ++i) {
      const TDrivePull<T> p =
          WithDriveOf(AddedKinds[i], [&](auto drive) { return drive.PullAt(Added[i], angle); });
      pull.Torque += p.Torque;
      pull.Along += p.Force * std::cos(p.ForceAngle);
      pull.Across += p.Force * p.SinF;
    }
    if (Weights) {
      T sinA, cosA;
      SinCos(angle, sinA, cosA);
      pull.Torque += WeightMoment * cosA;
      pull.Along += Weight * sinA;
      pull.Across -= Weight * cosA;
    }
    return pull;
  }

  // The work of the drives beside the first between two angles, each as its
  // kind counts it.
  T AddedWork(T from, T to) const {
    T work = 0;
    for (int32_t i = 0; i < AddedCount; ++i)
      work += WithDriveOf(AddedKinds[i],
                          [&](auto drive) { return drive.Work(Added[i], from, to); });
    return work;
  }
  // The weights' work between two angles: negative while they are lifted.
  T WeightWork(T from, T to) const { return WeightMoment * (std::sin(to) - std::sin(from)); }

  // The angular acceleration under that pull at an angular velocity, and
  // the friction's torque in the sense of a growing angle, 0 without it.
  struct TAccel {
    T Accel, Friction;
  };
  TAccel AccelOf(const TPull& pull, T angVel) const {
    // Without friction the term is left out, not added as a zero: the
    // throw stays the same to the last bit.
    if (FrictionArm == 0) return {pull.Torque / MomentOfInertia, 0};
    // Several forces load the pivot as their sum does: a unit force with
    // their components.
    const T friction =
        Alone() ? BearingFrictionTorque(FrictionArm, MassMoment, MomentOfInertia, pull.Force,
                                        pull.SinF, std::cos(pull.ForceAngle), pull.Torque, angVel)
                : BearingFrictionTorque(FrictionArm, MassMoment, MomentOfInertia, T(1),
                                        pull.Across, pull.Along, pull.Torque, angVel);
    return {(pull.Torque - friction) / MomentOfInertia, friction};
  }
};

// The flight's accelerations: linear drag, and gravity downwards.
template <class T>
T FlightAccelX(T dragCoef, T vx) {
  return 0 - dragCoef * vx;
}
template <class T>
T FlightAccelY(T dragCoef, T gravity, T vy) {
  if (vy > 0) return -gravity - dragCoef * vy;
  // Falling, the drag pulls downwards too (vy is negative): intended, the
  // listings depend on it; do not turn it against the fall.
  return dragCoef * vy + -gravity;
}

// The projectile's flight under the drag law chosen.
template <class T>
struct TFlightDrag {
  bool Quadratic = false;
  T DragCoef = 0, Gravity = 0;
  // The quadratic drag's deceleration per squared speed through the air,
  // and the wind that air moves with.
  T DragPerMass = 0, WindSpeed = 0;

  struct TVector {
    T X, Y;
  };
  // The quadratic drag's deceleration, x and y.
  TVector QuadraticDrag(T vx, T vy) const {
    // Through the air, which moves with the wind.
    const T rx = vx - WindSpeed;
    const T ry = vy;
    const T perSpeed = DragPerMass * std::hypot(rx, ry);
    return {-perSpeed * rx, -perSpeed * ry};
  }
  T AccelX(T vx, T vy) const {
    if (Quadratic) return QuadraticDrag(vx, vy).X;
    return FlightAccelX(DragCoef, vx);
  }
  T AccelY(T vx, T vy) const {
    if (Quadratic) return -Gravity + QuadraticDrag(vx, vy).Y;
    return FlightAccelY(DragCoef, Gravity, vy);
  }
  // The power of the quadratic drag on each unit of the projectile's mass,
  // 0 under the drag as specified.
  T DragPower(T vx, T vy) const {
    if (!Quadratic) return 0;
    const TVector drag = QuadraticDrag(vx, vy);
    return drag.X * vx + drag.Y * vy;
  }
};

}  // namespace velmora
