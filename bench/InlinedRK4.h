#pragma once
// RungeKutta4's scheme with the equations compiled into the loop: the same
// set-up, the same formulas in the same order, the same hand-over test, but
// no call-back at all. Nothing an integrator with call-backs does can be
// cheaper, so it is the floor the benchmarks compare with.

#include <cmath>
#include <cstdint>

#include "BenchThrow.h"
#include "URungeKutta4.h"

namespace velmora::bench {

// accel(j, state) is equation j's acceleration (0-based); keep(state) takes
// each handed-over state and returns false to end the run.
template <int32_t N, class Accel, class Keep>
void InlinedRK4(const TRunSetup& run, Accel accel, Keep keep) {
  const long double span = run.Stop - run.Start;
  const int32_t n = StepCount(run);
  const long double h = span / n;
  const long double halfStep = h / 2;
  const long double r = run.Return / run.Calc;
  long double c = 0;

  TRKState y = run.Initial;
  TRKState t = y;
  TRKPair k1[N], k2[N], k3[N], k4[N];
  for (int64_t i = 1; i <= static_cast<int64_t>(n) + 1; ++i) {
    if (!(c >= static_cast<long double>(i))) {
      if (!keep(y)) return;
      c = c + r;
    }
    for (int32_t j = 0; j < N; ++j) {
      k1[j].Value = h * y.Pairs[j].Rate;
      k1[j].Rate = h * accel(j, y);
    }
    t.Time = y.Time + halfStep;
    for (int32_t j = 0; j < N; ++j) {
      t.Pairs[j].Value = k1[j].Value * 0.5L + y.Pairs[j].Value;
      t.Pairs[j].Rate = k1[j].Rate * 0.5L + y.Pairs[j].Rate;
    }
    for (int32_t j = 0; j < N; ++j) {
      k2[j].Value = h * t.Pairs[j].Rate;
      k2[j].Rate = h * accel(j, t);
    }
    for (int32_t j = 0; j < N; ++j) {
      t.Pairs[j].Value = k2[j].Value * 0.5L + y.Pairs[j].Value;
      t.Pairs[j].Rate = k2[j].Rate * 0.5L + y.Pairs[j].Rate;
    }
    for (int32_t j = 0; j < N; ++j) {
      k3[j].Value = h * t.Pairs[j].Rate;
      k3[j].Rate = h * accel(j, t);
    }
    t.Time = y.Time + h;
    for (int32_t j = 0; j < N; ++j) {
      t.Pairs[j].Value = y.Pairs[j].Value + k3[j].Value;
      t.Pairs[j].Rate = y.Pairs[j].Rate + k3[j].Rate;
    }
    for (int32_t j = 0; j < N; ++j) {
      k4[j].Value = h * t.Pairs[j].Rate;
      k4[j].Rate = h * accel(j, t);
    }
    y.Time = y.Time + h;
    for (int32_t j = 0; j < N; ++j) {
      y.Pairs[j].Value =
          (((k2[j].Value * 2 + k1[j].Value) + k3[j].Value * 2) + k4[j].Value) / 6 +
          y.Pairs[j].Value;
      y.Pairs[j].Rate =
          (((k2[j].Rate * 2 + k1[j].Rate) + k3[j].Rate * 2) + k4[j].Rate) / 6 +
          y.Pairs[j].Rate;
    }
  }
}

}  // namespace velmora::bench
