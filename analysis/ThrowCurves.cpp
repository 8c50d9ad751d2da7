#include "ThrowCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {
namespace {

constexpr long double kDegPerRad = 180 / std::numbers::pi_v<long double>;

double Plotted(long double value) { return static_cast<double>(value); }

}  // namespace

std::vector<int32_t> ThinnedIndices(int32_t first, int32_t last, int32_t points) {
  std::vector<int32_t> indices;
  if (last < first) return indices;
  if (points < 2) return {first};
  const int64_t count = int64_t{last} - first + 1;
  if (count <= points) {
    for (int32_t i = first; i <= last; ++i) indices.push_back(i);
    return indices;
  }
  // points - 1 even steps from first to last, rounded to the nearest
  // sample.
  for (int32_t j = 0; j < points; ++j)
    indices.push_back(first + static_cast<int32_t>((count - 1) * j / (points - 1)));
  return indices;
}

std::vector<TCurvePoint> ColumnExtremes(std::span<const TCurvePoint> curve, int32_t columns) {
  if (columns < 1 || curve.size() <= 2 * static_cast<size_t>(columns) + 2)
    return {curve.begin(), curve.end()};
  const auto [least, most] = std::minmax_element(
      curve.begin(), curve.end(), [](const TCurvePoint& a, const TCurvePoint& b) { return a.X < b.X; });
  const double lo = least->X, width = most->X - lo;
  if (!(width > 0)) return {curve.begin(), curve.end()};
  auto columnOf = [&](double x) {
    return std::min(static_cast<int64_t>((x - lo) / width * columns), int64_t{columns} - 1);
  };
  std::vector<TCurvePoint> thinned{curve.front()};
  // The run of points in one column so far: its lowest and highest, by
  // their places in the curve.
  size_t low = 0, high = 0;
  int64_t column = columnOf(curve.front().X);
  auto flush = [&] {
    for (const size_t i : {std::min(low, high), std::max(low, high)})
      if (!(thinned.back() == curve[i])) thinned.push_back(curve[i]);
  };
  for (size_t i = 1; i < curve.size(); ++i) {
    const int64_t at = columnOf(curve[i].X);
    if (at != column) {
      flush();
      column = at;
      low = high = i;
      continue;
    }
    if (curve[i].Y < curve[low].Y) low = i;
    if (curve[i].Y > curve[high].Y) high = i;
  }
  flush();
  if (!(thinned.back() == curve.back())) thinned.push_back(curve.back());
  return thinned;
}

TThrowCurves CurvesOf(const TCatapult& c, const TThrowSummary& s, int32_t points) {
  TThrowCurves curves;
  for (const int32_t i : ThinnedIndices(0, c.FireCount, points)) {
    const TFireSample& f = c.FireSamples[i];
    curves.Angle.push_back({Plotted(f.Time), Plotted(f.Angle * kDegPerRad)});
    curves.AngVel.push_back({Plotted(f.Time), Plotted(f.AngVel * kDegPerRad)});
  }
  // The flight's last sample is the first below the ground: the summary's
  // landing takes its place, one point fewer for the samples before it.
  const bool landed = s.Landed && s.LandingTime && s.LandingX && s.ImpactSpeed;
  const int32_t lastAbove = landed ? c.FlightCount - 1 : c.FlightCount;
  for (const int32_t i : ThinnedIndices(1, lastAbove, landed ? points - 1 : points)) {
    const TFlightSample& f = c.FlightSamples[i];
    const double height = Plotted(f.Y + c.PivotHeight);
    curves.Path.push_back({Plotted(f.X), height});
    curves.Speed.push_back({Plotted(f.Time), Plotted(std::hypot(f.VX, f.VY))});
    curves.Height.push_back({Plotted(f.Time), height});
  }
  if (landed) {
    curves.Path.push_back({Plotted(*s.LandingX), 0});
    curves.Speed.push_back({Plotted(*s.LandingTime), Plotted(*s.ImpactSpeed)});
    curves.Height.push_back({Plotted(*s.LandingTime), 0});
  }
  return curves;
}

}  // namespace velmora
