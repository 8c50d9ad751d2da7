#include "URungeKutta4.h"

#include <cmath>

namespace velmora {
namespace {

using Increments = std::array<TRKPair, 10>;

struct Stepper {
  int32_t n;  // equations
  long double h;
  long double halfStep;
  const TDerivTable& derivs;

  void Stage(const TRKState& s, Increments& k) const {
    for (int32_t j = 0; j < n; ++j) {
      if (!derivs[j]) continue;
      k[j].Value = h * s.Pairs[j].Rate;
      k[j].Rate = h * derivs[j](s);
    }
  }

  void Step(TRKState& y, TRKState& t, Increments& k1, Increments& k2, Increments& k3,
            Increments& k4) const {
    Stage(y, k1);
    t.Time = y.Time + halfStep;
    for (int32_t j = 0; j < n; ++j) {
      t.Pairs[j].Value = k1[j].Value * 0.5L + y.Pairs[j].Value;
      t.Pairs[j].Rate = k1[j].Rate * 0.5L + y.Pairs[j].Rate;
    }
    Stage(t, k2);
    for (int32_t j = 0; j < n; ++j) {
      t.Pairs[j].Value = k2[j].Value * 0.5L + y.Pairs[j].Value;
      t.Pairs[j].Rate = k2[j].Rate * 0.5L + y.Pairs[j].Rate;
    }
    Stage(t, k3);
    t.Time = y.Time + h;
    for (int32_t j = 0; j < n; ++j) {
      t.Pairs[j].Value = y.Pairs[j].Value + k3[j].Value;
      t.Pairs[j].Rate = y.Pairs[j].Rate + k3[j].Rate;
    }
    Stage(t, k4);
    y.Time = y.Time + h;
    for (int32_t j = 0; j < n; ++j) {
      y.Pairs[j].Value =
          (((k2[j].Value * 2 + k1[j].Value) + k3[j].Value * 2) + k4[j].Value) / 6 +
          y.Pairs[j].Value;
      y.Pairs[j].Rate =
          (((k2[j].Rate * 2 + k1[j].Rate) + k3[j].Rate * 2) + k4[j].Rate) / 6 +
          y.Pairs[j].Rate;
    }
  }
};

}  // namespace

void RungeKutta4(TRKState initial, uint8_t& result, int32_t equations,
                 long double startTime, long double stopTime,
                 long double returnInterval, long double calcInterval,
                 TDerivTable derivs, TSampleProc sample) {
  // Quiet comparisons: an interval that is not a number is refused by its
  // code alone, without raising the invalid-operation flag.
  if (!std::isgreater(returnInterval, 0.0L)) {
    result = kRKNoReturnInterval;
    return;
  }
  if (!std::isgreaterequal(returnInterval, calcInterval)) {
    result = kRKReturnBelowCalc;
    return;
  }
  if (!std::islessgreater(stopTime, startTime)) {
    result = kRKEmptyInterval;
    return;
  }
  // Beyond what the callers ever pass: a calc interval that is not positive,
  // or more steps than a 32-bit count holds. The limit applies to the rounded
  // count (half to even in the default rounding mode).
  if (!(calcInterval > 0)) {
    result = kRKBadCalcInterval;
    return;
  }
  const long double span = stopTime - startTime;
  const long double steps = std::nearbyint(std::fabs(span) / calcInterval);
  if (!(steps <= static_cast<long double>(kRKMaxSteps))) {
    result = kRKBadCalcInterval;
    return;
  }
  result = kRKDone;

  const int32_t n = static_cast<int32_t>(steps);
  const long double h = span / n;
  const Stepper stepper{equations, h, h / 2, derivs};
  const long double r = returnInterval / calcInterval;
  long double c = 0;

  TRKState y = initial;
  TRKState t{};
  Increments k1, k2, k3, k4;
  for (int64_t i = 1; i <= static_cast<int64_t>(n) + 1; ++i) {
    if (!(c >= static_cast<long double>(i))) {
      if (!sample(y)) return;
      c = c + r;
    }
    stepper.Step(y, t, k1, k2, k3, k4);
  }
}

}  // namespace velmora
