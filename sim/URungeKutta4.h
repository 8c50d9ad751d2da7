#pragma once
// A fixed-step, classical fourth-order Runge-Kutta integrator for up to ten
// second-order equations value'' = acceleration(time, state). It knows
// nothing of catapults and depends on nothing else of the program.

#include <array>
#include <cfloat>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64, "the integrator needs 80-bit extended precision");

namespace velmora {

struct TRKPair {
  long double Value = 0;
  long double Rate = 0;
};

// Pairs[0] carries equation 1, Pairs[9] equation 10.
struct TRKState {
  long double Time = 0;
  std::array<TRKPair, 10> Pairs{};
};

// The acceleration of one equation: a function bound to the object it acts
// on. Plain pointers, so a call costs one indirect jump and nothing is
// allocated when a table is copied.
struct TDerivFunc {
  void* Self = nullptr;
  long double (*Fn)(void*, const TRKState&) = nullptr;

  explicit operator bool() const { return Fn != nullptr; }
  long double operator()(const TRKState& state) const { return Fn(Self, state); }
};

// Receives the states to hand over; returns false to end the run at once.
struct TSampleProc {
  void* Self = nullptr;
  bool (*Fn)(void*, const TRKState&) = nullptr;

  bool operator()(const TRKState& state) const { return Fn(Self, state); }
};

// Entry j serves equation j + 1. An unset entry among a run's equations is
// never called: that equation has no acceleration, so its rate stays and its
// value moves with it.
using TDerivTable = std::array<TDerivFunc, 10>;

template <auto Method, class Owner>
TDerivFunc BindDeriv(Owner* self) {
  return {self, [](void* p, const TRKState& s) -> long double {
            return (static_cast<Owner*>(p)->*Method)(s);
          }};
}

template <auto Method, class Owner>
TSampleProc BindSample(Owner* self) {
  return {self, [](void* p, const TRKState& s) -> bool {
            return (static_cast<Owner*>(p)->*Method)(s);
          }};
}

// Result codes.
enum : uint8_t {
  kRKDone = 0,                // the run took place
  kRKNoReturnInterval = 1,    // return interval not greater than 0
  kRKReturnBelowCalc = 2,     // return interval smaller than the calc interval
  kRKEmptyInterval = 3,       // stop time equals start time
  kRKBadCalcInterval = 4,     // calc interval not positive, or too many steps
};

constexpr int32_t kRKMaxSteps = 2147483646;

// Hands the initial state to sample first, then the state after every
// returnInterval / calcInterval steps, until sample returns false or the
// stop time is passed. The caller's state and table are copied on entry.
void RungeKutta4(TRKState initial, uint8_t& result, int32_t equations,
                 long double startTime, long double stopTime,
                 long double returnInterval, long double calcInterval,
                 TDerivTable derivs, TSampleProc sample);

// The same run with the equations bound at compile time, so that their
// accelerations are compiled into the steps: equations.Count() equations,
// equations.Accel(j, state) the acceleration of equation j + 1 (every one
// of them set), equations.Sample(state) the hand-over. The same steps, the
// same numbers bit for bit.
template <class Equations>
void RungeKutta4(TRKState initial, uint8_t& result, long double startTime, long double stopTime,
                 long double returnInterval, long double calcInterval, Equations& equations);

namespace rk4_detail {

// The run's step count, step length and steps per hand-over; or false, with
// result set to the code that refuses the run.
struct TRunPlan {
  int32_t Steps;
  long double H, StepsPerReturn;
};
bool PlanRun(uint8_t& result, long double startTime, long double stopTime,
             long double returnInterval, long double calcInterval, TRunPlan& plan);

// The states the accelerations are handed: the working state Y and one
// state for each of stages 2 to 4. The step length and the rate increments
// summed so far live beside them, where a call-back could reach them, so
// the compiler reads them back from here after each call instead of
// spilling a copy before it. No x87 register survives a call, and an 80-bit
// store or load costs more than a multiplication: with call-backs in
// between, a step is mostly stores and loads, so it is built to need as few
// as it can.
struct TWork {
  TRKState Y;
  TRKState T1, T2, T3;
  long double H, HalfStep;
  long double RateSum[10];
};

// One run's fixed-step scheme.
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
template <class Equations>
void Step(TWork& w, Equations& eq) {
  const int32_t count = eq.Count();
  w.T1.Time = w.T2.Time = w.Y.Time + w.HalfStep;
  // T1 (pair j), and T2's value, which follows from T1's rate.
  for (int32_t j = 0; j < count; ++j) {
    const long double accel = eq.Accel(j, w.Y);
    const long double h = w.H, yValue = w.Y.Pairs[j].Value, yRate = w.Y.Pairs[j].Rate;
    const long double k1Rate = h * accel;
    const long double rate1 = k1Rate * 0.5L + yRate;
    w.T1.Pairs[j].Value = h * yRate * 0.5L + yValue;
    w.T1.Pairs[j].Rate = rate1;
    w.T2.Pairs[j].Value = h * rate1 * 0.5L + yValue;
    w.RateSum[j] = k1Rate;
  }
  // T2's rate, and T3's value.
  for (int32_t j = 0; j < count; ++j) {
    const long double accel = eq.Accel(j, w.T1);
    const long double h = w.H, yValue = w.Y.Pairs[j].Value, yRate = w.Y.Pairs[j].Rate;
    const long double k2Rate = h * accel;
    const long double rate2 = k2Rate * 0.5L + yRate;
    w.T2.Pairs[j].Rate = rate2;
    w.T3.Pairs[j].Value = yValue + h * rate2;
    w.RateSum[j] = k2Rate * 2 + w.RateSum[j];
  }
  // The time is accumulated one step at a time, never recomputed from the
  // step number. Stages 3 and 4 no longer look at Y's time.
  w.T3.Time = w.Y.Time = w.Y.Time + w.H;
  // T3's rate, and with it the last value increment: Y's new value.
  for (int32_t j = 0; j < count; ++j) {
    const long double accel = eq.Accel(j, w.T2);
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
  for (int32_t j = 0; j < count; ++j) {
    const long double k4Rate = w.H * eq.Accel(j, w.T3);
    w.Y.Pairs[j].Rate = (w.RateSum[j] + k4Rate) / 6 + w.Y.Pairs[j].Rate;
  }
}

// The passes of a run: the state after each step is handed over when the
// sample counter c has fallen below the pass number. c only changes at a
// hand-over, so the next pass that hands over is worked out there, as an
// integer, and the passes in between test only that.
template <class Equations>
void Passes(TWork& w, Equations& eq, int32_t n, long double r) {
  const int64_t last = static_cast<int64_t>(n) + 1;
  long double c = 0;
  int64_t nextSample = 1;
  for (int64_t i = 1; i <= last; ++i) {
    if (i == nextSample) {
      // A copy, so that the working states stay the steps' own: compiled in,
      // they need not be in memory at all.
      const TRKState handedOver = w.Y;
      if (!eq.Sample(handedOver)) return;
      c = c + r;
      // The first pass number that c is not greater than or equal to.
      nextSample = c < static_cast<long double>(last) ? static_cast<int64_t>(c) + 1 : last + 1;
    }
    Step(w, eq);
  }
}

}  // namespace rk4_detail

template <class Equations>
void RungeKutta4(TRKState initial, uint8_t& result, long double startTime, long double stopTime,
                 long double returnInterval, long double calcInterval, Equations& equations) {
  rk4_detail::TRunPlan plan;
  if (!rk4_detail::PlanRun(result, startTime, stopTime, returnInterval, calcInterval, plan))
    return;
  rk4_detail::TWork w{initial, {}, {}, {}, plan.H, plan.H / 2, {}};
  rk4_detail::Passes(w, equations, plan.Steps, plan.StepsPerReturn);
}

}  // namespace velmora
