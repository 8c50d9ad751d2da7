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

}  // namespace velmora
