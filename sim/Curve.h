#pragma once
// A measured curve: a band's pull against its stretch, or a torque against
// the beam's angle. Between its points it follows GSL's Steffen spline,
// which is monotone wherever the points are, so no wiggle between two
// points adds energy that the band never had.

#include <memory>
#include <string>
#include <vector>

namespace velmora {

struct TMeasuredPoint {
  double X = 0, Y = 0;
  bool operator==(const TMeasuredPoint&) const = default;
};

class TCurve {
 public:
  TCurve() = default;
  // Points with X strictly growing, two or more; std::invalid_argument
  // naming the first point out of order otherwise.
  explicit TCurve(std::vector<TMeasuredPoint> points);

  bool Empty() const { return Points.empty(); }
  const std::vector<TMeasuredPoint>& PointList() const { return Points; }
  double FirstX() const { return Points.front().X; }
  double LastX() const { return Points.back().X; }
  // The curve at x; beyond its points, its end values.
  double ValueAt(double x) const;
  // The area under the curve from a to b, as ValueAt has it.
  double Integral(double a, double b) const;

  bool operator==(const TCurve& other) const { return Points == other.Points; }

 private:
  struct TInterpolation;
  std::vector<TMeasuredPoint> Points;
  // Built once and only read: copies and threads share it.
  std::shared_ptr<const TInterpolation> Interpolation;
};

}  // namespace velmora
