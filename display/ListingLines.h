#pragma once
// The lines of the two result panes. Numbers are fixed-point, padded with
// blanks on the left to their field width, rounded from the binary value as
// printf rounds, and written with the decimal separator passed in. Angles
// and angular rates are listed in degrees.

#include <string>

#include "Catapult.h"
#include "SampleRecords.h"

namespace velmora {

// Time, angle, angular velocity and its change, then (X, Y) and (X', Y') of
// the projectile.
std::string FiringLine(const TFireSample& sample, char separator);

// Where the spring acts on the beam, its length and direction, and the force
// angle.
std::string SpringLine(const TFireSample& sample, char separator);
// A drive beside the first at a firing sample, under its "Spring -" line:
// "   Drive 2 -  (X,Y) ( -0.64,  0.77), Length   1.66,  Force  55.12,
// Torque  31.40"; a drive at no point of the beam, its torque only, and the
// length for a drive with a fixed end.
std::string DriveLine(int32_t number, const TDriveState& state, char separator);

// The launch: direction above the horizontal and speed, of the release
// sample.
std::string SummaryLine(const TFireSample& release, long double projectileDist,
                        const std::string& lengthUnit, char separator);

// Time, position, then the distance travelled since the first flight sample
// (whose X is firstX) and the height.
std::string FlightLine(const TFlightSample& sample, long double firstX, char separator);

}  // namespace velmora
