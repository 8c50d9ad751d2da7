#include "ListingLines.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "MathError.h"

namespace velmora {
namespace {

long double Deg(long double radians) {
  return radians / std::numbers::pi_v<long double> * 180;
}

// The values of one line are all computed before any is written; a fault
// among them ends the line before it exists.
void CheckValues(std::initializer_list<long double*> values) {
  // Pointers let the barrier act on the caller's own variables, not on copies, before the flags
  // are read.
  for (long double* v : values) FpBarrier(*v);
  CheckFpFlags();
}

// With width 6, three decimals and a comma, -0.0004 becomes "-0.000", loses its sign, takes the
// comma and gets one blank in front.
std::string Fixed(long double value, int width, int decimals, char separator) {
  // Sample fields printed as they are never pass through CheckValues, so infinities and NaNs are
  // stopped here; to_chars would write them as words.
  if (!std::isfinite(value)) throw EMathError(EMathError::Kind::InvalidOperation);
  char buffer[5000];  // room for the widest 80-bit value in fixed notation
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  // A value that rounds to zero is printed as a zero, without a sign.
  if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
    text.erase(0, 1);
  if (const size_t point = text.find('.'); point != std::string::npos) text[point] = separator;
  // The width is a minimum: a longer number is kept whole and shifts the rest of the line. The
  // test also keeps the unsigned subtraction from wrapping.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::string FiringLine(const TFireSample& s, char separator) {
  ClearFpFlags();
  long double angle = Deg(s.Angle);
  long double angVel = Deg(s.AngVel);
  long double angVelChange = Deg(s.AngVelChange);
  CheckValues({&angle, &angVel, &angVelChange});
  auto f = [separator](long double v, int width) { return Fixed(v, width, 3, separator); };
  return f(s.Time, 5) + "           " + f(angle, 6) + "         " + f(angVel, 6) +
         "         " + f(angVelChange, 6) + "             (" + f(s.ProjX, 6) + "," +
         f(s.ProjY, 6) + ")   (" + f(s.ProjXRate, 6) + "," + f(s.ProjYRate, 6) + ") ";
}

std::string SpringLine(const TFireSample& s, char separator) {
  ClearFpFlags();
  long double springAngle = Deg(s.SpringAngle);
  long double forceAngle = Deg(s.ForceAngle);
  CheckValues({&springAngle, &forceAngle});
  auto f = [separator](long double v) { return Fixed(v, 6, 2, separator); };
  return "   Spring -  (X,Y) (" + f(s.ForcePtX) + "," + f(s.ForcePtY) + "), Length " +
         f(s.SpringLength) + ",  Angle " + f(springAngle) + ", Force-Angle " + f(forceAngle);
}

std::string DriveLine(int32_t number, const TDriveState& s, char separator) {
  ClearFpFlags();
  long double x = s.X, y = s.Y, length = s.Length, force = s.Force, torque = s.Torque;
  CheckValues({&x, &y, &length, &force, &torque});
  auto f = [separator](long double v) { return Fixed(v, 6, 2, separator); };
  std::string line = "   Drive " + std::to_string(number) + " - ";
  if (s.AtPoint) line += " (X,Y) (" + f(x) + "," + f(y) + "),";
  if (s.Anchored) line += " Length " + f(length) + ",";
  if (s.AtPoint) line += "  Force " + f(force) + ",";
  return line + " Torque " + f(torque);
}

std::string SummaryLine(const TFireSample& release, long double projectileDist,
                        const std::string& lengthUnit, char separator) {
  ClearFpFlags();
  // The projectile leaves at right angles to the beam: a release angle of 50 degrees is listed as
  // 40.0.
  long double direction = 90 - Deg(release.Angle);
  // The rate stays in radians here, as arm length times rate needs: 5 rad/s on an arm of 2 gives
  // 10.0.
  long double speed = release.AngVel * projectileDist;
  CheckValues({&direction, &speed});
  return "Projectile fired at " + Fixed(direction, 4, 1, separator) +
         " degrees with velocity of " + Fixed(speed, 6, 1, separator) + " " + lengthUnit +
         "/sec";
}

std::string FlightLine(const TFlightSample& s, long double firstX, char separator) {
  ClearFpFlags();
  // Only X is measured from the first sample; the height is printed unchanged in both pairs.
  long double distance = s.X - firstX;
  CheckValues({&distance});
  auto f = [separator](long double v, int width) { return Fixed(v, width, 2, separator); };
  return f(s.Time, 5) + ",             (" + f(s.X, 6) + "," + f(s.Y, 6) +
         ")                  (" + f(distance, 6) + "," + f(s.Y, 6) + ")";
}

}  // namespace velmora
