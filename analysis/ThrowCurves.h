#pragma once
// A throw's curves as its plots draw them: the path, the beam during the
// firing and the projectile during the flight, each thinned to a few
// thousand points (a long throw has millions of samples, a plot a few
// thousand pixels), and the flight ending exactly at the landing the
// summary found, never below the ground.

#include <cstdint>
#include <span>
#include <vector>

#include "Catapult.h"
#include "ThrowSummary.h"

namespace velmora {

struct TCurvePoint {
  double X = 0, Y = 0;
  bool operator==(const TCurvePoint&) const = default;
};

struct TThrowCurves {
  std::vector<TCurvePoint> Path;           // x, height above the ground
  std::vector<TCurvePoint> Angle, AngVel;  // time; degrees, degrees per second
  std::vector<TCurvePoint> Speed, Height;  // time; speed, height above the ground
};

inline constexpr int32_t kCurvePoints = 4000;

// The curves of the throw thrown holds, summarised as summary; at most
// points (at least 2) points each, the landing point added.
TThrowCurves CurvesOf(const TCatapult& thrown, const TThrowSummary& summary,
                      int32_t points = kCurvePoints);

// Indices first..last, every one while they are at most points, otherwise
// evenly spaced, first and last always among them.
std::vector<int32_t> ThinnedIndices(int32_t first, int32_t last, int32_t points);

// The curve as a plot columns wide draws it: of each run of points in one
// pixel column, in the curve's order, the lowest and the highest, and the
// curve's two ends, so a peak narrower than a column keeps its height. A
// curve of at most two points a column is drawn whole.
std::vector<TCurvePoint> ColumnExtremes(std::span<const TCurvePoint> curve, int32_t columns);

}  // namespace velmora
