#include "PathFit.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "LeastSquares.h"

namespace velmora {
namespace {

constexpr long double kDegPerRad = 180 / 3.14159265358979323846264338327950288L;

// The flight's law has a closed form. Under a drag k pulling against the
// motion (rising: dv/dt = −g − k·v), over a time s:
//   F(−k, s) = (1 − e^(−ks)) / k,  the distance per unit of starting speed;
//   G(−k, s) = (ks − 1 + e^(−ks)) / k², the distance lost to gravity per g;
// while falling the same drag adds to the fall (dv/dt = −g + k·v, v < 0),
// which is F(k, s) and G(k, s). Near k·s = 0 the series keep their digits.
long double F(long double k, long double s) {
  const long double ks = k * s;
  if (std::fabs(ks) < 1e-4L) return s * (1 + ks / 2 + ks * ks / 6);
  return std::expm1(ks) / k;
}

long double G(long double k, long double s) {
  const long double ks = k * s;
  if (std::fabs(ks) < 1e-3L) return s * s * (0.5L + ks / 6 + ks * ks / 24 + ks * ks * ks / 120);
  return (std::expm1(ks) - ks) / (k * k);
}

// The path from a state at time 0: x, vx, y, vy, the drag k, under g.
struct TPathModel {
  long double X0, VX0, Y0, VY0, K, Gravity;

  // When vy is 0 (before 0 for a falling start), and the height there.
  long double ApexTime() const {
    const long double q = K * VY0 / Gravity;
    if (std::fabs(q) < 1e-12L) return VY0 / Gravity;
    return VY0 > 0 ? std::log1p(q) / K : -std::log1p(-q) / K;
  }
  long double ApexY() const {
    const long double ta = ApexTime();
    const long double k = VY0 > 0 ? -K : K;
    return Y0 + VY0 * F(k, ta) - Gravity * G(k, ta);
  }
  TTrackPoint At(long double t) const {
    const long double ta = ApexTime(), s = t - ta;
    const long double k = s < 0 ? -K : K;
    return {t, X0 + VX0 * F(-K, t), ApexY() - Gravity * G(k, s), 0};
  }
  long double VX(long double t) const { return VX0 * std::exp(-K * t); }
  long double VY(long double t) const {
    const long double s = t - ApexTime();
    return -Gravity * F(s < 0 ? -K : K, s);
  }
};

TPathModel ModelOf(std::span<const double> p, long double drag, long double g) {
  return {p[0], p[1], p[2], p[3], p.size() > 4 ? p[4] : drag, g};
}

// The drag-free parabola through the points by linear least squares, x and
// y each a line in t once gravity's fall is added back: the fit's start.
std::vector<double> ParabolaStart(const TTrackedPath& path, long double g) {
  long double n = 0, st = 0, stt = 0, sx = 0, sxt = 0, sy = 0, syt = 0;
  const long double t0 = path.Points.front().T;
  for (const TTrackPoint& p : path.Points) {
    const long double t = p.T - t0, y = p.Y + g * t * t / 2;
    n += 1, st += t, stt += t * t, sx += p.X, sxt += p.X * t, sy += y, syt += y * t;
  }
  const long double d = n * stt - st * st;
  const long double vx = (n * sxt - st * sx) / d, vy = (n * syt - st * sy) / d;
  return {double((sx - vx * st) / n), double(vx), double((sy - vy * st) / n), double(vy)};
}

// A length for a message, to three figures.
std::string Rounded(long double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, double(value),
                                 std::chars_format::general, 3).ptr;
  return std::string(buffer, end);
}

// The time (0 or before) at which the path left the beam. The beam throws
// at right angles to itself, so the path touches the circle the
// projectile rode on: the release is where the path passes nearest to the
// pivot (or to the release point, the points being from it).
long double ReleaseTimeOf(const TPathModel& m, const TPathFitOptions& options) {
  auto outward = [&](long double t) {
    const TTrackPoint p = m.At(t);
    return p.X * m.VX(t) + p.Y * m.VY(t);
  };
  constexpr long double kStep = 0.002L, kLongest = 2;
  long double later = 0;
  if (outward(later) <= 0) return later;  // filmed from the release on
  long double earlier = later - kStep;
  while (outward(earlier) > 0) {
    later = earlier;
    earlier -= kStep;
    if (earlier < -kLongest)
      throw std::invalid_argument("it passes no nearer to the " +
                                  std::string(options.Release == TReleaseAt::Origin
                                                  ? "release point" : "pivot") +
                                  " in the 2 s before its first point: is the origin right?");
  }
  for (int i = 0; i < 80; ++i) {
    const long double mid = (earlier + later) / 2;
    (outward(mid) > 0 ? later : earlier) = mid;
  }
  const long double t = (earlier + later) / 2;
  if (options.Release == TReleaseAt::BeamReach) {
    const TTrackPoint p = m.At(t);
    const long double reach = std::hypot(p.X, p.Y);
    if (std::fabs(reach - options.BeamReach) > 0.25L * options.BeamReach)
      throw std::invalid_argument("it passes the pivot " + Rounded(reach) +
                                  " away, far from the beam's reach of " +
                                  Rounded(options.BeamReach) + ": is the origin right?");
  }
  return t;
}

struct TRelease {
  long double Time, X, Y, Speed, AngleDeg, ApexY, ApexTime;
};

TRelease ReleaseOf(const TPathModel& m, const TPathFitOptions& options) {
  const long double t = ReleaseTimeOf(m, options);
  const TTrackPoint p = m.At(t);
  const long double vx = m.VX(t), vy = m.VY(t);
  return {t, p.X, p.Y, std::hypot(vx, vy), std::atan2(vy, vx) * kDegPerRad, m.ApexY(),
          m.ApexTime()};
}

TLeastSquaresProblem ProblemOf(const TTrackedPath& path, const TPathFitOptions& options,
                               std::vector<double> start) {
  const long double t0 = path.Points.front().T;
  TLeastSquaresProblem problem;
  problem.ResidualCount = 2 * path.Points.size();
  problem.Start = std::move(start);
  problem.Residuals = [&path, &options, t0](std::span<const double> x, std::span<double> r) {
    const TPathModel m = ModelOf(x, options.Drag, options.Gravity);
    for (size_t i = 0; i < path.Points.size(); ++i) {
      const TTrackPoint at = m.At(path.Points[i].T - t0);
      r[2 * i] = double(at.X - path.Points[i].X);
      r[2 * i + 1] = double(at.Y - path.Points[i].Y);
      if (!std::isfinite(r[2 * i]) || !std::isfinite(r[2 * i + 1])) return false;
    }
    return true;
  };
  return problem;
}

// d f / d p by central differences, for the errors of what is derived
// from the fitted state.
template <typename TFunction>
std::vector<std::vector<double>> Gradients(TFunction f, std::span<const double> p, size_t outputs) {
  std::vector<std::vector<double>> d(outputs, std::vector<double>(p.size()));
  for (size_t j = 0; j < p.size(); ++j) {
    std::vector<double> up(p.begin(), p.end()), down = up;
    const double h = 1e-6 * std::max(1.0, std::fabs(p[j]));
    up[j] += h, down[j] -= h;
    const std::vector<long double> a = f(up), b = f(down);
    for (size_t i = 0; i < outputs; ++i) d[i][j] = double((a[i] - b[i]) / (2 * h));
  }
  return d;
}

std::optional<long double> SigmaOf(const std::vector<double>& gradient,
                                   const std::vector<double>& covariance) {
  if (covariance.empty()) return std::nullopt;
  const size_t n = gradient.size();
  long double v = 0;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) v += gradient[i] * covariance[i * n + j] * gradient[j];
  return std::sqrt(std::max(0.0L, v));
}

// The Jacobian of the residuals at x, by central differences.
std::vector<double> JacobianAt(const TLeastSquaresProblem& problem, std::span<const double> x) {
  const size_t rows = problem.ResidualCount, columns = x.size();
  std::vector<double> jacobian(rows * columns), up(rows), down(rows);
  for (size_t j = 0; j < columns; ++j) {
    std::vector<double> a(x.begin(), x.end()), b = a;
    const double h = 1e-7 * std::max(1.0, std::fabs(x[j]));
    a[j] += h, b[j] -= h;
    problem.Residuals(a, up);
    problem.Residuals(b, down);
    for (size_t i = 0; i < rows; ++i) jacobian[i * columns + j] = (up[i] - down[i]) / (2 * h);
  }
  return jacobian;
}

}  // namespace

bool PathCanTellDrag(const TTrackedPath& path) {
  return path.Points.size() >= 10 && path.Points.back().T - path.Points.front().T >= 0.4L;
}

TPathFitOptions FitOptionsFor(TModelInputs& page, TReleaseAt release, std::optional<bool> fitDrag,
                              const TTrackedPath& path) {
  TPathFitOptions fit;
  fit.Gravity = page.EntryValue(TEntry::Gravity);
  fit.BeamReach = page.EntryValue(TEntry::ProjectileDist);
  fit.PivotHeight = page.EntryValue(TEntry::PivotHeight);
  fit.Drag = page.DragLaw() == TDragLaw::AsSpecified ? page.EntryValue(TEntry::DragCoef) : 0;
  fit.Release = release;
  fit.FitDrag = fitDrag.value_or(PathCanTellDrag(path));
  return fit;
}

TPathFit FitPath(const TTrackedPath& path, const TPathFitOptions& options) {
  if (!(options.Gravity > 0))
    throw std::invalid_argument("\"" + path.Name + "\": a path is fitted under gravity, and there is none");
  const size_t quantities = options.FitDrag ? 5 : 4;
  if (path.Points.size() * 2 <= quantities)
    throw std::invalid_argument("\"" + path.Name + "\" has too few points to fit");
  std::vector<double> start = ParabolaStart(path, options.Gravity);
  if (options.FitDrag) start.push_back(double(options.Drag));
  TLeastSquaresProblem problem = ProblemOf(path, options, start);
  problem.Jacobian = [&problem](std::span<const double> x, std::span<double> j) {
    const std::vector<double> at = JacobianAt(problem, x);
    std::copy(at.begin(), at.end(), j.begin());
    return true;
  };
  const TLeastSquaresResult solved = SolveLeastSquares(problem, 200);

  TPathFit fit;
  fit.Name = path.Name;
  fit.Points = int(path.Points.size());
  fit.Duplicates = path.Duplicates;
  fit.DragFitted = options.FitDrag;
  fit.Tracked = path.Points;
  const TPathModel m = ModelOf(solved.X, options.Drag, options.Gravity);
  TRelease release;
  try {
    release = ReleaseOf(m, options);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("\"" + path.Name + "\": " + e.what());
  }

  // The tracking's scatter from the residuals, as nothing else gives it.
  long double squares = 0;
  const long double t0 = path.Points.front().T;
  for (size_t i = 0; i < path.Points.size(); ++i) {
    const long double d = std::hypot((long double)solved.Residuals[2 * i],
                                     (long double)solved.Residuals[2 * i + 1]);
    fit.Residuals.push_back(d);
    squares += d * d;
    TTrackPoint at = m.At(path.Points[i].T - t0);
    at.T = path.Points[i].T, at.Line = path.Points[i].Line;
    fit.Fitted.push_back(at);
  }
  fit.Rms = std::sqrt(squares / path.Points.size());
  // Points far off any flight under this gravity are no throw of it, as
  // when a file in centimetres is read as metres.
  long double extent = 0;
  for (const TTrackPoint& p : path.Points)
    extent = std::max(extent, std::hypot(p.X - path.Points[0].X, p.Y - path.Points[0].Y));
  if (fit.Rms > 0.02L * extent)
    throw std::invalid_argument("\"" + path.Name + "\": its points lie " + Rounded(fit.Rms) +
                                " (rms) from the nearest flight under gravity " +
                                Rounded(options.Gravity) + ": are the units and the origin right?");
  const long double dof = 2.0L * path.Points.size() - quantities;
  const TCovariance unscaled = CovarianceOf(JacobianAt(problem, solved.X), problem.ResidualCount,
                                            quantities);
  std::vector<double> covariance = unscaled.Matrix;
  for (double& c : covariance) c *= double(squares / dof);

  const auto derived = [&](std::span<const double> p) {
    const TRelease r = ReleaseOf(ModelOf(p, options.Drag, options.Gravity), options);
    return std::vector<long double>{r.Time + t0, r.X, r.Y, r.Speed, r.AngleDeg, r.ApexY,
                                    p.size() > 4 ? (long double)p[4] : options.Drag};
  };
  const std::vector<long double> values = derived(solved.X);
  const auto gradients = Gradients(derived, solved.X, values.size());
  TFittedNumber* numbers[] = {&fit.ReleaseTime, &fit.ReleaseX, &fit.ReleaseY,
                              &fit.ReleaseSpeed, &fit.ReleaseAngleDeg, nullptr, &fit.Drag};
  for (size_t i = 0; i < values.size(); ++i)
    if (numbers[i]) *numbers[i] = {values[i], SigmaOf(gradients[i], covariance)};
  if (!options.FitDrag) fit.Drag.Sigma.reset();

  // The apex counts only where the film shows it, between its first and
  // last points, and where heights are from the pivot.
  const long double apexAt = release.ApexTime;
  if (options.Release == TReleaseAt::BeamReach && apexAt > 0 &&
      apexAt < path.Points.back().T - t0)
    fit.ApexHeight = TFittedNumber{values[5] + options.PivotHeight, SigmaOf(gradients[5], covariance)};
  return fit;
}

TMeasuredThrow MeasuredThrowOf(const TPathFit& fit, std::vector<TKeyOverride> settings, int row) {
  TMeasuredThrow measured{row, std::move(settings), {}};
  auto add = [&](const char* key, const TFittedNumber& n) {
    measured.Outcomes.push_back({key, n.Value, n.Sigma});
  };
  add("release_speed", fit.ReleaseSpeed);
  add("release_angle_deg", fit.ReleaseAngleDeg);
  if (fit.ApexHeight) add("apex_height", *fit.ApexHeight);
  return measured;
}

}  // namespace velmora
