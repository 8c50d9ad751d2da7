#pragma once
// The throw at a glance: the few numbers of its summary a user reads first,
// as lines of text in the catapult's units with the locale's separator.

#include <cstdint>
#include <string>
#include <vector>

#include "ThrowSummary.h"

namespace velmora {

struct TThrowReadout {
  // "Range 12.34 m", "Apex height 3.21 m", "Impact 15.02 m/sec", "Flight
  // time 1.20 s", "Release 14.10 m/sec", "Angle 45.0 deg", "Projectile's
  // share 87.3 %": in pairs, so two columns keep the speeds on the left; a
  // flight that ended above the ground has no range, impact or flight time,
  // and kDidNotLand last.
  std::vector<std::string> Lines;
  // The range moves by more than kUnsteadyShare of itself when both rates
  // double: the answer is not yet steady.
  bool Unsteady = false;
};

inline constexpr long double kUnsteadyShare = 0.001L;
inline constexpr const char* kDidNotLand = "Did not land within the flight time";
inline constexpr const char* kUnsteadyHint = "raise Return samples/sec for a steadier answer";

TThrowReadout ReadoutOf(const TThrowSummary& summary, int32_t unitsIndex, char separator);

// value rounded to decimals places, with separator; locale-free. EMathError
// (invalid operation) for a NaN or an infinity.
std::string ReadoutNumber(long double value, int decimals, char separator);

}  // namespace velmora
