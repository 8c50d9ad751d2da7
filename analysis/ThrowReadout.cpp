#include "ThrowReadout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "MathError.h"

namespace velmora {
namespace {

// Places enough to tell two throws apart at a glance, in any unit system.
constexpr int kLengthPlaces = 2;
constexpr int kAnglePlaces = 1;
constexpr int kTimePlaces = 2;
constexpr int kMostEnergyPlaces = 12;

std::string WithUnit(long double value, int places, TUnitKind unit, int32_t unitsIndex,
                     char separator) {
  return ReadoutNumber(value, places, separator) + " " + UnitText(unit, unitsIndex);
}

// A loss may be a small part of the drive's work, whose size depends on the
// catapult and the unit system: three significant figures, and never fewer
// places than the lengths have.
int EnergyPlaces(long double value) {
  // Zero has no finite logarithm to turn into an int. A value that is not finite passes through
  // here and is refused by ReadoutNumber.
  if (!std::isfinite(value) || value == 0) return kLengthPlaces;
  // 0.01234 has magnitude -2 and gets 4 places, 0.0123; 1234 has magnitude 3, and the clamp raises
  // -1 to 2 places. The cap of 12 places still leaves three figures at 1e-10.
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  return std::clamp(2 - magnitude, kLengthPlaces, kMostEnergyPlaces);
}

}  // namespace

std::string ReadoutNumber(long double value, int decimals, char separator) {
  if (!std::isfinite(value)) throw EMathError(EMathError::Kind::InvalidOperation);
  char text[96];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  // Fixed notation writes out every digit before the point, so a huge long double can overrun the
  // buffer; that raises the same error as a value that is not finite.
  if (ec != std::errc()) throw EMathError(EMathError::Kind::InvalidOperation);
  std::string shown(text, end);
  // "-0.00" reads as the zero it is.
  if (shown.find_first_not_of("-0.") == std::string::npos && shown.front() == '-')
    shown.erase(0, 1);
  // to_chars writes "." in any locale. The swap comes last because the test for a negative zero
  // looks for that ".".
  for (char& c : shown)
    if (c == '.') c = separator;
  return shown;
}

TThrowReadout ReadoutOf(const TThrowSummary& s, int32_t unitsIndex, char separator) {
  TThrowReadout readout;
  auto add = [&](const std::string& line, const std::string& hint) {
    readout.Lines.push_back(line);
    readout.Hints.push_back(hint);
  };
  const auto length = [&](long double v) {
    return WithUnit(v, kLengthPlaces, TUnitKind::Length, unitsIndex, separator);
  };
  const auto speed = [&](long double v) {
    return WithUnit(v, kLengthPlaces, TUnitKind::Speed, unitsIndex, separator);
  };
  const bool landed = s.Landed && s.Range && s.FlightTime && s.ImpactSpeed;
  const std::optional<long double> efficiency = RangeEfficiency(s);
  if (landed)
    add("Range " + length(*s.Range),
        "How far it lands from where it left the beam, on the converged throw: the model's own "
        "answer, where the animation and its listings, at the listing's rates, may differ in "
        "the last places");
  if (landed && efficiency)
    add("Range efficiency " + ReadoutNumber(*efficiency * 100, 1, separator) + " %",
        "The range \u00f7 the farthest a throw without drag reaches at this release speed v "
        "from this release height h: (v/g)\u00b7\u221a(v\u00b2 + 2gh)");
  if (!s.StillRising)
    add("Apex height " + length(s.ApexHeight), "The path's highest point above the ground");
  if (landed) {
    add("Impact " + speed(*s.ImpactSpeed), "Its speed as it reaches the ground");
    add("Flight time " +
            WithUnit(*s.FlightTime, kTimePlaces, TUnitKind::Seconds, unitsIndex, separator),
        "From leaving the beam to landing");
  }
  add("Release " + speed(s.ReleaseSpeed), "Its speed as it leaves the beam");
  add("Angle " +
          WithUnit(s.ReleaseAngleDeg, kAnglePlaces, TUnitKind::Degrees, unitsIndex, separator),
      "Its direction above the horizontal as it leaves the beam");
  const auto energy = [&](long double v) {
    return WithUnit(v, EnergyPlaces(v), TUnitKind::Energy, unitsIndex, separator);
  };
  if (s.FrictionLoss) {
    std::string hint =
        "The work the pivot's bearing friction took from the beam before the release";
    if (s.DriveWork != 0)
      hint += ": " + ReadoutNumber(*s.FrictionLoss / s.DriveWork * 100, 1, separator) +
              " % of the drive's work";
    add("Bearing loss " + energy(*s.FrictionLoss), hint);
  }
  if (s.DragLoss)
    add("Drag loss " + energy(*s.DragLoss),
        "The energy the air's drag took from the projectile in its flight, up to where it "
        "lands or the flight ends; negative when a wind gave it more than the drag took");
  if (s.StillRising) readout.Notes.emplace_back(kStillRising);
  if (!landed) readout.Notes.emplace_back(kDidNotLand);
  return readout;
}

TThrowReadout ReadoutOf(const TThrowSummary& converged, const TThrowSummary& animated,
                        int32_t unitsIndex, char separator) {
  TThrowReadout readout = ReadoutOf(converged, unitsIndex, separator);
  const std::optional<long double>&answer = converged.Range, &shown = animated.Range;
  // Unsteady when just one of the two lands, or when the ranges differ by more than the allowed
  // share of the converged one. If neither lands, answer is empty and the flag stays false. The
  // first test also ensures that shown holds a value wherever the second reads it.
  readout.Unsteady = answer.has_value() != shown.has_value() ||
                     (answer && std::fabs(*shown - *answer) > kUnsteadyShare * std::fabs(*answer));
  // Places enough to show a difference of kUnsteadyShare of a range of one
  // length unit.
  const auto length = [&](long double v) {
    return WithUnit(v, kLengthPlaces + 2, TUnitKind::Length, unitsIndex, separator);
  };
  std::string range = shown ? "has a range of " + length(*shown) : "does not land";
  if (shown && answer) range += " against " + length(*answer);
  // Filled in whether or not the ranges agree; Unsteady tells whether the hint applies.
  readout.UnsteadyHint = "The animated throw, at the listing's rates, " + range + ": " +
                         kUnsteadyHint;
  return readout;
}

}  // namespace velmora
