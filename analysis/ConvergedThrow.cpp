#include "ConvergedThrow.h"

#include <algorithm>
#include <array>
#include <boost/math/tools/toms748_solve.hpp>
#include <boost/numeric/odeint/stepper/controlled_runge_kutta.hpp>
#include <boost/numeric/odeint/stepper/dense_output_runge_kutta.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta_dopri5.hpp>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "Catapult.h"
#include "MathError.h"
#include "SampleRecords.h"
#include "ThrowStop.h"

namespace velmora {
namespace {

namespace odeint = boost::numeric::odeint;

// Both phases are stepped by Dormand-Prince 5(4) with its own dense output,
// in double, and so are the model's own accelerations (BeamEquations.h):
// in extended precision an evaluation cost seven times as much and moved no
// answer by more than 1e-9 relative, far inside the steppers' tolerances.
// A catapult whose numbers double cannot hold is thrown again with the
// accelerations in extended precision. At these tolerances the range,
// flight time, apex height and release speed lie within 1e-11 relative of
// those at 1e-15.
constexpr double kFiringTolerance = 1e-12;
constexpr double kFlightTolerance = 1e-12;
// The first trial step; the controller finds its own from there.
constexpr double kFirstStep = 1e-3;

constexpr long double kHalfPi = std::numbers::pi_v<long double> / 2;
constexpr long double kPi = std::numbers::pi_v<long double>;
// As the sampled firing run has it: below this the force line lies along
// the beam and the projectile leaves.
constexpr long double kForceAlongBeam = 0.001L;

template <size_t N>
using TState = std::array<double, N>;
template <size_t N>
using TStepper = odeint::runge_kutta_dopri5<TState<N>, double, TState<N>, double>;

// The error of a step as odeint's own checker weighs it, against
// eps (1 + |x| + dt |dx/dt|), for the motion's components; but the last, the
// work of a loss integrated beside the motion, against eps (|x| + dt |dx/dt|)
// alone: the floor of eps, made for radians, metres and seconds, would leave
// a loss of a fraction of a joule far less converged than the motion it
// comes from (1e-6 relative at 1e-4 J), and a loss is to be as converged as
// the other answers whatever its size. A loss that is still 0 with no power
// yet, as at the cocked beam, has no size to be relative to and is not
// weighed; a loss that stays 0 has no error, and the motion steps as it
// would without it, to the last bit.
template <size_t N>
class TLossRelativeChecker {
 public:
  using value_type = double;
  using algebra_type = odeint::array_algebra;
  using operations_type = odeint::default_operations;

  explicit TLossRelativeChecker(double eps = 1e-6) : Eps(eps) {}

  template <class State, class Deriv, class Err, class Time>
  double error(algebra_type&, const State& x, const Deriv& dxdt, Err& err, Time dt) const {
    double worst = 0;
    for (size_t i = 0; i < N; ++i) {
      const bool loss = i + 1 == N;
      const double size = std::fabs(x[i]) + std::fabs(dt) * std::fabs(dxdt[i]);
      if (loss && size == 0) continue;
      worst = std::max(worst, std::fabs(err[i]) / ((loss ? 0 : Eps) + Eps * size));
    }
    return worst;
  }

 private:
  double Eps;
};

template <size_t N>
using TControlled = odeint::controlled_runge_kutta<TStepper<N>, TLossRelativeChecker<N>>;

template <size_t N>
auto DenseStepper(double tolerance) {
  return odeint::dense_output_runge_kutta<TControlled<N>>(
      TControlled<N>(TLossRelativeChecker<N>(tolerance)));
}
using TFiringStepper = decltype(DenseStepper<3>(0));

// A fault anywhere in the arithmetic since the last check ends the throw,
// with the text the sampled throw would give.
template <class T>
void CheckFaults(T value) {
  FpBarrier(value);
  CheckFpFlags();
}

// Where g, not negative at t0 and negative at t1, crosses zero, to a
// fraction of the step or the time's last bits.
template <class G>
double Crossing(G g, double t0, double t1) {
  const double width = std::max(1e-13 * (t1 - t0), 8 * DBL_EPSILON * std::fabs(t1));
  // The root finder's few evaluations are checked each: it would stumble
  // over a fault's NaN before the step's check.
  auto at = [&](double t) {
    const double value = static_cast<double>(g(t));
    CheckFaults(value);
    return value;
  };
  boost::uintmax_t iterations = 100;
  const auto [a, b] = boost::math::tools::toms748_solve(
      at, t0, t1, at(t0), at(t1), [&](double lo, double hi) { return hi - lo <= width; },
      iterations);
  return (a + b) / 2;
}

long double Deg(long double radians) { return radians / kPi * 180; }

// One step of the dense stepper, the faults of all its evaluations checked
// once at its end. A step whose evaluations faulted may be refused until
// the stepper gives up: the fault is what ends the throw then.
template <class Dense, class System>
std::pair<double, double> CheckedStep(Dense& dense, System system) {
  try {
    const std::pair<double, double> step = dense.do_step(system);
    CheckFaults(dense.current_state());
    return step;
  } catch (const odeint::step_adjustment_error&) {
    CheckFpFlags();
    throw;
  }
}

// The beam's swing: angle and angular velocity, driven by the catapult's
// own drive worked in T, and beside them the work of the bearing's
// friction, the integral of |T omega|. Without friction that work's rate is
// 0 throughout, which adds nothing to the stepper's error estimate: the
// swing steps as it would without it.
template <class T>
class TFiring {
 public:
  TFiring(const TCatapult& c, std::stop_token stop)
      : C(c),
        Drive(c.BeamDrive<T>(DriveRow(c.Drive).Anchored ? 0 : std::sin(T(c.ForceAngle)))),
        Stop(std::move(stop)) {}

  // The rules ask again about the state the stepper's last evaluation was
  // at, the step's end: with the spring drive an evaluation costs more than
  // all the stepper's own arithmetic, so the last one is kept. The whole
  // state goes in, angular velocity too, for any term of the model that
  // reads it.
  T Accel(const TState<3>& x) {
    if (Evaluated && x[0] == Last[0] && x[1] == Last[1]) return LastAccel;
    const typename TBeamDrive<T>::TPull pull = Drive.PullAt(x[0]);
    const typename TBeamDrive<T>::TAccel at = Drive.AccelOf(pull, x[1]);
    Evaluated = true;
    Last = {x[0], x[1]};
    LastAccel = at.Accel;
    // The friction opposes the turning: its power is lost whichever way
    // the beam turns.
    LastPower = Drive.FrictionArm == 0 ? 0 : std::fabs(at.Friction * x[1]);
    LastForceAngle = pull.ForceAngle;
    return at.Accel;
  }
  // The force's angle to the beam in a state: with the spring drive the
  // drive works it out, the rotational force keeps its own.
  T ForceAngle(const TState<3>& x) {
    Accel(x);
    return LastForceAngle;
  }
  auto System() {
    return [this](const TState<3>& x, TState<3>& dxdt, double /*t*/) {
      dxdt[0] = x[1];
      dxdt[1] = static_cast<double>(Accel(x));
      dxdt[2] = static_cast<double>(LastPower);
    };
  }

  TFireSample Release();
  TReleaseRule Rule = TReleaseRule::FireTimeUp;
  // The friction's work up to the release; nullopt without friction.
  std::optional<long double> FrictionLoss;

 private:
  TFireSample At(double time, const TState<3>& x) {
    TFireSample s;
    s.Time = time;
    s.Angle = x[0];
    s.AngVel = x[1];
    if (C.FrictionArm != 0) FrictionLoss = x[2];
    return s;
  }
  std::optional<TFireSample> ReleaseWithin(TFiringStepper& dense, double t0, double t1,
                                           T forceAngle0);

  const TCatapult& C;
  const TBeamDrive<T> Drive;
  std::stop_token Stop;
  bool Evaluated = false;
  std::array<double, 2> Last{};
  T LastAccel = 0, LastPower = 0, LastForceAngle = 0;
};

// The earliest release rule met within a step from t0 to t1, with the beam
// where it is met; no rule holds at t0.
template <class T>
std::optional<TFireSample> TFiring<T>::ReleaseWithin(TFiringStepper& dense, double t0, double t1,
                                                     T forceAngle0) {
  auto stateAt = [&](double t) {
    TState<3> x;
    dense.calc_state(t, x);
    return x;
  };
  const TState<3> end = t1 == dense.current_time() ? dense.current_state() : stateAt(t1);
  std::optional<TFireSample> first;
  auto consider = [&](TReleaseRule rule, auto g) {
    const double t = Crossing(g, t0, t1);
    if (first && !(t < first->Time)) return;
    first = At(t, stateAt(t));
    Rule = rule;
  };

  if (end[0] > C.FinalAngle)
    consider(TReleaseRule::Stopper, [&](double t) { return C.FinalAngle - stateAt(t)[0]; });
  if (Accel(end) < 0)
    consider(TReleaseRule::SlowingDown, [&](double t) { return Accel(stateAt(t)); });
  if (DriveRow(C.Drive).Anchored) {
    // Through zero, not round the back where the angle jumps by 2 pi.
    const T forceAngle1 = ForceAngle(end);
    const bool throughZero = std::signbit(forceAngle1) != std::signbit(forceAngle0) &&
                             std::fabs(forceAngle1 - forceAngle0) < kPi;
    if (throughZero || std::fabs(forceAngle1) < kForceAlongBeam) {
      const T side = std::signbit(forceAngle0) ? -1 : 1;
      consider(TReleaseRule::ForceAlongBeam, [&](double t) {
        return side * ForceAngle(stateAt(t)) - kForceAlongBeam;
      });
    }
  }
  // The stopper holds the beam at the final angle, as the sampled run puts it.
  if (first && Rule == TReleaseRule::Stopper) first->Angle = C.FinalAngle;
  return first;
}

// The firing from the cocked beam at rest until a release rule is met, or
// the run's stop time when none is.
template <class T>
TFireSample TFiring<T>::Release() {
  const TState<3> cocked{static_cast<double>(C.InitialAngle), 0, 0};
  // The cocked beam is the first state the rules see. Beyond the stopper,
  // the sampled run interpolates over no angle at all: it divides by zero.
  if (C.InitialAngle > C.FinalAngle) throw EMathError(EMathError::Kind::DivisionByZero);
  // The model build's force angle, as the first sample sees it.
  if (std::fabs(C.ForceAngle) < kForceAlongBeam) {
    Rule = TReleaseRule::ForceAlongBeam;
    return At(0, cocked);
  }
  if (Accel(cocked) < 0) {
    Rule = TReleaseRule::SlowingDown;
    return At(0, cocked);
  }
  const double stop = static_cast<double>(C.StopTime);
  if (!(stop > 0)) return At(0, cocked);

  auto dense = DenseStepper<3>(kFiringTolerance);
  dense.initialize(cocked, 0, std::min(kFirstStep, stop));
  T forceAngle0 = ForceAngle(cocked);
  for (;;) {
    StopIfAsked(Stop);
    const auto [t0, t1] = CheckedStep(dense, System());
    const double upper = std::min(t1, stop);
    if (auto release = ReleaseWithin(dense, t0, upper, forceAngle0)) return *release;
    if (t1 >= stop) {
      TState<3> x;
      dense.calc_state(stop, x);
      Rule = TReleaseRule::FireTimeUp;
      return At(stop, x);
    }
    forceAngle0 = ForceAngle(dense.current_state());
  }
}

// The projectile's flight: x, vx, y, vy by the catapult's flight
// accelerations worked in T, and beside them the integral of the quadratic
// drag's power per unit of mass. Under the drag as specified that power is
// 0 throughout, which adds nothing to the stepper's error estimate: the
// flight steps as it would without it.
template <class T>
class TFlight {
 public:
  TFlight(const TCatapult& c, std::stop_token stop)
      : C(c), Drag(c.FlightDrag<T>()), Stop(std::move(stop)) {}
  auto System() {
    return [this](const TState<5>& x, TState<5>& dxdt, double /*t*/) {
      const T vx = x[1], vy = x[3];
      dxdt[0] = x[1];
      dxdt[1] = static_cast<double>(Drag.AccelX(vx, vy));
      dxdt[2] = x[3];
      dxdt[3] = static_cast<double>(Drag.AccelY(vx, vy));
      dxdt[4] = static_cast<double>(Drag.DragPower(vx, vy));
    };
  }

  struct TPoint {
    double Time;
    TState<5> X;
  };
  std::optional<TPoint> Landing;
  TPoint Apex{};
  // Still rising when the flight ended: Apex is then its last point.
  bool StillRising = false;
  // Where the flight ends: the landing, or its last point in the air.
  TPoint End{};
  // The passings of Level (absent: none looked for), up to the landing.
  std::optional<double> Level;
  std::vector<TPoint> Crossings;

  void Fly(double start, const TState<5>& launch, double stop);

 private:
  const TCatapult& C;
  const TFlightDrag<T> Drag;
  std::stop_token Stop;
};

template <class T>
void TFlight<T>::Fly(double start, const TState<5>& launch, double stop) {
  const double ground = -C.PivotHeight;
  bool rising = launch[3] > 0;
  Apex = {start, launch};
  End = Apex;
  // Released below the ground, it lands where it starts.
  if (launch[2] < ground) {
    Landing = Apex;
    return;
  }
  if (!(stop > start)) return;

  auto dense = DenseStepper<5>(kFlightTolerance);
  dense.initialize(launch, start, std::min(kFirstStep, stop - start));
  auto pointAt = [&](double t) {
    TPoint p{t, {}};
    dense.calc_state(t, p.X);
    return p;
  };
  double before = launch[2];
  for (;;) {
    StopIfAsked(Stop);
    const auto [t0, t1] = CheckedStep(dense, System());
    const double upper = std::min(t1, stop);
    const TPoint end = pointAt(upper);
    if (Level) {
      const double level = *Level;
      if ((before < level) != (end.X[2] < level))
        Crossings.push_back(
            pointAt(Crossing([&](double t) { return pointAt(t).X[2] - level; }, t0, upper)));
      before = end.X[2];
    }
    if (rising && end.X[3] <= 0) {
      Apex = pointAt(Crossing([&](double t) { return pointAt(t).X[3]; }, t0, upper));
      rising = false;
    }
    if (end.X[2] < ground) {
      Landing = pointAt(Crossing([&](double t) { return pointAt(t).X[2] - ground; }, t0, upper));
      End = *Landing;
      return;
    }
    if (t1 >= stop) {
      if (rising) Apex = end;
      StillRising = rising;
      End = end;
      return;
    }
  }
}

// The flight's start from the release, as the hand-over of the sampled
// throw works it out.
TState<5> LaunchFrom(const TFireSample& release, long double projectileDist) {
  const long double launchAngle = kHalfPi - release.Angle;
  const long double launchSpeed = release.AngVel * projectileDist;
  long double sinA, cosA, sinL, cosL;
  sincosl(release.Angle, &sinA, &cosA);
  sincosl(launchAngle, &sinL, &cosL);
  const long double launch[] = {cosA * -projectileDist, cosL * launchSpeed, sinA * projectileDist,
                                sinL * launchSpeed};
  return {static_cast<double>(launch[0]), static_cast<double>(launch[1]),
          static_cast<double>(launch[2]), static_cast<double>(launch[3]), 0};
}

template <class T>
void SummariseFlight(const TCatapult& c, const TFlight<T>& flight, const TFireSample& release,
                     const TState<5>& launch, TThrowSummary& s) {
  const long double ground = -c.PivotHeight;
  if (flight.Landing) {
    const auto& p = *flight.Landing;
    const long double vx = p.X[1], vy = p.X[3];
    s.Landed = true;
    s.LandingTime = p.Time;
    s.LandingX = p.X[0];
    s.Range = p.X[0] - launch[0];
    s.FlightTime = p.Time - release.Time;
    s.ImpactSpeed = std::sqrt(vx * vx + vy * vy);
    s.ImpactAngleDeg = Deg(std::atan2(-vy, std::fabs(vx)));
  }
  s.ApexHeight = flight.Apex.X[2] - ground;
  s.ApexX = flight.Apex.X[0];
  s.ApexTime = flight.Apex.Time;
  s.StillRising = flight.StillRising;
  s.DragFreeRange = DragFreeRangeOf(s.ReleaseSpeed, c.Gravity, launch[2] - ground);
  if (c.DragLaw == TDragLaw::Quadratic) s.DragLoss = -(c.ProjectileMass * flight.End.X[4]);
}

// Both phases of the built catapult with the accelerations worked in T.
template <class T>
TConvergedThrow ThrowIn(const TCatapult& c, int32_t flightSecs, std::stop_token stop,
                        std::optional<long double> height) {
  ClearFpFlags();
  TConvergedThrow result;
  TFiring<T> firing(c, stop);
  const TFireSample release = firing.Release();
  result.Rule = firing.Rule;

  const TState<5> launch = LaunchFrom(release, c.ProjectileDist);
  TFlight<T> flight(c, stop);
  if (height) flight.Level = static_cast<double>(*height - c.PivotHeight);
  flight.Fly(static_cast<double>(release.Time), launch,
             static_cast<double>(flightSecs + release.Time));

  TThrowSummary& s = result.Summary;
  SummariseRelease(c, release, firing.FrictionLoss, s);
  SummariseFlight(c, flight, release, launch, s);
  CheckFaults(s);
  result.ReleaseX = launch[0];
  for (const auto& p : flight.Crossings) {
    // A landing on the step that passed the height ends the path first.
    if (flight.Landing && p.Time > flight.Landing->Time) break;
    result.Crossings.push_back({p.Time, p.X[0], p.X[3] > 0});
  }
  return result;
}

}  // namespace

TConvergedThrow ConvergedThrow(TModelInputs& inputs, std::stop_token stop) {
  return ConvergedThrow(inputs, std::move(stop), std::nullopt);
}

TConvergedThrow ConvergedThrow(TModelInputs& inputs, std::stop_token stop,
                               std::optional<long double> height) {
  TCatapult c;
  SizeTo100(c.FireSamples);
  c.BuildModel(inputs);
  c.RefuseImpossibleOptions();
  const int32_t flightSecs = inputs.SpinValue(TSpin::Maxsecs2);
  try {
    return ThrowIn<double>(c, flightSecs, stop, height);
  } catch (const EMathError&) {
    // Numbers beyond double's range, or a fault of the catapult itself:
    // extended precision says which, with the sampled throw's text.
    return ThrowIn<long double>(c, flightSecs, std::move(stop), height);
  }
}

TThrowSummary ConvergedSummary(TModelInputs& inputs, std::stop_token stop) {
  return ConvergedThrow(inputs, std::move(stop)).Summary;
}

TThrowSummary SampledSummary(TModelInputs& inputs, std::stop_token stop) {
  TStudyListener listener(std::move(stop));
  TCatapult thrown;
  thrown.Fire(inputs, listener);
  return SummariseThrow(thrown);
}

TThrowSummary SummaryOf(TThrowKind kind, TModelInputs& inputs, std::stop_token stop) {
  if (kind == TThrowKind::Converged) return ConvergedSummary(inputs, std::move(stop));
  TStudyListener listener(std::move(stop));
  TCatapult thrown;
  thrown.Fire(inputs, listener);
  return AnalyseThrow(thrown, inputs, listener);
}

}  // namespace velmora
