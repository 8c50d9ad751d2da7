#pragma once
// The throw at a glance: the few numbers of its summary a user reads first,
// as lines of text in the catapult's units with the locale's separator.

#include <cstdint>
#include <string>
#include <vector>

#include "ThrowSummary.h"

namespace velmora {

struct TThrowReadout {
  // "Range 12.34 m", "Range efficiency 87.3 %", "Apex height 3.21 m",
  // "Impact 15.02 m/sec", "Flight time 1.20 s", "Release 14.10 m/sec",
  // "Angle 45.0 deg", with the options' losses after them ("Bearing loss
  // 0.0621 Newtons*m", "Drag loss 7.28 Newtons*m") when they are on: in
  // pairs, for two columns; a flight that ended above the ground has no
  // range, efficiency, impact or flight time, and a path still rising at
  // its end no apex height.
  std::vector<std::string> Lines;
  // What each line means, beside it.
  std::vector<std::string> Hints;
  // Sentences read across the whole readout, after the lines: kStillRising,
  // kDidNotLand.
  std::vector<std::string> Notes;
  // The animated throw, at the listing's rates, lands more than
  // kUnsteadyShare of the range away from the answer (or only one of them
  // lands); the hint gives its range and what brings it closer.
  bool Unsteady = false;
  std::string UnsteadyHint;
};

inline constexpr long double kUnsteadyShare = 0.001L;
inline constexpr const char* kDidNotLand = "Did not land within the flight time";
inline constexpr const char* kStillRising = "Still rising at the end: no apex";
inline constexpr const char* kUnsteadyHint =
    "raise Return samples/sec to bring it closer to this answer";

// The readout of one summary, with nothing to compare it with.
TThrowReadout ReadoutOf(const TThrowSummary& summary, int32_t unitsIndex, char separator);
// The readout of the converged throw, compared with the animated one.
TThrowReadout ReadoutOf(const TThrowSummary& converged, const TThrowSummary& animated,
                        int32_t unitsIndex, char separator);

// value rounded to decimals places, with separator; locale-free. EMathError
// (invalid operation) for a NaN or an infinity.
std::string ReadoutNumber(long double value, int decimals, char separator);

}  // namespace velmora
