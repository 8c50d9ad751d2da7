#include "Curve.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "FloatText.h"

namespace velmora {

struct TCurve::TInterpolation {
  std::vector<double> X, Y;
  gsl_interp* Interp = nullptr;
  ~TInterpolation() { gsl_interp_free(Interp); }
};

TCurve::TCurve(std::vector<TMeasuredPoint> points) : Points(std::move(points)) {
  // GSL's own handler ends the program on an error: here its codes are read.
  static std::once_flag once;
  std::call_once(once, [] { gsl_set_error_handler_off(); });
  if (Points.size() < 2) throw std::invalid_argument("a curve needs two points or more");
  for (size_t i = 1; i < Points.size(); ++i) {
    if (!(Points[i].X > Points[i - 1].X))
      throw std::invalid_argument("point " + std::to_string(i + 1) + " (" +
                                  FormatFloat(Points[i].X, '.') +
                                  ") does not lie beyond the one before it (" +
                                  FormatFloat(Points[i - 1].X, '.') + ")");
  }
  auto interpolation = std::make_shared<TInterpolation>();
  for (const TMeasuredPoint& p : Points) {
    interpolation->X.push_back(p.X);
    interpolation->Y.push_back(p.Y);
  }
  // Steffen's spline needs three points; through two, the straight line is
  // the monotone curve.
  const gsl_interp_type* type = Points.size() < 3 ? gsl_interp_linear : gsl_interp_steffen;
  interpolation->Interp = gsl_interp_alloc(type, Points.size());
  if (!interpolation->Interp) throw std::bad_alloc();
  gsl_interp_init(interpolation->Interp, interpolation->X.data(), interpolation->Y.data(),
                  Points.size());
  Interpolation = std::move(interpolation);
}

// Without an accelerator GSL searches the points afresh, and the
// interpolation stays read-only, so threads may share it.
double TCurve::ValueAt(double x) const {
  const TInterpolation& i = *Interpolation;
  // The drive has said what it does beyond the points before it asks.
  x = x < FirstX() ? FirstX() : x > LastX() ? LastX() : x;
  return gsl_interp_eval(i.Interp, i.X.data(), i.Y.data(), x, nullptr);
}

double TCurve::Integral(double a, double b) const {
  if (a == b) return 0;
  if (a > b) return -Integral(b, a);
  const TInterpolation& i = *Interpolation;
  // Beyond its points the curve holds its end values, as ValueAt does.
  const double first = FirstX(), last = LastX();
  if (a < first) return (std::min(b, first) - a) * Points.front().Y + Integral(std::min(b, first), b);
  if (b > last) return Integral(a, std::max(a, last)) + (b - std::max(a, last)) * Points.back().Y;
  return gsl_interp_eval_integ(i.Interp, i.X.data(), i.Y.data(), a, b, nullptr);
}

}  // namespace velmora
