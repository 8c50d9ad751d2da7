#include "URungeKutta4.h"

#include <cmath>

namespace velmora {
namespace {

// An unset entry among the run's equations is an equation without
// acceleration: its rate stays, and its value moves with it.
long double NoAcceleration(void*, const TRKState&) { return 0; }

// The states the call-backs are handed: the working state Y and one state
// for each of stages 2 to 4. The step length and the rate increments summed
// so far live beside them, where a call-back could reach them, so the
// compiler reads them back from here after each call instead of spilling a
// copy before it. No x87 register survives a call, and an 80-bit store or
// load costs more than a multiplication: with call-backs in between, a step
// is mostly stores and loads, so it is built to need as few as it can.
struct TWork {
  TRKState Y;
  TRKState T1, T2, T3;
  long double H, HalfStep;
  long double RateSum[10];
};

// One run's fixed-step scheme for its first count equations.
//
// The scheme's formulas, each evaluated as written, are regrouped so that
// every value is stored once and read back as seldom as possible. Each
// acceleration is folded in right after its call. A value increment needs
// only a rate (K.value = h x S.rate), so a stage's state value is worked out
// as soon as the rate it comes from is known, a stage early, and Y's new
// value is complete after stage 3. The rate increments are summed as they
// come, in the order of the closing formula ((K2 x 2 + K1) + K3 x 2) + K4;
// the value increments are formed again from the stored rates, which gives
// the same numbers bit for bit.
class TScheme {
 public:
  TScheme(const TDerivTable& derivs, int32_t count) : derivs_(derivs), count_(count) {}

  void Step(TWork& w) const {
    w.T1.Time = w.T2.Time = w.Y.Time + w.HalfStep;
    for (int32_t j = 0; j < count_; ++j) AfterStage1(w, j, derivs_[j](w.Y));
    for (int32_t j = 0; j < count_; ++j) AfterStage2(w, j, derivs_[j](w.T1));
    // The time is accumulated one step at a time, never recomputed from the
    // step number. Stages 3 and 4 no longer look at Y.
    w.T3.Time = w.Y.Time = w.Y.Time + w.H;
    for (int32_t j = 0; j < count_; ++j) AfterStage3(w, j, derivs_[j](w.T2));
    for (int32_t j = 0; j < count_; ++j) AfterStage4(w, j, derivs_[j](w.T3));
  }

 private:
  // T1 (pair j), and T2's value, which follows from T1's rate.
  static void AfterStage1(TWork& w, int32_t j, long double accel) {
    const long double h = w.H, yValue = w.Y.Pairs[j].Value, yRate = w.Y.Pairs[j].Rate;
    const long double k1Rate = h * accel;
    const long double rate1 = k1Rate * 0.5L + yRate;
    w.T1.Pairs[j].Value = h * yRate * 0.5L + yValue;
    w.T1.Pairs[j].Rate = rate1;
    w.T2.Pairs[j].Value = h * rate1 * 0.5L + yValue;
    w.RateSum[j] = k1Rate;
  }

  // T2's rate, and T3's value.
  static void AfterStage2(TWork& w, int32_t j, long double accel) {
    const long double h = w.H, yValue = w.Y.Pairs[j].Value, yRate = w.Y.Pairs[j].Rate;
    const long double k2Rate = h * accel;
    const long double rate2 = k2Rate * 0.5L + yRate;
    w.T2.Pairs[j].Rate = rate2;
    w.T3.Pairs[j].Value = yValue + h * rate2;
    w.RateSum[j] = k2Rate * 2 + w.RateSum[j];
  }

  // T3's rate, and with it the last value increment: Y's new value.
  static void AfterStage3(TWork& w, int32_t j, long double accel) {
    const long double h = w.H, yValue = w.Y.Pairs[j].Value, yRate = w.Y.Pairs[j].Rate;
    const long double k3Rate = h * accel;
    const long double rate3 = yRate + k3Rate;
    w.T3.Pairs[j].Rate = rate3;
    w.RateSum[j] = w.RateSum[j] + k3Rate * 2;
    const long double k1Value = h * yRate, k2Value = h * w.T1.Pairs[j].Rate,
                      k3Value = h * w.T2.Pairs[j].Rate, k4Value = h * rate3;
    w.Y.Pairs[j].Value = (((k2Value * 2 + k1Value) + k3Value * 2) + k4Value) / 6 + yValue;
  }

  // Y's new rate.
  static void AfterStage4(TWork& w, int32_t j, long double accel) {
    const long double k4Rate = w.H * accel;
    w.Y.Pairs[j].Rate = (w.RateSum[j] + k4Rate) / 6 + w.Y.Pairs[j].Rate;
  }

  const TDerivTable& derivs_;
  const int32_t count_;
};

// The passes of a run: the state after each step is handed over when the
// sample counter c has fallen below the pass number. c only changes at a
// hand-over, so the next pass that hands over is worked out there, as an
// integer, and the passes in between test only that.
void Passes(TWork& w, const TScheme& scheme, int32_t n, long double r, TSampleProc sample) {
  const int64_t last = static_cast<int64_t>(n) + 1;
  long double c = 0;
  int64_t nextSample = 1;
  for (int64_t i = 1; i <= last; ++i) {
    if (i == nextSample) {
      if (!sample(w.Y)) return;
      c = c + r;
      // The first pass number that c is not greater than or equal to.
      nextSample = c < static_cast<long double>(last) ? static_cast<int64_t>(c) + 1 : last + 1;
    }
    scheme.Step(w);
  }
}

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
  const long double r = returnInterval / calcInterval;
  for (int32_t j = 0; j < equations; ++j)
    if (!derivs[j]) derivs[j] = {nullptr, NoAcceleration};

  TWork w{initial, {}, {}, {}, h, h / 2, {}};
  Passes(w, TScheme(derivs, equations), n, r, sample);
}

}  // namespace velmora
