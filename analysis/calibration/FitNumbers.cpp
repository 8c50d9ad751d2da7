#include "FitNumbers.h"

#include <algorithm>
#include <cmath>

#include "FitWarnings.h"
#include "NumberText.h"
#include "Spread.h"
#include "Units.h"

namespace velmora {
namespace {

constexpr int kErrorFigures = 2, kLeastFigures = 3, kMostFigures = 10, kBareFigures = 6;

int DecadeOf(long double x) { return static_cast<int>(std::floor(std::log10(std::fabs(x)))); }

std::string WithUnit(const std::string& number, const std::string& unit) {
  return unit.empty() ? number : number + " " + unit;
}

}  // namespace

std::string ValueWithError(long double value, const std::optional<long double>& sigma,
                           char separator) {
  if (!sigma) return Significant(value, kBareFigures, separator);
  if (!(*sigma > 0)) return Significant(value, kBareFigures, separator) + " \u00b1 0";
  // The error's last figure is the last place the value has any meaning in.
  const int last = DecadeOf(*sigma) - (kErrorFigures - 1);
  // A 0 is written to that place, a figure before the point.
  const int figures = value == 0 ? std::clamp(1 - last, 1, kMostFigures)
                                 : std::clamp(DecadeOf(value) - last + 1, kLeastFigures, kMostFigures);
  return Significant(value, figures, separator, true) +
         " \u00b1 " + Significant(*sigma, kErrorFigures, separator, true);
}

std::string FittedUnit(const TCatapultKey& key, int32_t units) {
  const std::optional<TEntry> entry = EntryOfKey(key);
  return entry ? EntryUnitText(*entry, units) : std::string();
}

std::string FittedValueLine(const TFittedValue& v, int32_t units, char separator) {
  const std::string name = QuantityName(v.Key) + ": ", unit = FittedUnit(v.Key, units);
  if (!v.Determined)
    return name + "not determined by these throws (kept at " +
           WithUnit(Significant(v.Value, kBareFigures, separator), unit) + ")";
  if (!v.Sigma)
    return name + WithUnit(ValueWithError(v.Value, std::nullopt, separator), unit) +
           " (no error estimate: as many values as quantities)";
  return name + WithUnit(ValueWithError(v.Value, v.Sigma, separator), unit);
}

}  // namespace velmora
