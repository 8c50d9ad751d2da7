#pragma once
// The two runs of a throw as the benchmarks time them: the default catapult,
// its spring-driven firing and a flight long enough never to reach the
// ground, so every run makes the same number of steps. The equations are also
// written out inline here, formula for formula as the catapult computes them,
// for the loops that run them without call-backs.

#include <cmath>
#include <cstdint>

#include "Catapult.h"
#include "DesignedSetup.h"
#include "URungeKutta4.h"

namespace velmora::bench {

// Four times and a state, as RungeKutta4 takes them.
struct TRunSetup {
  TRKState Initial;
  int32_t Equations;
  long double Start, Stop, Return, Calc;
};

// The Setup page's defaults, as a model build leaves them, on a ground so
// far down that the flight never reaches it.
inline void SetDefaultCatapult(TCatapult& cat) {
  SizeTo100(cat.FireSamples);
  TSetupDataInputs inputs;
  cat.BuildModel(inputs);
  cat.PivotHeight = 1e30L;
  // FireAccel rewrites ForceAngle, SpringAngle and Force at every call.
}

// The firing column's defaults (20 samples a second, 10 steps each), run
// for 10 seconds: the beam swings to and fro on its spring for 2000 steps.
inline TRunSetup FiringRun(const TCatapult& cat) {
  TRunSetup run{};
  run.Initial.Pairs[0] = {cat.InitialAngle, 0};
  run.Equations = 1;
  run.Start = 0;
  run.Stop = 10;
  run.Return = 1.0L / 20;
  run.Calc = run.Return / 10;
  return run;
}

// The flight column's defaults over 100 seconds, 20000 steps, starting as a
// release at 45 degrees would.
inline TRunSetup FlightRun() {
  TRunSetup run{};
  run.Initial.Time = 0.25L;
  run.Initial.Pairs[0] = {-1.4142135623730950488L, 14.142135623730950488L};
  run.Initial.Pairs[1] = {1.4142135623730950488L, 14.142135623730950488L};
  run.Equations = 2;
  run.Start = run.Initial.Time;
  run.Stop = 100 + run.Start;
  run.Return = 1.0L / 20;
  run.Calc = run.Return / 10;
  return run;
}

inline int32_t StepCount(const TRunSetup& run) {
  return static_cast<int32_t>(std::nearbyint(std::fabs(run.Stop - run.Start) / run.Calc));
}

// The flight's accelerations: linear drag, which points down whether the
// projectile rises or falls.
struct TFlightEquations {
  long double DragCoef, Gravity;

  long double AccelX(long double vx) const { return 0 - DragCoef * vx; }
  long double AccelY(long double vy) const {
    if (vy > 0) return (-Gravity) - DragCoef * vy;
    return DragCoef * vy + (-Gravity);
  }
};

// The spring-driven beam: the spring, without rest length, pulls the force
// point towards its fixed end. Like FireAccel, it leaves the spring's force
// and angles in the model.
struct TFiringEquations {
  long double ForceDist, SpringFixedX, SpringFixedY, SpringK, MomentOfInertia;

  long double Accel(long double angle, TCatapult& model) const {
    long double s, c;
    sincosl(angle, &s, &c);
    const long double forcePtX = c * ForceDist;
    const long double forcePtY = s * (-ForceDist);
    const long double dx = forcePtX - SpringFixedX, dy = forcePtY - SpringFixedY;
    const long double springLength = std::sqrt(dx * dx + dy * dy);
    model.SpringAngle = std::atan2(SpringFixedY - forcePtY, SpringFixedX - forcePtX);
    model.ForceAngle = model.SpringAngle + angle;
    model.Force = SpringK * springLength;
    return std::sin(model.ForceAngle) * ((-ForceDist) * model.Force) / MomentOfInertia;
  }
};

inline TFlightEquations FlightEquationsOf(const TCatapult& cat) {
  return {cat.DragCoef, cat.Gravity};
}

inline TFiringEquations FiringEquationsOf(const TCatapult& cat) {
  return {cat.ForceDist, cat.SpringFixedX, cat.SpringFixedY, cat.SpringK,
          cat.MomentOfInertia};
}

}  // namespace velmora::bench
