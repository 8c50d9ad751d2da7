#include "ThrowReadout.h"

#include <charconv>
#include <cmath>

#include "MathError.h"

namespace velmora {
namespace {

// Places enough to tell two throws apart at a glance, in any unit system.
constexpr int kLengthPlaces = 2;
constexpr int kAnglePlaces = 1;
constexpr int kTimePlaces = 2;

std::string WithUnit(long double value, int places, TUnitKind unit, int32_t unitsIndex,
                     char separator) {
  return ReadoutNumber(value, places, separator) + " " + UnitText(unit, unitsIndex);
}

}  // namespace

std::string ReadoutNumber(long double value, int decimals, char separator) {
  if (!std::isfinite(value)) throw EMathError(EMathError::Kind::InvalidOperation);
  char text[96];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) throw EMathError(EMathError::Kind::InvalidOperation);
  std::string shown(text, end);
  // "-0.00" reads as the zero it is.
  if (shown.find_first_not_of("-0.") == std::string::npos && shown.front() == '-')
    shown.erase(0, 1);
  for (char& c : shown)
    if (c == '.') c = separator;
  return shown;
}

TThrowReadout ReadoutOf(const TThrowSummary& s, int32_t unitsIndex, char separator) {
  TThrowReadout readout;
  auto add = [&](const std::string& line) { readout.Lines.push_back(line); };
  const auto length = [&](long double v) {
    return WithUnit(v, kLengthPlaces, TUnitKind::Length, unitsIndex, separator);
  };
  const auto speed = [&](long double v) {
    return WithUnit(v, kLengthPlaces, TUnitKind::Speed, unitsIndex, separator);
  };
  const bool landed = s.Landed && s.Range && s.FlightTime && s.ImpactSpeed;
  if (landed) add("Range " + length(*s.Range));
  add("Apex height " + length(s.ApexHeight));
  if (landed) {
    add("Impact " + speed(*s.ImpactSpeed));
    add("Flight time " +
        WithUnit(*s.FlightTime, kTimePlaces, TUnitKind::Seconds, unitsIndex, separator));
  }
  add("Release " + speed(s.ReleaseSpeed));
  add("Angle " +
      WithUnit(s.ReleaseAngleDeg, kAnglePlaces, TUnitKind::Degrees, unitsIndex, separator));
  add("Projectile's share " + ReadoutNumber(s.ProjectileShare * 100, 1, separator) + " %");
  if (!landed) add(kDidNotLand);
  if (s.Range && s.RangeChangeAtDoubleRate)
    readout.Unsteady = std::fabs(*s.RangeChangeAtDoubleRate) > kUnsteadyShare * std::fabs(*s.Range);
  return readout;
}

}  // namespace velmora
