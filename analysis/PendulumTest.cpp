#include "PendulumTest.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "Units.h"

namespace velmora {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

void Require(bool holds, const std::string& why) {
  if (!holds) throw std::invalid_argument(why);
}

void CheckTest(const TPendulumTest& t) {
  Require(std::isfinite(t.Swings) && t.Swings > 0, "the number of swings must be more than 0");
  Require(std::isfinite(t.Time) && t.Time > 0, "the time of the swings must be more than 0 s");
  Require(std::isfinite(t.TimeUncertainty) && t.TimeUncertainty >= 0,
          "the timing's uncertainty must be 0 s or more");
  Require(std::isfinite(t.Mass) && t.Mass > 0, "the arm's mass must be more than 0");
  Require(std::isfinite(t.Gravity) && t.Gravity > 0, "gravity must be more than 0");
  Require(std::isfinite(t.CentreDist), "the distance to the centre of mass must be a number");
  if (t.Form == TPendulumForm::Compound) {
    Require(t.CentreDist != 0,
            "an arm whose centre of mass is on the pivot does not swing: the distance to the "
            "centre of mass must not be 0");
  } else {
    Require(std::isfinite(t.ThreadA) && t.ThreadA > 0 && std::isfinite(t.ThreadB) &&
                t.ThreadB > 0,
            "each thread's distance from the centre of mass must be more than 0");
    Require(std::isfinite(t.ThreadLength) && t.ThreadLength > 0,
            "the threads' length must be more than 0");
  }
}

}  // namespace

TPendulumResult PendulumInertia(const TPendulumTest& t) {
  CheckTest(t);
  TPendulumResult r;
  r.Period = t.Time / t.Swings;
  const long double period2 = r.Period * r.Period;
  const long double d2 = t.CentreDist * t.CentreDist;
  long double measured;  // the inertia the timing gives, before any exact term
  if (t.Form == TPendulumForm::Compound) {
    r.Inertia = t.Mass * t.Gravity * std::fabs(t.CentreDist) * period2 / (4 * kPi * kPi);
    r.CentreInertia = r.Inertia - t.Mass * d2;
    measured = r.Inertia;
  } else {
    r.CentreInertia =
        period2 * t.Mass * t.Gravity * t.ThreadA * t.ThreadB / (4 * kPi * kPi * t.ThreadLength);
    r.Inertia = r.CentreInertia + t.Mass * d2;
    measured = r.CentreInertia;
  }
  r.Uncertainty = measured * 2 * t.TimeUncertainty / t.Time;
  return r;
}

std::string SignificantText(long double value, int digits, char separator) {
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits).ptr;
  std::string text(buffer, end);
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

std::vector<std::string> PendulumLines(const TPendulumTest& t, const TPendulumResult& r,
                                       int32_t unitsIndex, char separator) {
  const TUnitNames& u = UnitNames(unitsIndex);
  const std::string length(u.LengthUnit), mass(u.MassUnit);
  const std::string inertia = mass + " " + length + "^2";
  const auto n = [separator](long double value) { return SignificantText(value, 4, separator); };
  const long double d = std::fabs(t.CentreDist);
  std::vector<std::string> lines;
  lines.push_back("T = t/N = " + n(t.Time) + " s/" + n(t.Swings) + " = " + n(r.Period) + " s");
  if (t.Form == TPendulumForm::Compound) {
    lines.push_back("I = m\u00b7g\u00b7d\u00b7T\u00b2/(4\u03c0\u00b2) = " + n(t.Mass) + "\u00b7" +
                    n(t.Gravity) + "\u00b7" + n(d) + "\u00b7" + n(r.Period) +
                    "\u00b2/(4\u03c0\u00b2) = " + n(r.Inertia) + " " + inertia);
  } else {
    lines.push_back("I_c = T\u00b2\u00b7m\u00b7g\u00b7a\u00b7b/(4\u03c0\u00b2\u00b7h) = " +
                    n(r.Period) + "\u00b2\u00b7" + n(t.Mass) + "\u00b7" + n(t.Gravity) +
                    "\u00b7" + n(t.ThreadA) + "\u00b7" + n(t.ThreadB) + "/(4\u03c0\u00b2\u00b7" +
                    n(t.ThreadLength) + ") = " + n(r.CentreInertia) + " " + inertia);
    lines.push_back("I = I_c + m\u00b7d\u00b2 = " + n(r.CentreInertia) + " + " + n(t.Mass) +
                    "\u00b7" + n(d) + "\u00b2 = " + n(r.Inertia) + " " + inertia);
  }
  lines.push_back("\u00b1 = " + std::string(t.Form == TPendulumForm::Compound ? "I" : "I_c") +
                  "\u00b72\u00b7\u0394t/t = " + n(r.Uncertainty) + " " + inertia + " (\u0394t = " +
                  n(t.TimeUncertainty) + " s)");
  lines.push_back("I = " + n(r.Inertia) + " \u00b1 " + n(r.Uncertainty) + " " + inertia +
                  " about the pivot, centre of mass " + n(t.CentreDist) + " " + length +
                  " from it");
  return lines;
}

}  // namespace velmora
