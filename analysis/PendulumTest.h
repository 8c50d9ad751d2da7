#pragma once
// The pendulum test of a beam's moment of inertia: swing the arm through
// small angles on its own pivot (a compound pendulum), or hang it level from
// two threads and twist it (a bifilar pendulum), time N swings, and the
// moment of inertia about the pivot follows, with its uncertainty from the
// timing's.

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

enum class TPendulumForm { Compound, Bifilar };

// Lengths, masses and gravity in one unit system; times in seconds.
struct TPendulumTest {
  TPendulumForm Form = TPendulumForm::Compound;
  long double Mass = 0;        // the arm's, with what was on it when swung
  long double CentreDist = 0;  // pivot to its centre of mass, signed as on the beam
  long double Swings = 10;     // whole swings, there and back, that were timed
  long double Time = 0;        // of all of them
  long double TimeUncertainty = 0;
  // The bifilar form's threads: their distances from the centre of mass and
  // their length.
  long double ThreadA = 0, ThreadB = 0, ThreadLength = 0;
  long double Gravity = 0;
};

struct TPendulumResult {
  long double Period = 0;
  // About the centre of mass (the bifilar form's own measure; the compound
  // form's by the parallel-axis theorem) and about the pivot.
  long double CentreInertia = 0;
  long double Inertia = 0;
  // One standard uncertainty of Inertia from the timing's: dI/I = 2 dt/t.
  long double Uncertainty = 0;
};

// Compound: I = m g d T² / (4 pi²), T = t / N. Bifilar: I_c = T² m g a b /
// (4 pi² h), I = I_c + m d². Throws std::invalid_argument, saying which
// value and why, for a test that measures nothing: no swings, no time, no
// mass, no gravity, an arm swinging about its centre (d = 0), threads of no
// length or spacing, a negative uncertainty.
TPendulumResult PendulumInertia(const TPendulumTest& test);

// The formula with the test's numbers and the result, one line each, in
// the unit system's names ("I = m·g·d·T²/(4π²) = 2·9.806·0.5·1.419²/(4π²)
// = 0.5 kg m^2", "I = 0.5 ± 0.0007 kg m^2 about the pivot"), the numbers to
// four significant digits with separator.
std::vector<std::string> PendulumLines(const TPendulumTest& test, const TPendulumResult& result,
                                       int32_t unitsIndex, char separator);

// A number to digits significant digits, with separator: "0.1234", "1.5e+06".
std::string SignificantText(long double value, int digits, char separator);

}  // namespace velmora
