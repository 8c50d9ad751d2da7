#pragma once
// Which of the quantities chosen to fit the throws can tell: every set of
// them (each alone, each pair, ... all) fitted and ranked by how well it
// predicts a throw it was not fitted to (leave-one-out cross-validation),
// with the corrected Akaike criterion beside. The best set predicts the
// next throw best; more quantities than the throws tell predict worse.

#include <optional>
#include <string>
#include <vector>

#include "Calibration.h"

namespace velmora {

struct TModelScore {
  std::vector<TCatapultKey> Keys;
  // The root mean square of the left-out throws' misses, each divided by
  // its sd (1 when none given); absent when some throw left out cannot be
  // fitted without it.
  std::optional<long double> LeaveOneOut;
  // The standard error of LeaveOneOut's square, from the throws' spread.
  long double LeaveOneOutSe = 0;
  // Absent with too few measured values for the correction.
  std::optional<long double> Aicc;
  long double Rms = 0;  // of the fit to all throws
  // Why the set cannot be fitted, when it cannot.
  std::string Refused;
};

// The sets ranked by LeaveOneOut, then Aicc, a set that cannot be fitted
// last; but first the fewest quantities that predict within one standard
// error of the best, since the rest of the best's lead may be noise. The run
// is told after each set, in sets; a stop ends the comparison with
// TStudyStopped.
std::vector<TModelScore> CompareModels(const TStudyBase& base,
                                       const std::vector<TMeasuredThrow>& throws,
                                       const std::vector<TFitQuantity>& fit,
                                       const TThrower& thrower, const TStudyWatch& run = {});

// "Spring K + Drag".
std::string ModelName(const TModelScore& score);

}  // namespace velmora
