#pragma once
// Which quantity matters most: how the landing distance answers a small
// change of each entry quantity, and what change of it a tolerance on the
// quantity makes, the data of a tornado chart.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Spread.h"

namespace velmora {

struct TSensitivity {
  TCatapultKey Key;  // as the catapult file names it
  long double Value = 0;  // the nominal value, as the entry holds it
  // d range / d quantity, per unit of the quantity as the file holds it
  // (per degree for an angle), and d ln range / d ln quantity; the
  // elasticity is absent at a value or a range of 0.
  std::optional<long double> DRange, Elasticity;
  // |d range| times the quantity's tolerance: the one given, else 1 % of
  // its value.
  long double RangeChange = 0;
  std::string Error;  // what ended a throw, without a full stop
};

// Every entry quantity the catapult's drive uses, by central differences
// about its nominal value (steps of 1e-4 of the value, or 1e-4 at 0, each
// applied as the entry holds it), greatest RangeChange first, equals in the
// Setup page's order, failed ones last. Tolerances on other quantities are
// ignored. EMathError or std::invalid_argument when the nominal throw
// itself fails or does not land. The run is told once, at the end.
std::vector<TSensitivity> RangeSensitivities(const TSpreadStudy& study, const TStudyWatch& run = {});

}  // namespace velmora
