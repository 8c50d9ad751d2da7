#include "URungeKutta4.h"

#include <cmath>

namespace velmora {
namespace {

// An unset entry among the run's equations is an equation without
// acceleration: its rate stays, and its value moves with it.
long double NoAcceleration(void*, const TRKState&) { return 0; }

// A table of call-backs as the equations of a run.
struct TTableEquations {
  const TDerivTable& Derivs;
  int32_t Equations;
  TSampleProc Proc;

  int32_t Count() const { return Equations; }
  long double Accel(int32_t j, const TRKState& state) const { return Derivs[j](state); }
  bool Sample(const TRKState& state) const { return Proc(state); }
};

}  // namespace

bool rk4_detail::PlanRun(uint8_t& result, long double startTime, long double stopTime,
                         long double returnInterval, long double calcInterval, TRunPlan& plan) {
  // Quiet comparisons: an interval that is not a number is refused by its
  // code alone, without raising the invalid-operation flag.
  if (!std::isgreater(returnInterval, 0.0L)) {
    result = kRKNoReturnInterval;
    return false;
  }
  if (!std::isgreaterequal(returnInterval, calcInterval)) {
    result = kRKReturnBelowCalc;
    return false;
  }
  if (!std::islessgreater(stopTime, startTime)) {
    result = kRKEmptyInterval;
    return false;
  }
  // Beyond what the callers ever pass: a calc interval that is not positive,
  // or more steps than a 32-bit count holds. The limit applies to the rounded
  // count (half to even in the default rounding mode).
  if (!(calcInterval > 0)) {
    result = kRKBadCalcInterval;
    return false;
  }
  const long double span = stopTime - startTime;
  const long double steps = std::nearbyint(std::fabs(span) / calcInterval);
  if (!(steps <= static_cast<long double>(kRKMaxSteps))) {
    result = kRKBadCalcInterval;
    return false;
  }
  result = kRKDone;
  plan.Steps = static_cast<int32_t>(steps);
  plan.H = span / plan.Steps;
  plan.StepsPerReturn = returnInterval / calcInterval;
  return true;
}

void RungeKutta4(TRKState initial, uint8_t& result, int32_t equations,
                 long double startTime, long double stopTime,
                 long double returnInterval, long double calcInterval,
                 TDerivTable derivs, TSampleProc sample) {
  for (int32_t j = 0; j < equations; ++j)
    if (!derivs[j]) derivs[j] = {nullptr, NoAcceleration};
  TTableEquations table{derivs, equations, sample};
  RungeKutta4(initial, result, startTime, stopTime, returnInterval, calcInterval, table);
}

}  // namespace velmora
