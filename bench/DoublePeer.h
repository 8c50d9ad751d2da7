#pragma once
// What a careful programmer would write for the converged throw with
// nothing of ours but the catapult's numbers: the same equations typed out
// in double, stepped by Boost.Odeint's dopri5 with its dense output at the
// converged throw's tolerances, the release (stopper, slowing down, force
// along the beam) and the landing located by TOMS 748 on the dense output.
// The converged throw's cost is measured against it.

#include <algorithm>
#include <array>
#include <boost/math/tools/toms748_solve.hpp>
#include <boost/numeric/odeint/stepper/generation.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta_dopri5.hpp>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "Catapult.h"

namespace velmora::bench {

struct TPeerThrow {
  double Range = NAN, FlightTime = NAN, ApexHeight = NAN, ReleaseSpeed = NAN;
  int FiringEvaluations = 0, FlightEvaluations = 0;
};

class TDoublePeer {
 public:
  // The catapult's numbers, taken from a model build.
  explicit TDoublePeer(const TCatapultModel& m, double firingTolerance = 1e-12,
                       double flightTolerance = 1e-12)
      : Spring(m.Drive == TDriveKind::Spring),
        Quadratic(m.DragLaw == TDragLaw::Quadratic),
        InitialAngle(double(m.InitialAngle)),
        FinalAngle(double(m.FinalAngle)),
        D(double(m.ForceDist)),
        Fx(double(m.SpringFixedX)),
        Fy(double(m.SpringFixedY)),
        K(double(m.SpringK)),
        Force(double(m.Force)),
        ForceAngle0(double(m.ForceAngle)),
        ForceSin0(std::sin(ForceAngle0)),
        I(double(m.MomentOfInertia)),
        Arm(double(m.FrictionArm)),
        S(double(m.MassMoment)),
        Pd(double(m.ProjectileDist)),
        Mass(double(m.ProjectileMass)),
        G(double(m.Gravity)),
        Drag(double(m.DragCoef)),
        PerMass(double(m.DragPerMass)),
        Wind(double(m.WindSpeed)),
        Ground(-double(m.PivotHeight)),
        FiringTolerance(firingTolerance),
        FlightTolerance(flightTolerance) {}

  TPeerThrow Throw(double fireSecs, double flightSecs) const;

 private:
  using TSwing = std::array<double, 3>;
  using TPath = std::array<double, 5>;
  struct TAccel {
    double Alpha, Power, Phi;
  };

  // The beam's angular acceleration, the friction's power and the force's
  // angle to the beam.
  TAccel Swing(double a, double w) const {
    double force = Force, phi = ForceAngle0;
    if (Spring) {
      double sinA, cosA;
      sincos(a, &sinA, &cosA);
      const double px = cosA * D, py = -sinA * D;
      force = K * std::sqrt((px - Fx) * (px - Fx) + (py - Fy) * (py - Fy));
      phi = std::atan2(Fy - py, Fx - px) + a;
    }
    const double sinF = Spring ? std::sin(phi) : ForceSin0;
    const double torque = -sinF * D * force;
    double friction = 0;
    if (Arm != 0) {
      const double along = force * std::cos(phi) - S * w * w, across = force * sinF;
      const double sense = w != 0 ? (w > 0 ? 1 : -1) : (torque > 0 ? 1 : -1);
      if (w == 0 && std::fabs(torque) <= Arm * std::hypot(along, across)) {
        friction = torque;
      } else {
        const double k = S / I, b = S * torque / I - across;
        const double qa = 1 - Arm * Arm * k * k, half = Arm * Arm * sense * k * b;
        const double qc = Arm * Arm * (along * along + b * b);
        const double root = std::sqrt(half * half + qa * qc);
        friction = sense * (half >= 0 ? qc / (half + root) : (root - half) / qa);
      }
    }
    return {(torque - friction) / I, std::fabs(friction * w), phi};
  }

  template <class G>
  static double Root(G g, double t0, double t1) {
    const double width = std::max(1e-13 * (t1 - t0), 8 * DBL_EPSILON * std::fabs(t1));
    boost::uintmax_t iterations = 100;
    const auto [lo, hi] = boost::math::tools::toms748_solve(
        g, t0, t1, g(t0), g(t1), [&](double a, double b) { return b - a <= width; }, iterations);
    return (lo + hi) / 2;
  }

  bool Spring, Quadratic;
  double InitialAngle, FinalAngle, D, Fx, Fy, K, Force, ForceAngle0, ForceSin0, I, Arm, S, Pd, Mass, G, Drag,
      PerMass, Wind, Ground;
  double FiringTolerance, FlightTolerance;
};

inline TPeerThrow TDoublePeer::Throw(double fireSecs, double flightSecs) const {
  namespace odeint = boost::numeric::odeint;
  TPeerThrow result;
  // The firing.
  auto swing = odeint::make_dense_output(FiringTolerance, FiringTolerance,
                                         odeint::runge_kutta_dopri5<TSwing>());
  // The last evaluation, the step's end, is asked again by the rules.
  TSwing last{NAN, NAN, 0};
  TAccel lastAccel{};
  auto swingAt2 = [&](double a, double w) {
    if (a == last[0] && w == last[1]) return lastAccel;
    ++result.FiringEvaluations;
    last = {a, w, 0};
    return lastAccel = Swing(a, w);
  };
  auto swingSystem = [&](const TSwing& x, TSwing& dx, double) {
    const TAccel acc = swingAt2(x[0], x[1]);
    dx = {x[1], acc.Alpha, acc.Power};
  };
  swing.initialize(TSwing{InitialAngle, 0, 0}, 0, std::min(1e-3, fireSecs));
  auto swingAt = [&](double t) {
    TSwing x;
    swing.calc_state(t, x);
    return x;
  };
  double phi0 = swingAt2(InitialAngle, 0).Phi;
  TSwing release{};
  double releaseTime = 0;
  for (bool released = false; !released;) {
    const auto [t0, stepEnd] = swing.do_step(swingSystem);
    const double t1 = std::min(stepEnd, fireSecs);
    const TSwing end = swingAt(t1);
    const TAccel atEnd = swingAt2(end[0], end[1]);
    double first = INFINITY;
    bool stopper = false;
    if (end[0] > FinalAngle) {
      first = Root([&](double t) { return FinalAngle - swingAt(t)[0]; }, t0, t1);
      stopper = true;
    }
    if (atEnd.Alpha < 0) {
      const double t = Root([&](double t) { const TSwing x = swingAt(t); return swingAt2(x[0], x[1]).Alpha; }, t0, t1);
      if (t < first) first = t, stopper = false;
    }
    if (Spring && ((std::signbit(atEnd.Phi) != std::signbit(phi0) &&
                    std::fabs(atEnd.Phi - phi0) < std::numbers::pi) ||
                   std::fabs(atEnd.Phi) < 0.001)) {
      const double side = std::signbit(phi0) ? -1 : 1;
      const double t = Root([&](double t) { const TSwing x = swingAt(t); return side * swingAt2(x[0], x[1]).Phi - 0.001; }, t0, t1);
      if (t < first) first = t, stopper = false;
    }
    if (first < INFINITY) {
      release = swingAt(first);
      if (stopper) release[0] = FinalAngle;
      releaseTime = first;
      released = true;
    } else if (stepEnd >= fireSecs) {
      release = end;
      releaseTime = fireSecs;
      released = true;
    }
    phi0 = atEnd.Phi;
  }

  // The flight.
  const double speed = release[1] * Pd, a = release[0];
  const TPath launch{-std::cos(a) * Pd, std::sin(a) * speed, std::sin(a) * Pd,
                     std::cos(a) * speed, 0};
  result.ReleaseSpeed = speed;
  auto flight = odeint::make_dense_output(FlightTolerance, FlightTolerance,
                                          odeint::runge_kutta_dopri5<TPath>());
  auto flightSystem = [&](const TPath& x, TPath& dx, double) {
    ++result.FlightEvaluations;
    double ax, ay, power = 0;
    if (Quadratic) {
      const double rx = x[1] - Wind, ry = x[3], per = PerMass * std::hypot(rx, ry);
      ax = -per * rx;
      ay = -G - per * ry;
      power = ax * x[1] + (ay + G) * x[3];
    } else {
      ax = -Drag * x[1];
      ay = x[3] > 0 ? -G - Drag * x[3] : Drag * x[3] - G;
    }
    dx = {x[1], ax, x[3], ay, power};
  };
  const double stop = releaseTime + flightSecs;
  flight.initialize(launch, releaseTime, std::min(1e-3, flightSecs));
  auto pathAt = [&](double t) {
    TPath x;
    flight.calc_state(t, x);
    return x;
  };
  bool rising = launch[3] > 0;
  for (;;) {
    const auto [t0, stepEnd] = flight.do_step(flightSystem);
    const double t1 = std::min(stepEnd, stop);
    const TPath end = pathAt(t1);
    if (rising && end[3] <= 0) {
      const double t = Root([&](double t) { return pathAt(t)[3]; }, t0, t1);
      result.ApexHeight = pathAt(t)[2] - Ground;
      rising = false;
    }
    if (end[2] < Ground) {
      const double t = Root([&](double t) { return pathAt(t)[2] - Ground; }, t0, t1);
      result.Range = pathAt(t)[0] - launch[0];
      result.FlightTime = t - releaseTime;
      return result;
    }
    if (stepEnd >= stop) return result;
  }
}

}  // namespace velmora::bench
