#pragma once
// Where to throw next so that the fitted catapult predicts best over the
// settings the user will throw at: from how each fitted quantity moves the
// outcome at each setting (the Jacobian), the throws that most shrink the
// average variance of the prediction over that span (an I-optimal design),
// chosen one by one, each with what it leaves.

#include <string>
#include <vector>

#include "Calibration.h"

namespace velmora {

struct TPlanStudy {
  std::vector<TCatapultKey> Fit;  // the quantities the throws are to find
  TCatapultKey Setting;           // what changes from throw to throw
  long double Lo = 0, Hi = 0;     // the span the predictions are wanted over
  std::string Outcome = "range";
  int Count = 8;                  // throws to plan
  // Throws already made, counted in; the plan adds to them.
  std::vector<TMeasuredThrow> Made;
};

struct TPlannedThrow {
  long double Setting = 0;
  // The prediction's root-mean-square standard error over the span once
  // this throw and those before it are made, in units of one throw's own
  // scatter; absent while the throws cannot yet tell every quantity.
  std::optional<long double> Error;
};

// The throws in the order to make them. Raises std::invalid_argument for a
// span that holds no value, a count below 1 or above 100, a quantity that
// is no entry; std::runtime_error when the catapult has no outcome at a
// setting of the span. The run is told after each candidate's throws, in
// candidates; a stop ends the plan with TStudyStopped.
std::vector<TPlannedThrow> PlanThrows(const TStudyBase& base, const TPlanStudy& study,
                                      const TThrower& thrower, const TStudyWatch& run = {});

}  // namespace velmora
