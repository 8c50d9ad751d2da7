#pragma once
// A fit's numbers as people read them: each value to the figures its
// standard error leaves meaningful, the error to two, named by the Setup
// page's caption with its unit ("Spring K: 36.8 ± 13 Newtons/m"). Scripts
// read the exact numbers from the JSON instead.

#include <cstdint>
#include <optional>
#include <string>

#include "Calibration.h"

namespace velmora {

// "36.8 ± 13", "2.17 ± 4.1", "0.0512 ± 0.0031": the error to two
// significant figures, the value to the place of the error's second, yet
// never fewer than three figures; without an error, six.
std::string ValueWithError(long double value, const std::optional<long double>& sigma,
                           char separator);

// "Spring K: 36.8 ± 13 Newtons/m", or what keeps it from having an error:
// "Spring K: 36.8 Newtons/m (no error estimate: as many values as
// quantities)", "Spring K: not determined by these throws (kept at 30
// Newtons/m)".
std::string FittedValueLine(const TFittedValue& value, int32_t units, char separator);

// The unit of the entry a key names, as the unit system writes it; empty
// for a key that is no entry or a quantity without a unit.
std::string FittedUnit(const TCatapultKey& key, int32_t units);

}  // namespace velmora
